// The bytes of a loaded file, read once into memory of the program's own.
//
// Records are held by reference into one image instead of one string each:
// a million-record archive then costs one read and no allocation per record.
//
// Why a copy and not a mapping of the file: a mapped file stays tied to the
// disk. Another program that rewrote the archive in place would change the
// loaded records under the table, and one that shortened it would make the
// next access to a vanished page kill the program (SIGBUS). A copy is the
// table's own for as long as it lives, as a load promises.
//
// Why it is fast anyway: on virtual machines the first touch of each fresh
// 4 KiB page costs 10-20 us, so a plain read() of a 935 MB file into
// malloc'd memory spends seconds on page faults alone. Large images are
// therefore read into memory straight from the system (Env::MapLargeBlock),
// which Linux gives as an anonymous mapping advised for transparent huge
// pages and populated in one call before the read (MADV_HUGEPAGE +
// MADV_POPULATE_WRITE): 2 MiB pages fault 512 times less often. Measured on
// the 935 MB benchmark archive: 0.15 s on a quiet machine and 1-3 s right
// after another program released as much memory, against 3-6 s for read()
// into malloc'd memory (bench/README.md). Where huge pages or the populate
// advice are not available the same code still works, only slower.
// Small images live on the ordinary heap, where memory checkers see them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "dbf/salvage_read.h"

namespace dbf {

class ReadableFile;

class FileImage {
 public:
  // Reads `length` bytes from `offset` of `file` (fewer when the file ends
  // sooner; Size() tells). A read that fails is read again sector by
  // sector (salvage_read.h): zeros then stand where sectors stayed
  // unreadable, and Salvage() says where. Raises std::bad_alloc when the
  // memory cannot be had.
  static std::shared_ptr<const FileImage> Read(const ReadableFile& file, std::uint64_t offset,
                                               std::size_t length);

  // The whole of `file`, read `pieceBytes` at a time as Read reads; after
  // each piece `goOn` learns the bytes read so far and may stop the reading
  // (false), which gives null.
  static std::shared_ptr<const FileImage> ReadInPieces(
      const ReadableFile& file, std::size_t pieceBytes,
      const std::function<bool(std::uint64_t done)>& goOn);

  // An image of bytes already in memory (copied); for tests and tools.
  static std::shared_ptr<const FileImage> FromBytes(const void* data, std::size_t length);

  ~FileImage();
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // What the read met: the unreadable parts by their offsets in the file
  // (none for an image read whole, or made from bytes).
  const SalvagedRead& Salvage() const { return salvage_; }

 private:
  FileImage() = default;
  void Allocate(std::size_t capacity);

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mappedLength_ = 0;  // non-zero when data_ is an anonymous mapping
  std::unique_ptr<std::uint8_t[]> heap_;
  SalvagedRead salvage_;
};

}  // namespace dbf
