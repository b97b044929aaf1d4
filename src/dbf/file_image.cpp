/*
 * Fills one block of memory with a file's bytes and keeps with it what the read could not get. The
 * static makers share one path: Allocate sets data_, the bytes are copied or read into it, and
 * size_ is set last from what arrived. The image is handed out as a pointer to const, so it stays
 * unchanged afterwards.
 */
#include "dbf/file_image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "dbf/file_io.h"
#include "dbf/platform/env.h"

namespace dbf {
namespace {

// Below this an image lives on the heap: too small for huge pages to pay.
constexpr std::size_t kMappedImageThreshold = std::size_t{8} << 20;
constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Rounds n up to a multiple of unit: 9 MiB with a 2 MiB unit gives 10 MiB, while 8 MiB stays 8
// MiB.
std::size_t RoundUp(std::size_t n, std::size_t unit) {
  return (n + unit - 1) / unit * unit;
}

}  // namespace

FileImage::~FileImage() {
  // Heap images are freed by heap_; a mapping must be given back with its rounded length, not with
  // size_.
  if (mappedLength_ != 0) Env::Default().UnmapLargeBlock(data_, mappedLength_);
}

void FileImage::Allocate(std::size_t capacity) {
  if (capacity < kMappedImageThreshold) {
    heap_.reset(new std::uint8_t[capacity == 0 ? 1 : capacity]);
    data_ = heap_.get();
    return;
  }
  // Huge pages need 2 MiB alignment and come whole.
  const std::size_t length = RoundUp(capacity, kHugePageSize);
  data_ = Env::Default().MapLargeBlock(length, kHugePageSize);
  // Set only once the mapping is had, so an exception from the call above leaves nothing for the
  // destructor to unmap.
  mappedLength_ = length;
}

std::shared_ptr<const FileImage> FileImage::Read(const ReadableFile& file, std::uint64_t offset,
                                                 std::size_t length) {
  std::shared_ptr<FileImage> image(new FileImage());
  image->Allocate(length);
  image->salvage_ = ReadSalvaging(file, offset, image->data_, length);
  image->size_ = image->salvage_.bytes;
  return image;
}

std::shared_ptr<const FileImage> FileImage::ReadInPieces(
    const ReadableFile& file, std::size_t pieceBytes,
    const std::function<bool(std::uint64_t done)>& goOn) {
  std::shared_ptr<FileImage> image(new FileImage());
  const auto length = static_cast<std::size_t>(file.Size());
  image->Allocate(length);
  SalvagedRead& salvage = image->salvage_;
  while (salvage.bytes < length) {
    const std::size_t piece = std::min(pieceBytes, length - salvage.bytes);
    SalvagedRead read = ReadSalvaging(file, salvage.bytes, image->data_ + salvage.bytes, piece);
    // The first failure is kept; later pieces are still read.
    if (salvage.error == 0) salvage.error = read.error;
    // Spans count from the start of the file, so a bad stretch crossing a piece boundary arrives
    // in two parts and is joined here: 126976-131072 and 131072-133120 become 126976-133120.
    for (const ByteSpan& span : read.unreadable) {
      if (!salvage.unreadable.empty() && salvage.unreadable.back().end == span.begin) {
        salvage.unreadable.back().end = span.end;
      } else {
        salvage.unreadable.push_back(span);
      }
    }
    salvage.bytes += read.bytes;
    if (!goOn(salvage.bytes)) return nullptr;
    if (read.bytes < piece) break;  // the file has shrunk since its open
  }
  image->size_ = salvage.bytes;
  return image;
}

std::shared_ptr<const FileImage> FileImage::FromBytes(const void* data, std::size_t length) {
  std::shared_ptr<FileImage> image(new FileImage());
  image->Allocate(length);
  if (length != 0) std::memcpy(image->data_, data, length);
  image->size_ = length;
  return image;
}

}  // namespace dbf
