#include "dbf/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "dbf/errors.h"

namespace dbf {
namespace {

constexpr std::size_t kBufferSize = 64 << 10;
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

// Makes a rename that has happened survive a power cut; a folder that
// cannot be synced (some file systems refuse) is no failure of the save.
void SyncFolder(const std::filesystem::path& folder) {
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) (void)::fsync(dir.Get());
}

std::filesystem::path FolderOf(const std::string& target) {
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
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

}  // namespace

ReplacingFile ReplacingFile::Create(const std::string& name) {
  auto fail = [&name]() { return EFCreateError("Cannot create file " + FullPath(name)); };
  const std::string target = FileBehindLinks(name);
  if (target.empty()) throw fail();
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) throw fail();
  // A file the user may not write is not replaced, though its folder would
  // allow the rename: a read-only archive stays as it is.
  if (exists && ::access(target.c_str(), W_OK) != 0) throw fail();

  const std::filesystem::path path(target);
  const std::string stem = (FolderOf(target) / ("." + path.filename().string())).string();
  static unsigned counter = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string tempName =
        stem + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    // 0666 less the umask: what a newly created file gets.
    UniqueFd fd(::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.Valid()) {
      const int error = errno;
      if (error == EEXIST) continue;
      // A missing folder fails the target as much as its temporary file.
      if (error == ENOENT || error == ENOTDIR) throw fail();
      // Otherwise the target itself may well be writable (a read-only
      // folder, a full disk): the message names the file that could not be
      // made, and why.
      throw EFCreateError("Cannot create file " + FullPath(name) + ": its temporary file " +
                          FullPath(tempName) +
                          " cannot be created: " + std::generic_category().message(error));
    }
    ReplacingFile file(std::move(fd), target, std::move(tempName));
    // The new file replaces the old one with the old one's owner, group and
    // permissions; the mode comes last, as a change of owner clears the
    // set-user-id and set-group-id bits.
    if (exists) TakeOwnership(file.fd_.Get(), existing);
    if (exists && ::fchmod(file.fd_.Get(), existing.st_mode & 07777) != 0) throw fail();
    return file;
  }
  throw fail();
}

ReplacingFile::ReplacingFile(UniqueFd fd, std::string target, std::string tempName)
    : fd_(std::move(fd)), target_(std::move(target)), tempName_(std::move(tempName)) {
  buffer_.reserve(kBufferSize);
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      target_(std::move(other.target_)),
      tempName_(std::move(other.tempName_)),
      buffer_(std::move(other.buffer_)),
      committed_(other.committed_) {
  other.tempName_.clear();
  other.committed_ = true;  // the moved-from object has nothing to remove
}

ReplacingFile::~ReplacingFile() {
  Discard();
}

void ReplacingFile::Discard() {
  if (committed_ || tempName_.empty()) return;
  fd_.Reset();
  ::unlink(tempName_.c_str());
  tempName_.clear();
}

int ReplacingFile::Write(const void* data, std::size_t length) {
  if (!fd_.Valid()) return EBADF;
  const auto* bytes = static_cast<const char*>(data);
  if (buffer_.size() + length > kBufferSize) {
    if (int rc = Flush(); rc != 0) return rc;
    if (length >= kBufferSize) return WriteAll(fd_.Get(), bytes, length);
  }
  buffer_.insert(buffer_.end(), bytes, bytes + length);
  return 0;
}

int ReplacingFile::Flush() {
  const int rc = WriteAll(fd_.Get(), buffer_.data(), buffer_.size());
  buffer_.clear();
  return rc;
}

int ReplacingFile::Commit() {
  if (!fd_.Valid()) return EBADF;
  if (int rc = Flush(); rc != 0) return rc;
  if (::fsync(fd_.Get()) != 0) return errno;
  if (int rc = fd_.Reset(); rc != 0) return rc;
  if (::rename(tempName_.c_str(), target_.c_str()) != 0) return errno;
  committed_ = true;
  SyncFolder(FolderOf(target_));
  return 0;
}

}  // namespace dbf
