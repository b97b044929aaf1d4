// The tool's system calls on Windows: the command line in UTF-16 (argv is
// in the ANSI code page, which cannot hold every name), standard streams in
// binary mode (text mode would end every line with "\r\n" and stop a read
// at a 0x1A byte), standard input read by its handle.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dbf/platform/windows_text.h"
#include "tool_env.h"

namespace quorvel_dbf {
namespace {

using dbf::ErrnoFromWindowsError;
using dbf::Utf8FromWide;
using dbf::WideFromUtf8;

// Copies standard input into the new file `path`; the error number, or 0.
int CopyStandardInput(HANDLE in, const std::string& path) {
  HANDLE out = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (out == INVALID_HANDLE_VALUE) return ErrnoFromWindowsError(::GetLastError());
  std::vector<char> buffer(1 << 16);
  int error = 0;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      // The writer of a pipe closing its end is the end of the input.
      if (::GetLastError() != ERROR_BROKEN_PIPE) error = ErrnoFromWindowsError(::GetLastError());
      break;
    }
    if (got == 0) break;
    DWORD wrote = 0;
    if (!::WriteFile(out, buffer.data(), got, &wrote, nullptr) || wrote != got) {
      error = wrote != got && ::GetLastError() == 0 ? EIO : ErrnoFromWindowsError(::GetLastError());
      break;
    }
  }
  if (!::CloseHandle(out) && error == 0) error = ErrnoFromWindowsError(::GetLastError());
  return error;
}

// The name of the file behind `handle`, without the "\\?\" prefix of a long name.
std::string PathOfHandle(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length + 1);
  }
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) path = L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
  return Utf8FromWide(path);
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void PrepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The program writes UTF-8; a console shows it as such.
  ::SetConsoleOutputCP(CP_UTF8);
}

std::int64_t WriteStandardOutput(const char* data, std::size_t length) {
  const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(length, INT_MAX));
  return _write(1, data, chunk);
}

int CloseStandardOutput() {
  return _close(1) == 0 ? 0 : errno;
}

void GrowStandardOutputPipe(std::size_t) {}  // a pipe's size is set by its maker

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

StandardInputFile StandardInputAsFile() {
  StandardInputFile file;
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (in == INVALID_HANDLE_VALUE || in == nullptr) {
    file.problem = std::strerror(EBADF);
    return file;
  }
  // A file given as standard input is read where it is.
  if (::GetFileType(in) == FILE_TYPE_DISK) {
    file.path = PathOfHandle(in);
    if (!file.path.empty()) return file;
  }
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) {
    file.problem = "cannot make a temporary folder: no folder for temporary files";
    return file;
  }
  static unsigned counter = 0;
  std::string folder;
  for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
    const std::string candidate = Utf8FromWide(temp) + "quorvel-dbf." +
                                  std::to_string(::GetCurrentProcessId()) + "-" +
                                  std::to_string(counter++);
    if (::CreateDirectoryW(WideFromUtf8(candidate).c_str(), nullptr)) {
      folder = candidate;
    } else if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      file.problem = std::string("cannot make a temporary folder: ") +
                     std::strerror(ErrnoFromWindowsError(::GetLastError()));
      return file;
    }
  }
  if (folder.empty()) {
    file.problem = std::string("cannot make a temporary folder: ") + std::strerror(EEXIST);
    return file;
  }
  file.copyFolder = folder;
  file.path = folder + "\\standard-input.dbf";
  if (const int error = CopyStandardInput(in, file.path)) {
    file.problem = std::string("cannot copy standard input: ") + std::strerror(error);
  }
  return file;
}

void RemoveStandardInputCopy(const StandardInputFile& file) {
  if (file.copyFolder.empty()) return;
  ::DeleteFileW(WideFromUtf8(file.path).c_str());
  ::RemoveDirectoryW(WideFromUtf8(file.copyFolder).c_str());
}

}  // namespace quorvel_dbf
