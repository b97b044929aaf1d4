// The header area of a DBF file in named values: the 32-byte header and the
// 32-byte field descriptors decoded from their images and encoded back, the
// sizes that follow from a field list, and the rule that says where the
// records end. Everything that reads or builds DBF bytes goes through here:
// the engine's load and save, the record stream, the sample-archive
// generator and the tests' fixtures. The byte positions themselves are
// dbf_format.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf_format.h"
#include "dbf/dbf_variants.h"
#include "dbf/field_type.h"

namespace dbf {

// The header's values as stored.
struct DbfHeader {
  std::uint8_t Version = 0x03;                // dBASE III without a memo file
  std::uint8_t Year = 0, Month = 0, Day = 0;  // last update, bytes as stored
  std::int32_t NumRecords = 0;
  std::uint16_t HeaderLength = 0;
  std::uint16_t RecordLength = 0;

  // The number of descriptors the header length announces.
  std::uint16_t NumFields() const { return NumFieldsForHeaderLength(HeaderLength); }
};

DbfHeader DecodeHeader(const HeaderImage& image);
// Writes the header's values into `image`; the reserved bytes stay as they are.
void EncodeHeader(const DbfHeader& header, HeaderImage& image);
HeaderImage EncodeHeader(const DbfHeader& header);

// The checks a load makes of a header, in its order, the first failure
// deciding: the version byte (kIncorrectFile), then CheckLimits against the
// size of the file.
bool VersionAccepted(std::uint8_t version);
std::int32_t CheckHeader(const DbfHeader& header, std::uint64_t fileSize);

// One field's description, made from a field descriptor: the one field
// record of both readings (layout_reader.h). The archive reading gives each
// field its FieldType; the wide reading also keeps the letter as stored,
// the Visual FoxPro flags and the field's bits of _NullFlags.
struct TDBFField {
  std::string Name;  // the descriptor's name bytes up to the first NUL
  // The archive reading's type of the letter (type_letters.h); ftUnknown
  // for a letter it does not read.
  TFieldType FieldType = TFieldType::ftUnknown;
  // Up to 255 in the archive reading; the wide reading takes the high byte
  // of a long text field's length from its decimal count (FoxPro, Clipper).
  std::uint16_t Length = 0;
  std::uint8_t Decimals = 0;
  std::uint32_t Offset = 0;  // 1 for the first field
  std::uint8_t Letter = 0;   // the type letter as stored
  std::uint8_t Flags = 0;    // Visual FoxPro: kFieldSystem, kFieldNullable, ...
  int NullBit = -1;          // bit of _NullFlags set when the value is null
  int VarLengthBit = -1;     // bit of _NullFlags set when a V or Q value is short
};

using TDBFFieldList = std::vector<TDBFField>;

// A descriptor's values as stored, before the type letter is given a
// meaning (so that a fixture can also write a letter no DBF file may hold).
struct FieldDescriptor {
  // Decoded: bytes 0..9 up to the first NUL (byte 10 is never read).
  // Encoded: the bytes as given, NUL-filled; up to 11 are written, so that
  // a name can fill byte 10 as well.
  std::string Name;
  std::uint8_t Letter = 'C';
  std::uint8_t Length = 0;
  std::uint8_t Decimals = 0;
  std::uint8_t Flags = 0;  // Visual FoxPro only; never encoded
};

// The one descriptor decoder: the DescriptorSizeOf(family) bytes at `p`
// (32, or dBASE 7's 48 with a name of up to 32 bytes).
FieldDescriptor DecodeDescriptor(const std::uint8_t* p, DbfFamily family);
// A 32-byte descriptor of the dBASE family.
FieldDescriptor DecodeDescriptor(const DescriptorImage& image);
// All zero but the name, the letter, the length and the decimals.
DescriptorImage EncodeDescriptor(const FieldDescriptor& descriptor);

// The field a descriptor gives, its first byte at `offset` of a record; and
// the descriptor a save writes for a field (its name cut to ten bytes, the
// letter of its type).
TDBFField FieldOfDescriptor(const FieldDescriptor& descriptor, std::uint32_t offset);
FieldDescriptor DescriptorOfField(const TDBFField& field);

// A decoded descriptor checked by the field rules (CheckFieldRules): kOk and
// the field appended to `fields`, its offset following the fields already
// there; or the rule's code and `fields` unchanged.
std::int32_t AppendCheckedField(const DescriptorImage& image, TDBFFieldList& fields);

// The size of one record: the deletion flag and every field's bytes, that
// is 1 + the sum of the field lengths. For any list of fields or
// descriptors (anything with a Length).
template <typename Fields>
std::size_t RecordSizeOf(const Fields& fields) {
  std::size_t size = kRecordFlagSize;
  for (const auto& field : fields) size += field.Length;
  return size;
}

// A header that agrees with `fields` and `numRecords`: version 3, no date,
// the header length of these descriptors and their record size.
DbfHeader HeaderForFields(const std::vector<FieldDescriptor>& fields, std::int32_t numRecords);

// The bytes in front of the first record: the header, the descriptors and
// the terminator, then cut or NUL-filled to the header's HeaderLength
// (never shorter than the 32 header bytes).
std::string EncodeHeaderArea(const DbfHeader& header, const std::vector<FieldDescriptor>& fields);

// Where the records end. A record starts at a record boundary when a whole
// one remains of the file, `bytesLeft` counting from its first byte to the
// end of what the file held at its open: every record that some byte
// follows is read whatever its flag byte, so an end-of-file byte written
// where a flag belongs does not cut the table short. The end byte ends the
// records only where fewer than a record's bytes follow it: a last record
// counts also when a writer left out the end byte, and a file's closing end
// byte is no record even where records are one byte long (no fields).
inline bool RecordStartsAt(std::uint8_t firstByte, std::uint64_t bytesLeft,
                           std::size_t recordLength) {
  return recordLength != 0 &&
         (bytesLeft > recordLength || (bytesLeft == recordLength && firstByte != kEndOfFile));
}
// The same, for the record numbered `index` (from 0) of a file whose header
// counts `statedRecords`: at or after the count, an end-of-file byte in the
// flag's place ends the records whatever follows it (a table packed in
// place keeps its old records after the end byte); before the count, it
// stays a record's flag. Records past the count with a real flag are read.
inline bool RecordStartsAt(std::uint8_t firstByte, std::uint64_t bytesLeft,
                           std::size_t recordLength, std::uint64_t index,
                           std::uint32_t statedRecords) {
  if (firstByte == kEndOfFile && index >= statedRecords) return false;
  return RecordStartsAt(firstByte, bytesLeft, recordLength);
}
// How many records of `recordLength` bytes a file of `fileSize` bytes has
// room for from offset `firstRecord`; the records are one fewer where the
// last whole one begins with the end byte and nothing follows it.
std::uint64_t RecordCapacity(std::uint64_t firstRecord, std::size_t recordLength,
                             std::uint64_t fileSize);
// kOutOfRange for a file with room for more records than a table can
// number (kMaxLoadedRecords), whether or not an end byte would make them
// one fewer; else kOk. Tested before any record is read, so a huge file is
// refused at once.
std::int32_t CheckRecordCapacity(const DbfHeader& header, std::uint64_t fileSize);

// The records in `bytes`, which run from the first record to the end of the
// file, by that rule, of a file whose header counts `statedRecords`.
std::size_t CountRecords(std::string_view bytes, std::size_t recordLength,
                         std::uint32_t statedRecords);

}  // namespace dbf
