// The engine's system calls on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "dbf/platform/env.h"

namespace dbf {
namespace {

// Owns one file descriptor and closes it when it goes.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&&) = delete;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes the descriptor; returns 0 or the error number close reported.
  int Reset() {
    if (fd_ < 0) return 0;
    return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// --- reading ------------------------------------------------------------

class PosixReadableFile final : public RandomAccessFile {
 public:
  explicit PosixReadableFile(UniqueFd fd) : fd_(std::move(fd)) {}

  std::size_t ReadUpTo(std::uint64_t offset, void* buffer, std::size_t length,
                       int& error) const override {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    error = 0;
    while (done < length) {
      // Linux moves at most about 2 GiB per call; larger reads loop.
      const ssize_t n =
          ::pread(fd_.Get(), out + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        error = errno != 0 ? errno : EIO;
        return done;
      }
      if (n == 0) break;  // end of file
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  UniqueFd fd_;
};

// A shared lock over the whole file, taken when it can be: programs that
// lock before they write wait for the load to end. A lock that is refused
// (another program holds a write lock) or not supported (some network and
// read-only file systems) is ignored, so a read-only archive, or one on a
// read-only medium, always opens.
void TryShareLock(int fd) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, whatever the size
  (void)::fcntl(fd, F_SETLK, &lock);
}

// --- replacing ----------------------------------------------------------

constexpr int kNameAttempts = 100;

// Writes all of `length` bytes, retrying short writes. 0 or an error number.
int WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : EIO;
    }
    if (n == 0) return EIO;  // no progress and no error number: still a failure
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return 0;
}

std::filesystem::path FolderOf(const std::string& target) {
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Makes a rename that has happened survive a power cut; a folder that
// cannot be synced (some file systems refuse) is no failure of the save.
void SyncFolder(const std::filesystem::path& folder) {
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) (void)::fsync(dir.Get());
}

// The system's own limit on the links followed in one name (Linux's).
constexpr int kMaxLinks = 40;

// The file a save replaces: `target` itself, or, when it is a symbolic link,
// the file at the end of its chain of links (also one that does not exist
// yet). Renaming over the link would put a regular file in its place and
// leave the file it points to unchanged. Empty for a chain that never ends.
std::string FileBehindLinks(const std::string& target) {
  std::filesystem::path path(target);
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path.string();
    std::error_code error;
    const std::filesystem::path to = std::filesystem::read_symlink(path, error);
    if (error) return path.string();
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return {};
}

// Gives the new file the old one's owner and group, where the system allows:
// only root may give a file away, but an owner may give it any group of
// theirs. A file that cannot keep them still gets saved.
void TakeOwnership(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// The temporary file is created exclusively (O_EXCL) and nobody else can
// know its name, so it is held exclusively while it is written; readers of
// the target keep reading the old file until the rename, and those that
// opened it before keep the old contents after it.
class PosixReplacementFile final : public ReplacementFile {
 public:
  PosixReplacementFile(UniqueFd fd, std::string target, std::string tempName)
      : fd_(std::move(fd)), target_(std::move(target)), tempName_(std::move(tempName)) {}
  ~PosixReplacementFile() override {
    if (committed_) return;
    fd_.Reset();
    ::unlink(tempName_.c_str());
  }

  int Write(const void* data, std::size_t length) override {
    if (!fd_.Valid()) return EBADF;
    return WriteAll(fd_.Get(), static_cast<const char*>(data), length);
  }

  int Commit() override {
    if (!fd_.Valid()) return EBADF;
    if (::fsync(fd_.Get()) != 0) return errno;
    if (int rc = fd_.Reset(); rc != 0) return rc;
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) return errno;
    committed_ = true;
    SyncFolder(FolderOf(target_));
    return 0;
  }

  const std::string& TemporaryName() const override { return tempName_; }

  int Fd() const { return fd_.Get(); }

 private:
  UniqueFd fd_;
  std::string target_;
  std::string tempName_;
  bool committed_ = false;
};

// --- code pages ---------------------------------------------------------

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

class IconvDecoder final : public CodePageDecoder {
 public:
  explicit IconvDecoder(iconv_t cd) : cd_(cd) {}
  ~IconvDecoder() override { iconv_close(cd_); }
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;

  void AppendUtf8(std::string_view bytes, std::string& out) const override {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state per text
    char buffer[1024];
    char* in = const_cast<char*>(bytes.data());  // iconv's signature; it does not write
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
      char* o = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t rc = iconv(cd_, &in, &inLeft, &o, &outLeft);
      out.append(buffer, static_cast<std::size_t>(o - buffer));
      if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // EILSEQ or EINVAL (a sequence cut at the end): one byte becomes U+FFFD.
      // A character held back to be combined with what follows (Hebrew's
      // points in CP1255) is given out first, not dropped with the state.
      Flush(out);
      out += "\xEF\xBF\xBD";
      // Some of glibc's converters (EUC-KR's, CP949's) take the bytes of a
      // pair they refuse: then there is no byte left to step over.
      if (inLeft > 0) {
        ++in;
        --inLeft;
      }
    }
    Flush(out);
  }

 private:
  // Gives out what the state holds back and starts afresh.
  void Flush(std::string& out) const {
    char buffer[64];
    char* o = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &o, &outLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
  }

  iconv_t cd_;  // iconv keeps its state in it, hence one per decoder
};

// --- the Env --------------------------------------------------------------

class PosixEnv final : public Env {
 public:
  std::string FullPath(const std::string& name) override {
    if (name.empty()) return name;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
    if (ec) return name;
    return absolute.lexically_normal().string();
  }

  std::optional<std::string> WhyNotReadable(const std::string& path) override {
    if (path.empty()) return std::string("no file name");
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::string(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return std::string(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    ::close(fd);
    return std::nullopt;
  }

  std::optional<std::uint64_t> FileSize(const std::string& path) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

  std::unique_ptr<RandomAccessFile> OpenForReading(const std::string& path, std::uint64_t& size,
                                                   int& error) override {
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging; it
    // changes nothing for a regular file, the only kind accepted below.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.Valid()) {
      error = errno;
      return nullptr;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      error = 0;
      return nullptr;
    }
    TryShareLock(fd.Get());
    size = static_cast<std::uint64_t>(st.st_size);
    return std::make_unique<PosixReadableFile>(std::move(fd));
  }

  std::unique_ptr<ReplacementFile> StartReplacing(const std::string& name, ReplaceRefusal& refusal,
                                                  int& error, std::string& tempName) override {
    refusal = ReplaceRefusal::kTarget;
    error = 0;
    const std::string target = FileBehindLinks(name);
    if (target.empty()) return nullptr;
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return nullptr;
    // A file the user may not write is not replaced, though its folder would
    // allow the rename: a read-only archive stays as it is.
    if (exists && ::access(target.c_str(), W_OK) != 0) return nullptr;

    const std::filesystem::path path(target);
    const std::string stem = (FolderOf(target) / ("." + path.filename().string())).string();
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      tempName = stem + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
      // 0666 less the umask: what a newly created file gets.
      UniqueFd fd(::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (!fd.Valid()) {
        const int why = errno;
        if (why == EEXIST) continue;
        // A missing folder fails the target as much as its temporary file;
        // otherwise the target itself may well be writable (a read-only
        // folder, a full disk).
        if (why != ENOENT && why != ENOTDIR) {
          refusal = ReplaceRefusal::kTemporary;
          error = why;
        }
        return nullptr;
      }
      auto file = std::make_unique<PosixReplacementFile>(std::move(fd), target, tempName);
      // The new file replaces the old one with the old one's owner, group
      // and permissions; the mode comes last, as a change of owner clears
      // the set-user-id and set-group-id bits.
      if (exists) TakeOwnership(file->Fd(), existing);
      if (exists && ::fchmod(file->Fd(), existing.st_mode & 07777) != 0) return nullptr;
      return file;
    }
    return nullptr;
  }

  std::vector<FolderEntry> ListFolder(const std::string& folder) override {
    std::vector<FolderEntry> entries;
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir) return entries;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat st {};
      const std::string path = folder.back() == '/' ? folder + name : folder + "/" + name;
      const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      entries.push_back({name, regular});
    }
    ::closedir(dir);
    return entries;
  }

  bool IsPathSeparator(char c) override { return c == '/'; }

  std::uint8_t* MapLargeBlock(std::size_t length, std::size_t alignment) override {
    // Map one alignment unit more than needed and give back the unaligned
    // head and the tail.
    const std::size_t reserved = length + alignment;
    void* raw =
        ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    auto* base = static_cast<std::uint8_t*>(raw);
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    auto* aligned = base + ((alignment - address % alignment) % alignment);
    const std::size_t head = static_cast<std::size_t>(aligned - base);
    if (head != 0) ::munmap(base, head);
    if (reserved - head > length) ::munmap(aligned + length, reserved - head - length);
    // Both are advice: a kernel without them (or without free huge pages)
    // still gives working memory, only at 4 KiB page-fault speed.
    (void)::madvise(aligned, length, MADV_HUGEPAGE);
    (void)::madvise(aligned, length, MADV_POPULATE_WRITE);
    return aligned;
  }

  void UnmapLargeBlock(std::uint8_t* block, std::size_t length) override {
    ::munmap(block, length);
  }

  LocalDay Today() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }

  void Pause(int milliseconds) override {
    struct timespec pause {
      milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000 * 1000
    };
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
  }

  int UsableProcessors() override {
    cpu_set_t processors;
    CPU_ZERO(&processors);
    if (sched_getaffinity(0, sizeof processors, &processors) != 0) return 1;
    return CPU_COUNT(&processors);
  }

  std::unique_ptr<CodePageDecoder> OpenCodePage(const std::string& name) override {
    const iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == kNoIconv) return nullptr;
    return std::make_unique<IconvDecoder>(cd);
  }
};

}  // namespace

Env& Env::Default() {
  static PosixEnv env;
  return env;
}

}  // namespace dbf
