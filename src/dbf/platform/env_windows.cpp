// The engine's system calls on Windows: the wide (UTF-16) file API, so that
// a name outside the ANSI code page opens as it is, with share modes that
// let a save replace a table the program itself holds open.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "dbf/platform/env.h"
#include "dbf/platform/windows_text.h"

namespace dbf {

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                        nullptr, nullptr);
  return text;
}

int ErrnoFromWindowsError(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

namespace {

int LastErrno() {
  return ErrnoFromWindowsError(::GetLastError());
}

// Owns one file handle and closes it when it goes.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueHandle& operator=(UniqueHandle&&) = delete;
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes the handle; 0 or the error number.
  int Reset() {
    if (!Valid()) return 0;
    return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) ? 0 : LastErrno();
  }

 private:
  HANDLE handle_;
};

// --- reading ------------------------------------------------------------

// One ReadFile call moves at most a DWORD's worth; larger reads loop.
constexpr std::size_t kMaxReadPerCall = std::size_t{1} << 30;

class WindowsReadableFile final : public RandomAccessFile {
 public:
  explicit WindowsReadableFile(UniqueHandle handle) : handle_(std::move(handle)) {}

  std::size_t ReadUpTo(std::uint64_t offset, void* buffer, std::size_t length,
                       int& error) const override {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    error = 0;
    while (done < length) {
      OVERLAPPED at{};
      const std::uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      const DWORD wanted = static_cast<DWORD>(std::min(length - done, kMaxReadPerCall));
      DWORD got = 0;
      if (!::ReadFile(handle_.Get(), out + done, wanted, &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) break;
        error = LastErrno();
        return done;
      }
      if (got == 0) break;  // end of file
      done += got;
    }
    return done;
  }

 private:
  UniqueHandle handle_;
};

// --- replacing ----------------------------------------------------------

constexpr int kNameAttempts = 100;

// The folder part of `target` with its last separator; "" for none.
std::string FolderPrefix(const std::string& target) {
  const std::size_t slash = target.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

// The new file is created exclusively (CREATE_NEW, no sharing), so it is
// held exclusively while it is written. MoveFileEx puts it in the target's
// place in one step; a target held open by a reader that shares deletion
// (every ReadableFile does) is moved aside first (ReplaceHeldTarget), and
// the reader keeps reading the old contents; one held by a reader that does
// not share deletion makes the save fail, and the target stays as it was.
class WindowsReplacementFile final : public ReplacementFile {
 public:
  WindowsReplacementFile(UniqueHandle handle, std::string target, std::string tempName,
                         DWORD attributes)
      : handle_(std::move(handle)),
        target_(std::move(target)),
        tempName_(std::move(tempName)),
        attributes_(attributes) {}
  ~WindowsReplacementFile() override {
    if (committed_) return;
    handle_.Reset();
    ::DeleteFileW(WideFromUtf8(tempName_).c_str());
  }

  int Write(const void* data, std::size_t length) override {
    if (!handle_.Valid()) return EBADF;
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min(length, kMaxReadPerCall));
      DWORD wrote = 0;
      if (!::WriteFile(handle_.Get(), bytes, chunk, &wrote, nullptr)) return LastErrno();
      if (wrote == 0) return EIO;  // no progress and no error: still a failure
      bytes += wrote;
      length -= wrote;
    }
    return 0;
  }

  int Commit() override {
    if (!handle_.Valid()) return EBADF;
    if (!::FlushFileBuffers(handle_.Get())) return LastErrno();
    if (int rc = handle_.Reset(); rc != 0) return rc;
    const std::wstring temp = WideFromUtf8(tempName_);
    // The old file's attributes (hidden, archive, ...) pass to the new one.
    if (attributes_ != INVALID_FILE_ATTRIBUTES) ::SetFileAttributesW(temp.c_str(), attributes_);
    const std::wstring target = WideFromUtf8(target_);
    if (!::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      const DWORD why = ::GetLastError();
      if (why != ERROR_ACCESS_DENIED && why != ERROR_SHARING_VIOLATION) {
        return ErrnoFromWindowsError(why);
      }
      if (int rc = ReplaceHeldTarget(temp, target); rc != 0) return rc;
    }
    committed_ = true;
    return 0;
  }

  const std::string& TemporaryName() const override { return tempName_; }

 private:
  // A target that a reader holds open cannot be replaced by a move over it
  // (not even when the reader shares deletion, as every ReadableFile does),
  // but it can be moved: it is moved aside, the new file takes its name,
  // and the old one is deleted, which Windows completes once the last
  // reader closes it (until then it stays listed under the aside name). A
  // failure moves the old file back. 0 or the error number.
  int ReplaceHeldTarget(const std::wstring& temp, const std::wstring& target) {
    static unsigned counter = 0;
    std::wstring aside;
    for (int attempt = 0; attempt < kNameAttempts && aside.empty(); ++attempt) {
      const std::wstring candidate = WideFromUtf8(
          FolderPrefix(target_) + "." + target_.substr(FolderPrefix(target_).size()) + "." +
          std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) + ".old");
      if (::MoveFileExW(target.c_str(), candidate.c_str(), MOVEFILE_WRITE_THROUGH)) {
        aside = candidate;
      } else if (::GetLastError() != ERROR_ALREADY_EXISTS &&
                 ::GetLastError() != ERROR_FILE_EXISTS) {
        return LastErrno();  // held by a reader that does not share deletion
      }
    }
    if (aside.empty()) return EEXIST;
    if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      const int rc = LastErrno();
      ::MoveFileExW(aside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
      return rc;
    }
    ::DeleteFileW(aside.c_str());
    return 0;
  }

  UniqueHandle handle_;
  std::string target_;
  std::string tempName_;
  DWORD attributes_;
  bool committed_ = false;
};

// --- the Env --------------------------------------------------------------

class WindowsEnv final : public Env {
 public:
  std::string FullPath(const std::string& name) override {
    if (name.empty()) return name;
    const std::wstring wide = WideFromUtf8(name);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return name;
    std::wstring full(length, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (got == 0 || got >= length) return name;
    full.resize(got);
    return Utf8FromWide(full);
  }

  std::optional<std::string> WhyNotReadable(const std::string& path) override {
    if (path.empty()) return std::string("no file name");
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::string(std::strerror(LastErrno()));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::string(std::strerror(EISDIR));
    UniqueHandle handle(Open(wide));
    if (!handle.Valid()) return std::string(std::strerror(LastErrno()));
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK) return std::string("not a regular file");
    return std::nullopt;
  }

  std::optional<std::uint64_t> FileSize(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
      return std::nullopt;
    }
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

  std::unique_ptr<RandomAccessFile> OpenForReading(const std::string& path, std::uint64_t& size,
                                                   int& error) override {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = 0;  // opens, as on POSIX, but is no regular file
      return nullptr;
    }
    UniqueHandle handle(Open(wide));
    if (!handle.Valid()) {
      error = LastErrno();
      return nullptr;
    }
    LARGE_INTEGER length{};
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK || !::GetFileSizeEx(handle.Get(), &length)) {
      error = 0;
      return nullptr;
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    return std::make_unique<WindowsReadableFile>(std::move(handle));
  }

  std::unique_ptr<ReplacementFile> StartReplacing(const std::string& name, ReplaceRefusal& refusal,
                                                  int& error, std::string& tempName) override {
    refusal = ReplaceRefusal::kTarget;
    error = 0;
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) return nullptr;
      // A read-only file is not replaced, though its folder would allow
      // the move: a read-only archive stays as it is.
      if (attributes & FILE_ATTRIBUTE_READONLY) return nullptr;
    }
    const std::string folder = FolderPrefix(name);
    const std::string base = name.substr(folder.size());
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      tempName = folder + "." + base + "." + std::to_string(::GetCurrentProcessId()) + "-" +
                 std::to_string(counter++) + ".tmp";
      UniqueHandle handle(::CreateFileW(WideFromUtf8(tempName).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!handle.Valid()) {
        const DWORD why = ::GetLastError();
        if (why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS) continue;
        // A missing folder fails the target as much as its temporary file.
        if (why != ERROR_PATH_NOT_FOUND && why != ERROR_FILE_NOT_FOUND &&
            why != ERROR_INVALID_NAME) {
          refusal = ReplaceRefusal::kTemporary;
          error = ErrnoFromWindowsError(why);
        }
        return nullptr;
      }
      return std::make_unique<WindowsReplacementFile>(std::move(handle), name, tempName,
                                                      attributes);
    }
    return nullptr;
  }

  std::vector<FolderEntry> ListFolder(const std::string& folder) override {
    std::vector<FolderEntry> entries;
    if (folder.empty()) return entries;
    const bool separated = folder.back() == '/' || folder.back() == '\\';
    const std::wstring pattern = WideFromUtf8(separated ? folder + "*" : folder + "\\*");
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      entries.push_back(
          {Utf8FromWide(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0});
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return entries;
  }

  bool IsPathSeparator(char c) override { return c == '/' || c == '\\'; }

  std::uint8_t* MapLargeBlock(std::size_t length, std::size_t alignment) override {
    // Reserve one alignment unit more, then take the aligned part of the
    // same addresses; another thread may take them in between, so a few
    // tries are allowed.
    for (int attempt = 0; attempt < 8; ++attempt) {
      void* probe = ::VirtualAlloc(nullptr, length + alignment, MEM_RESERVE, PAGE_NOACCESS);
      if (!probe) break;
      const auto address = reinterpret_cast<std::uintptr_t>(probe);
      void* aligned = reinterpret_cast<void*>((address + alignment - 1) / alignment * alignment);
      ::VirtualFree(probe, 0, MEM_RELEASE);
      if (void* block = ::VirtualAlloc(aligned, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) {
        return static_cast<std::uint8_t*>(block);
      }
    }
    throw std::bad_alloc();
  }

  void UnmapLargeBlock(std::uint8_t* block, std::size_t) override {
    ::VirtualFree(block, 0, MEM_RELEASE);
  }

  LocalDay Today() override {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
  }

  void Pause(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }

  int UsableProcessors() override {
    DWORD_PTR process = 0, system = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) return 1;
    int count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }

  // Windows' own conversions (MultiByteToWideChar) differ from iconv's in
  // the bytes a code page leaves undefined and in whole code pages; the
  // engine's tables decode every code page here as on Linux.
  std::unique_ptr<CodePageDecoder> OpenCodePage(const std::string&) override { return nullptr; }

 private:
  // Opened for reading, shared with readers, writers and a program that
  // replaces or removes the file: what POSIX gives every open.
  static HANDLE Open(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
};

}  // namespace

Env& Env::Default() {
  static WindowsEnv env;
  return env;
}

}  // namespace dbf
