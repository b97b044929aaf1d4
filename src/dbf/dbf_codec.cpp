/*
 * Turns the header and field descriptors of a DBF file into values and back, and works out how
 * many records the bytes after them hold. On the way in, a descriptor's bytes become a
 * FieldDescriptor, then a TDBFField with a type and an offset, and join the list only if the field
 * rules accept them; a save goes the opposite way. The functions keep no state between calls, so
 * each result depends on the arguments alone. Decoding itself refuses nothing: the checks are
 * separate calls that return a code.
 */
#include "dbf/dbf_codec.h"

#include <algorithm>

namespace dbf {

DbfHeader DecodeHeader(const HeaderImage& image) {
  DbfHeader h;
  h.Version = image[kHeaderVersion];
  h.Year = image[kHeaderYear];
  h.Month = image[kHeaderMonth];
  h.Day = image[kHeaderDay];
  // The count is stored as 32 bits and held signed, so a stored value with the top bit set comes
  // out negative here.
  h.NumRecords = static_cast<std::int32_t>(DecodeFixed32(&image[kHeaderNumRecords]));
  h.HeaderLength = DecodeFixed16(&image[kHeaderHeaderLength]);
  h.RecordLength = DecodeFixed16(&image[kHeaderRecordLength]);
  return h;
}

void EncodeHeader(const DbfHeader& header, HeaderImage& image) {
  image[kHeaderVersion] = header.Version;
  image[kHeaderYear] = header.Year;
  image[kHeaderMonth] = header.Month;
  image[kHeaderDay] = header.Day;
  EncodeFixed32(&image[kHeaderNumRecords], static_cast<std::uint32_t>(header.NumRecords));
  EncodeFixed16(&image[kHeaderHeaderLength], header.HeaderLength);
  EncodeFixed16(&image[kHeaderRecordLength], header.RecordLength);
}

HeaderImage EncodeHeader(const DbfHeader& header) {
  // Starting from zeros makes the bytes that the other overload leaves alone zero as well.
  HeaderImage image{};
  EncodeHeader(header, image);
  return image;
}

bool VersionAccepted(std::uint8_t version) {
  return VersionOf(version).has_value();  // the one version gate of both readings
}

std::int32_t CheckHeader(const DbfHeader& header, std::uint64_t fileSize) {
  if (!VersionAccepted(header.Version)) return kIncorrectFile;
  return CheckLimits(header.HeaderLength, header.NumRecords, header.RecordLength,
                     header.NumFields(), fileSize);
}

FieldDescriptor DecodeDescriptor(const std::uint8_t* p, DbfFamily family) {
  const bool dbase7 = family == DbfFamily::kDbase7;
  const std::size_t nameBytes = dbase7 ? kDbase7DescriptorNameBytes : kDescriptorNameBytes;
  FieldDescriptor d;
  // The scan is bounded because a name that fills its whole area has no NUL after it.
  std::size_t nameLength = 0;
  while (nameLength < nameBytes && p[nameLength] != 0) ++nameLength;
  d.Name.assign(reinterpret_cast<const char*>(p), nameLength);
  d.Letter = p[dbase7 ? kDbase7DescriptorType : kDescriptorType];
  d.Length = p[dbase7 ? kDbase7DescriptorLength : kDescriptorLength];
  d.Decimals = p[dbase7 ? kDbase7DescriptorDecimals : kDescriptorDecimals];
  // For the other families Flags keeps its default of 0, whatever that byte holds.
  if (family == DbfFamily::kVisualFoxPro) d.Flags = p[kDescriptorFlags];
  return d;
}

FieldDescriptor DecodeDescriptor(const DescriptorImage& image) {
  return DecodeDescriptor(image.data(), DbfFamily::kDbase);
}

DescriptorImage EncodeDescriptor(const FieldDescriptor& descriptor) {
  DescriptorImage image{};
  // The name may reach into byte 10, never into the type letter.
  const std::size_t nameLength = std::min(descriptor.Name.size(), kDescriptorType);
  std::copy_n(descriptor.Name.data(), nameLength, reinterpret_cast<char*>(image.data()));
  image[kDescriptorType] = descriptor.Letter;
  image[kDescriptorLength] = descriptor.Length;
  image[kDescriptorDecimals] = descriptor.Decimals;
  return image;
}

TDBFField FieldOfDescriptor(const FieldDescriptor& descriptor, std::uint32_t offset) {
  TDBFField field;
  field.Name = descriptor.Name;
  field.Length = descriptor.Length;
  field.Decimals = descriptor.Decimals;
  field.FieldType = FieldTypeFromLetter(descriptor.Letter, descriptor.Decimals);
  field.Offset = offset;
  field.Letter = descriptor.Letter;
  field.Flags = descriptor.Flags;
  return field;
}

FieldDescriptor DescriptorOfField(const TDBFField& field) {
  FieldDescriptor d;
  // Cut to the ten bytes DecodeDescriptor reads back, although EncodeDescriptor would take an
  // eleventh.
  d.Name = field.Name.substr(0, kDescriptorNameBytes);
  d.Letter = static_cast<std::uint8_t>(LetterForFieldType(field.FieldType));
  d.Length = field.Length;
  d.Decimals = field.Decimals;
  return d;
}

std::int32_t AppendCheckedField(const DescriptorImage& image, TDBFFieldList& fields) {
  // The record size so far is the new field's offset, so it is taken before the field is added:
  // after fields of 10 and 5 bytes it is 1 + 10 + 5 = 16.
  const auto offset = static_cast<std::uint32_t>(RecordSizeOf(fields));
  TDBFField field = FieldOfDescriptor(DecodeDescriptor(image), offset);
  if (const std::int32_t rc = CheckFieldRules(field.FieldType, field.Length, field.Decimals);
      rc != kOk) {
    return rc;
  }
  fields.push_back(std::move(field));
  return kOk;
}

DbfHeader HeaderForFields(const std::vector<FieldDescriptor>& fields, std::int32_t numRecords) {
  DbfHeader h;
  h.NumRecords = numRecords;
  h.HeaderLength = static_cast<std::uint16_t>(HeaderLengthForFields(fields.size()));
  h.RecordLength = static_cast<std::uint16_t>(RecordSizeOf(fields));
  return h;
}

std::string EncodeHeaderArea(const DbfHeader& header, const std::vector<FieldDescriptor>& fields) {
  const HeaderImage image = EncodeHeader(header);
  std::string out(image.begin(), image.end());
  for (const FieldDescriptor& field : fields) {
    const DescriptorImage d = EncodeDescriptor(field);
    out.append(d.begin(), d.end());
  }
  out += static_cast<char>(kHeaderTerminator);
  // Two fields give 32 + 64 + 1 = 97 bytes: a HeaderLength of 129 adds 32 NULs, one of 96 cuts off
  // the terminator, and one of 0 still leaves 32 bytes.
  out.resize(std::max<std::size_t>(header.HeaderLength, kHeaderSize), '\0');
  return out;
}

std::uint64_t RecordCapacity(std::uint64_t firstRecord, std::size_t recordLength,
                             std::uint64_t fileSize) {
  // Besides the division by zero, this keeps the unsigned subtraction below from wrapping round to
  // a huge capacity.
  if (recordLength == 0 || firstRecord >= fileSize) return 0;
  return (fileSize - firstRecord) / recordLength;
}

// Goes by the room in the file and not by NumRecords, so a small stated count does not let an
// oversized file through.
std::int32_t CheckRecordCapacity(const DbfHeader& header, std::uint64_t fileSize) {
  return RecordCapacity(header.HeaderLength, header.RecordLength, fileSize) > kMaxLoadedRecords
             ? kOutOfRange
             : kOk;
}

std::size_t CountRecords(std::string_view bytes, std::size_t recordLength,
                         std::uint32_t statedRecords) {
  if (recordLength == 0) return 0;
  // Rounds down, so a partial record at the end is not counted: 45 bytes in records of 10 give 4.
  std::size_t count = bytes.size() / recordLength;
  // From the header's count on, a record whose flag is the end byte ends them.
  for (std::size_t i = statedRecords; i < count; ++i) {
    // With 4 whole records and 2 stated, an end byte at the start of index 2 gives 2, while one at
    // index 1 is not looked at. A stated count of 4 or more skips the loop.
    if (static_cast<std::uint8_t>(bytes[i * recordLength]) == kEndOfFile) return i;
  }
  // Every whole record but the last has a byte after it; only the last can
  // be the end byte with nothing following.
  if (count > 0) {
    // With one-byte records and three bytes, the last being the end byte, one byte is left at
    // offset 2 and the count drops to 2. With records of 10 and 21 bytes, 11 are left at offset
    // 10, so both records stay.
    const std::size_t last = (count - 1) * recordLength;
    if (!RecordStartsAt(static_cast<std::uint8_t>(bytes[last]), bytes.size() - last,
                        recordLength)) {
      --count;
    }
  }
  return count;
}

}  // namespace dbf
