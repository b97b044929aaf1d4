#include "dbf/file_image.h"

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

std::size_t RoundUp(std::size_t n, std::size_t unit) {
  return (n + unit - 1) / unit * unit;
}

}  // namespace

FileImage::~FileImage() {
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
  mappedLength_ = length;
}

std::shared_ptr<const FileImage> FileImage::Read(const ReadableFile& file, std::uint64_t offset,
                                                 std::size_t length, int& error) {
  error = 0;
  std::shared_ptr<FileImage> image(new FileImage());
  image->Allocate(length);
  const std::int64_t got = file.ReadAt(offset, image->data_, length);
  if (got < 0) {
    error = errno != 0 ? errno : EIO;
    return nullptr;
  }
  image->size_ = static_cast<std::size_t>(got);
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
