#include "dbf/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "dbf/ascii.h"
#include "dbf/errors.h"
#include "dbf/file_image.h"
#include "dbf/file_names.h"

namespace dbf {

std::string FullPath(const std::string& name) {
  return Env::Default().FullPath(name);
}

std::optional<std::string> WhyNotReadable(const std::string& path) {
  return Env::Default().WhyNotReadable(path);
}

std::optional<std::uint64_t> CurrentSize(const std::string& path) {
  return Env::Default().FileSize(path);
}

std::optional<std::string> FindCompanionFile(const std::string& path, std::string_view extension) {
  const FileName table = SplitFileName(path);
  const std::string stem = AsciiLower(table.stem);
  const std::string wanted = AsciiLower(extension);
  // A table named without a folder has its companions in "./", as the
  // folder's listing names them.
  const std::string folder = table.folder.empty() ? "./" : table.folder;
  std::optional<std::string> found;
  for (const FolderEntry& entry : Env::Default().ListFolder(folder)) {
    const FileName candidate = SplitFileName(entry.name);
    if (!entry.regularFile || AsciiLower(candidate.stem) != stem ||
        AsciiLower(candidate.extension) != wanted) {
      continue;
    }
    const std::string companion = folder + entry.name;
    // A file of the exact name is taken before others.
    if (candidate.stem == table.stem && candidate.extension == extension) return companion;
    if (!found) found = companion;
  }
  return found;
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
  Env::Default().Pause(50);
}

ReadableFile ReadableFile::Open(const std::string& name) {
  auto fail = [&name]() -> EFOpenError {
    return EFOpenError("Cannot open file " + FullPath(name));
  };
  std::uint64_t size = 0;
  int error = 0;
  std::unique_ptr<RandomAccessFile> file = Env::Default().OpenForReading(name, size, error);
  if (!file) {
    // A missing file, or one that is no regular file, is what the message
    // says; any other cause of a failed open (a name too long, no
    // permission, a failing disc) is told.
    if (error == 0 || error == ENOENT) throw fail();
    throw EFOpenError(fail().what() + std::string(": ") + std::strerror(error));
  }
  return ReadableFile(std::move(file), size);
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
  read.bytes = file_->ReadUpTo(offset, buffer, length, read.error);
  return read;
}

}  // namespace dbf
