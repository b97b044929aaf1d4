// Reading a file for a load: the open with its sharing mode, positioned
// reads, and the full path that open and create errors name; and what the
// wider reading asks of the file system (why a file cannot be read, its
// size now, the memo and code-page files beside a table). The system's
// side of each is the Env's (platform/env.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dbf/platform/env.h"

namespace dbf {

class FileImage;

// `name` made absolute against the current directory and tidied of "." and
// ".." steps; the name itself when that cannot be done.
std::string FullPath(const std::string& name);

// Why `path` cannot be read as a file, in the system's words ("No such
// file or directory", "Is a directory", "Permission denied", "not a regular
// file"); nothing when it can be opened for reading.
std::optional<std::string> WhyNotReadable(const std::string& path);

// The size `path` has now; nothing when it cannot be learned.
std::optional<std::uint64_t> CurrentSize(const std::string& path);

// The file beside `path` (in its folder) with its stem and the extension
// `extension` (".dbt"), both matched without regard to ASCII case; nothing
// when there is none. A file of the exact name is taken before others.
std::optional<std::string> FindCompanionFile(const std::string& path, std::string_view extension);

// The first `maxBytes` bytes of the file `path`; nothing when it cannot be read.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes);

// For tests and fuzzers, a damaged medium without one: from now on every
// read of a ReadableFile that touches a 2048-byte sector (numbered from 0 at
// the file's first byte) for which `failing` says true fails with EIO, as a
// drive fails the whole read; the bytes before that sector are read. An
// empty function ends it. Reads are tried again without a pause meanwhile
// (PauseBeforeRetry). Otherwise the seam costs one test of an empty function
// per read. Not thread-safe: set it while no read runs.
void SetFailingSectorsForTesting(std::function<bool(std::uint64_t sector)> failing);

// Waits a little before a read of the medium is tried again: a CD drive
// often reads a sector at the second or third attempt, once it has
// settled.
void PauseBeforeRetry();

// A regular file opened for reading during one load.
//
// Sharing: the file is opened read-only, shared with other readers and
// with a program that replaces it (a save of its own among them). Where the
// system has advisory locks (POSIX fcntl F_RDLCK, non-blocking), a shared
// one is taken over the whole file, so programs that lock before they write
// wait for the load to end. The lock is only taken when it can be: a lock
// that is refused (another program holds a write lock), or not supported
// (some network and read-only file systems), is ignored, so a read-only
// archive, or one on a read-only medium, always opens. Programs that write
// without locking are not held off; the load does not depend on them,
// since it copies what it reads (file_image.h).
class ReadableFile {
 public:
  // Raises EFOpenError ("Cannot open file <full path>") when the file does
  // not exist, cannot be opened for reading, or is not a regular file (a
  // directory, a pipe or a device has no size to read); when the open
  // failed for another cause than a missing file, the cause follows
  // (": File name too long", ": Permission denied").
  static ReadableFile Open(const std::string& name);

  // The same file with its bytes already read into `image` (from its first
  // byte; file_preread.h): reads are copied from memory, and fail with EIO
  // where the image's sectors could not be read.
  static ReadableFile WithImage(ReadableFile file, std::shared_ptr<const FileImage> image);
  // The image the reads come from; null for a file read from its medium.
  const std::shared_ptr<const FileImage>& Image() const { return image_; }

  // The size the system gave at the open.
  std::uint64_t Size() const { return size_; }

  // Reads up to `length` bytes at `offset`, retrying short reads, and stops
  // early only at the end of the file. Returns the bytes read, or -1 with
  // errno set.
  std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const;

  // What a read got before it failed.
  struct PartialRead {
    std::size_t bytes = 0;  // read before the failure, or before the end of the file
    int error = 0;          // the failure's error number (EIO when the system gave none); 0 if none
  };
  // As ReadAt, and a failed read also tells how many bytes came before the
  // failure: what a damaged medium still gave (salvage_read.h).
  PartialRead ReadUpToError(std::uint64_t offset, void* buffer, std::size_t length) const;

 private:
  ReadableFile(std::unique_ptr<RandomAccessFile> file, std::uint64_t size)
      : file_(std::move(file)), size_(size) {}
  PartialRead ReadFromImage(std::uint64_t offset, void* buffer, std::size_t length) const;
  std::unique_ptr<RandomAccessFile> file_;
  std::uint64_t size_ = 0;
  std::shared_ptr<const FileImage> image_;
};

}  // namespace dbf
