#include "dbf/wide_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dbf/code_page.h"
#include "dbf/errors.h"
#include "dbf/layout_reader.h"

namespace dbf {
namespace {

std::string FieldProblem(const WideDescriptor& d, const std::string& what) {
  return "field " + d.name + ": " + what;
}

std::string Letter(char c) {
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
    return hex;
  }
  return std::string("'") + c + "'";
}

}  // namespace

std::optional<std::string> WideTable::Open(const std::string& path) {
  std::optional<ReadableFile> file;
  if (auto error = OpenTableFile(path, file)) return error;
  HeaderImage image{};
  errno = 0;
  const std::int64_t got = file->ReadAt(0, image.data(), image.size());
  if (got < 0) return ErrorMessage(ReadErrorCode());
  if (got < static_cast<std::int64_t>(image.size())) return ErrorMessage(kIncorrectFile);
  header_ = DecodeHeader(image);
  const auto version = VersionOf(header_.Version);
  if (!version) return ErrorMessage(kIncorrectFile);
  version_ = *version;
  languageDriver_ = image[kHeaderLanguageDriver];
  if (header_.HeaderLength > file->Size()) return ErrorMessage(kIncorrectFile);
  if (auto problem = ReadFields(*file)) return problem;
  const std::size_t stride = Stride(file->Size());
  records_.Start(std::move(*file), header_.HeaderLength, stride);
  return std::nullopt;
}

std::optional<std::string> WideTable::ReadFields(const ReadableFile& file) {
  const std::size_t first = FirstDescriptorOffset(Family());
  const std::size_t size = DescriptorSizeOf(Family());
  if (header_.HeaderLength < first + 1) return ErrorMessage(kIncorrectFile);
  // The header area is at most 64 KiB: read it whole.
  std::vector<std::uint8_t> area(header_.HeaderLength);
  errno = 0;
  if (file.ReadAt(0, area.data(), area.size()) != static_cast<std::int64_t>(area.size())) {
    return ErrorMessage(errno != 0 ? ReadErrorCode() : kIncorrectFile);
  }
  // Descriptors run to the terminator; a file whose writer left it out ends
  // them where the header length leaves no room for another.
  std::vector<WideDescriptor> descriptors;
  for (std::size_t at = first; at + size <= area.size() && area[at] != kHeaderTerminator;
       at += size) {
    descriptors.push_back(DecodeWideDescriptor(&area[at], Family()));
  }
  // FoxPro and Clipper keep the high byte of a long text field's length in
  // its decimal count; other writers leave other things there, so the high
  // bytes count only when they make the fields fill the record.
  std::size_t plainSize = kRecordFlagSize, longTextSize = kRecordFlagSize;
  for (const auto& d : descriptors) {
    plainSize += d.length;
    longTextSize += d.letter == 'C' ? d.length | (d.decimals << 8) : d.length;
  }
  const bool longTexts = plainSize != header_.RecordLength && longTextSize == header_.RecordLength;

  std::size_t offset = kRecordFlagSize;
  int nextBit = 0;
  for (const auto& d : descriptors) {
    WideField field;
    field.name = d.name;
    field.letter = d.letter;
    field.length = d.length;
    field.decimals = d.decimals;
    field.flags = d.flags;
    field.offset = offset;
    if (longTexts && d.letter == 'C') {
      field.length = static_cast<std::uint16_t>(d.length | (d.decimals << 8));
      field.decimals = 0;
    }
    const auto type = WideTypeFor(d.letter, Family());
    if (!type) return FieldProblem(d, "type " + Letter(d.letter) + " is not read");
    if (type->fixedLength != 0 && field.length != type->fixedLength) {
      return FieldProblem(
          d, "length " + std::to_string(field.length) + " does not suit type " + Letter(d.letter));
    }
    offset += field.length;
    // Visual FoxPro gives each varying-length field a bit of _NullFlags,
    // then each nullable field another, in field order.
    if (Family() == DbfFamily::kVisualFoxPro) {
      if (d.letter == 'V' || d.letter == 'Q') field.varLengthBit = nextBit++;
      if (d.flags & kFieldNullable) field.nullBit = nextBit++;
    }
    if (!type->column) {
      nullFlags_ = std::move(field);
    } else {
      fields_.push_back(std::move(field));
    }
  }
  // Fields that run past the record are read as far as it goes (see
  // Stride for a header that counts the record short): no refusal here.
  if (nullFlags_ && nextBit > 8 * nullFlags_->length) {
    return "_NullFlags has " + std::to_string(8 * nullFlags_->length) + " bits, the fields need " +
           std::to_string(nextBit);
  }
  return std::nullopt;
}

std::size_t WideTable::Stride(std::uint64_t fileSize) const {
  // A header that counts the record short of its fields, in a file that
  // holds whole records of the fields' size (and perhaps the end byte):
  // the fields' size is the record's.
  const std::size_t fieldsSize = fields_.empty() && !nullFlags_ ? 0 : FieldsEnd();
  if (fieldsSize > header_.RecordLength && fileSize > header_.HeaderLength) {
    const std::uint64_t body = fileSize - header_.HeaderLength;
    if (body % fieldsSize == 0 || body % fieldsSize == 1) return fieldsSize;
  }
  return header_.RecordLength;
}

std::size_t WideTable::FieldsEnd() const {
  std::size_t end = kRecordFlagSize;
  for (const auto& f : fields_) end = std::max(end, f.offset + f.length);
  if (nullFlags_) end = std::max(end, nullFlags_->offset + nullFlags_->length);
  return end;
}

bool WideTable::HasMemoFields() const {
  return std::any_of(fields_.begin(), fields_.end(),
                     [this](const WideField& f) { return IsMemoField(f, Family()); });
}

std::string_view WideTable::NullFlags(std::string_view record) const {
  if (!nullFlags_ || nullFlags_->offset + nullFlags_->length > record.size()) return {};
  return record.substr(nullFlags_->offset, nullFlags_->length);
}

std::optional<TypedValue> WideTable::Value(const WideField& field, std::string_view record,
                                           std::string& problem) const {
  return DecodeField(field, Family(), record, NullFlags(record), problem);
}

}  // namespace dbf
