#include "dbf/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "dbf/errors.h"

namespace dbf {

std::string FullPath(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
  if (ec) return name;
  return absolute.lexically_normal().string();
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  return std::exchange(fd_, -1);
}

int UniqueFd::Reset() {
  if (fd_ < 0) return 0;
  const int rc = ::close(std::exchange(fd_, -1));
  return rc == 0 ? 0 : errno;
}

namespace {

// A shared lock over the whole file, taken when it can be (see file_io.h).
void TryShareLock(int fd) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, whatever the size
  (void)::fcntl(fd, F_SETLK, &lock);
}

}  // namespace

ReadableFile ReadableFile::Open(const std::string& name) {
  auto fail = [&name]() -> EFOpenError {
    return EFOpenError("Cannot open file " + FullPath(name));
  };
  // O_NONBLOCK keeps the open of a FIFO without a writer from hanging; it
  // changes nothing for a regular file, the only kind accepted below.
  UniqueFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) throw fail();
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) throw fail();
  TryShareLock(fd.Get());
  return ReadableFile(std::move(fd), static_cast<std::uint64_t>(st.st_size));
}

std::int64_t ReadableFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < length) {
    // Linux moves at most about 2 GiB per call; larger reads loop.
    const ssize_t n =
        ::pread(fd_.Get(), out + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;  // end of file
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace dbf
