/*
 * Opens a table file, then reads its header and its field descriptors, reporting an open failure
 * as text and a read failure or refused content as a nonzero code.
 */
#include "dbf/layout_reader.h"

#include <cerrno>

#include "dbf/errors.h"
#include "dbf/file_io.h"

namespace dbf {

std::optional<std::string> OpenTableFile(const std::string& path,
                                         std::optional<ReadableFile>& file) {
  if (path.empty()) return ErrorMessage(kFileNotOpen);
  try {
    file.emplace(ReadableFile::Open(path));
  } catch (const Exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

std::int32_t ReadErrorCode() {
  return errno != 0 ? errno : EIO;
}

std::int32_t ReadHeaderArea(const ReadableFile& file, HeaderImage& image, DbfHeader& header) {
  HeaderImage read{};
  // Cleared so that ReadErrorCode cannot pick up an error number left by an earlier call.
  errno = 0;
  if (file.ReadAt(0, read.data(), read.size()) < 0) return ReadErrorCode();
  image = read;
  header = DecodeHeader(read);
  return CheckHeader(header, file.Size());
}

std::int32_t ReadFields(const ReadableFile& file, std::uint16_t count, TDBFFieldList& fields) {
  for (std::size_t i = 0; i < count; ++i) {
    DescriptorImage d{};
    errno = 0;
    // Descriptors lie back to back after the header, so field 0 starts at kHeaderSize itself.
    const std::int64_t got = file.ReadAt(kHeaderSize + i * kDescriptorSize, d.data(), d.size());
    if (got < 0) return ReadErrorCode();
    // Only a negative record count lets a header promise descriptors the
    // file does not hold; a file that short is not a DBF file.
    if (got < static_cast<std::int64_t>(d.size())) return kIncorrectFile;
    // Nothing is rolled back on a refusal: fields appended in earlier rounds stay in `fields`.
    if (const std::int32_t rc = AppendCheckedField(d, fields); rc != kOk) return rc;
  }
  return kOk;
}

}  // namespace dbf
