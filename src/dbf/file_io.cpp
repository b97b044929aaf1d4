#include "dbf/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "dbf/ascii.h"
#include "dbf/errors.h"
#include "dbf/file_image.h"

namespace dbf {

std::string FullPath(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
  if (ec) return name;
  return absolute.lexically_normal().string();
}

std::optional<std::string> WhyNotReadable(const std::string& path) {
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

std::optional<std::uint64_t> CurrentSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> FindCompanionFile(const std::string& path, std::string_view extension) {
  namespace fs = std::filesystem;
  const fs::path table(path);
  const fs::path folder = table.has_parent_path() ? table.parent_path() : fs::path(".");
  const std::string stem = AsciiLower(table.stem().string());
  const std::string wanted = AsciiLower(extension);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (AsciiLower(p.stem().string()) == stem && AsciiLower(p.extension().string()) == wanted &&
        it->is_regular_file(ec)) {
      return p.string();
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes) {
  try {
    const ReadableFile file = ReadableFile::Open(path);
    std::string bytes(maxBytes, '\0');
    const std::int64_t got = file.ReadAt(0, bytes.data(), bytes.size());
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
  } catch (const Exception&) {
    return std::nullopt;
  }
}

namespace {

// 2048, as salvage_read.h's sector.
constexpr std::uint64_t kFaultSector = 2048;
std::function<bool(std::uint64_t)>& FailingSectors() {
  static std::function<bool(std::uint64_t)> failing;
  return failing;
}

}  // namespace

void SetFailingSectorsForTesting(std::function<bool(std::uint64_t sector)> failing) {
  FailingSectors() = std::move(failing);
}

void PauseBeforeRetry() {
  // A damaged medium made by a test needs no time to settle.
  if (FailingSectors()) return;
  // 50 ms: long enough for a drive to try the sector anew, short enough
  // that a few bad sectors cost well under a second.
  struct timespec pause {
    0, 50 * 1000 * 1000
  };
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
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
  if (!fd.Valid()) {
    // A missing file is what the message says; any other cause (a name
    // too long, no permission, a failing disc) is told.
    if (errno == ENOENT) throw fail();
    const int cause = errno;
    throw EFOpenError(fail().what() + std::string(": ") + std::strerror(cause));
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) throw fail();
  TryShareLock(fd.Get());
  return ReadableFile(std::move(fd), static_cast<std::uint64_t>(st.st_size));
}

std::int64_t ReadableFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const {
  const PartialRead read = ReadUpToError(offset, buffer, length);
  if (read.error != 0) {
    errno = read.error;
    return -1;
  }
  return static_cast<std::int64_t>(read.bytes);
}

ReadableFile ReadableFile::WithImage(ReadableFile file, std::shared_ptr<const FileImage> image) {
  file.image_ = std::move(image);
  return file;
}

ReadableFile::PartialRead ReadableFile::ReadFromImage(std::uint64_t offset, void* buffer,
                                                      std::size_t length) const {
  PartialRead read;
  const std::uint64_t size = image_->Size();
  if (offset >= size) return read;
  std::uint64_t end = std::min<std::uint64_t>(offset + length, size);
  // The bytes before the first unreadable sector in the range.
  for (const ByteSpan& span : image_->Salvage().unreadable) {
    if (span.end > offset && span.begin < end) {
      end = std::max(offset, span.begin);
      read.error = EIO;
      break;
    }
  }
  read.bytes = static_cast<std::size_t>(end - offset);
  std::memcpy(buffer, image_->Data() + offset, read.bytes);
  return read;
}

ReadableFile::PartialRead ReadableFile::ReadUpToError(std::uint64_t offset, void* buffer,
                                                      std::size_t length) const {
  if (image_) return ReadFromImage(offset, buffer, length);
  auto* out = static_cast<char*>(buffer);
  PartialRead read;
  if (const auto& failing = FailingSectors(); failing && length != 0 && offset < size_) {
    const std::uint64_t last = std::min<std::uint64_t>(offset + length, size_) - 1;
    for (std::uint64_t sector = offset / kFaultSector; sector <= last / kFaultSector; ++sector) {
      if (!failing(sector)) continue;
      // The read stops before the failing sector, as a drive's does.
      const std::uint64_t stop = std::max(offset, sector * kFaultSector);
      if (stop > offset)
        read = ReadUpToError(offset, buffer, static_cast<std::size_t>(stop - offset));
      if (read.error == 0) read.error = EIO;
      return read;
    }
  }
  while (read.bytes < length) {
    // Linux moves at most about 2 GiB per call; larger reads loop.
    const ssize_t n = ::pread(fd_.Get(), out + read.bytes, length - read.bytes,
                              static_cast<off_t>(offset + read.bytes));
    if (n < 0) {
      if (errno == EINTR) continue;
      read.error = errno != 0 ? errno : EIO;
      return read;
    }
    if (n == 0) break;  // end of file
    read.bytes += static_cast<std::size_t>(n);
  }
  return read;
}

}  // namespace dbf
