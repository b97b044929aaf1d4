// The on-disk layout of a DBF file: named offsets, sizes and markers of
// every variant either reading knows (dBASE III to 7, FoxPro, Visual
// FoxPro), the limits and the engine's result codes. Shared by the reader,
// the writer and both readings (layout_reader.h). The type letters are
// type_letters.h's, the variants dbf_variants.h's; docs/dbf-format.md shows
// the whole layout as tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dbf/field_type.h"
#include "dbf/type_letters.h"  // the type letters and their rules, part of the format

namespace dbf {

// Header: version(1) year(1) month(1) day(1) records(4) header length(2)
// record length(2) reserved(20).
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kHeaderVersion = 0;
constexpr std::size_t kHeaderYear = 1;
constexpr std::size_t kHeaderMonth = 2;
constexpr std::size_t kHeaderDay = 3;
constexpr std::size_t kHeaderNumRecords = 4;
constexpr std::size_t kHeaderHeaderLength = 8;
constexpr std::size_t kHeaderRecordLength = 10;
// Reserved bytes some writers use: the language driver (code page) that
// wrote the texts.
constexpr std::size_t kHeaderLanguageDriver = 29;
using HeaderImage = std::array<std::uint8_t, kHeaderSize>;

// Descriptor: name(11, NUL-filled) type(1) address(4) length(1) decimals(1) reserved(14).
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kDescriptorNameBytes = 10;  // byte 10 is never read
constexpr std::size_t kDescriptorType = 11;
constexpr std::size_t kDescriptorLength = 16;
constexpr std::size_t kDescriptorDecimals = 17;
// Visual FoxPro: descriptor byte 18 holds the field's flags.
constexpr std::size_t kDescriptorFlags = 18;
constexpr std::uint8_t kFieldSystem = 0x01;    // hidden (_NullFlags)
constexpr std::uint8_t kFieldNullable = 0x02;  // has a null bit
using DescriptorImage = std::array<std::uint8_t, kDescriptorSize>;

// dBASE 7 header: the common 32 bytes, language driver name(32, NUL-filled,
// as the Borland Database Engine writes it: "DB852HDC"), reserved(4).
constexpr std::size_t kDbase7HeaderSize = 68;
constexpr std::size_t kDbase7LanguageDriverName = 32;
constexpr std::size_t kDbase7LanguageDriverNameBytes = 32;
// dBASE 7 descriptor: name(32, NUL-filled) type(1) length(1) decimals(1)
// reserved(2) index flag(1) reserved(2) next autoincrement value(4) reserved(4).
constexpr std::size_t kDbase7DescriptorSize = 48;
constexpr std::size_t kDbase7DescriptorNameBytes = 32;
constexpr std::size_t kDbase7DescriptorType = 32;
constexpr std::size_t kDbase7DescriptorLength = 33;
constexpr std::size_t kDbase7DescriptorDecimals = 34;

// Visual FoxPro: after the terminator, the path of the database the table
// belongs to; the header length counts it.
constexpr std::size_t kVisualFoxProBacklinkSize = 263;
// Visual FoxPro's hidden field of the null and varying-length bits.
constexpr char kNullFlagsLetter = '0';

constexpr std::uint8_t kHeaderTerminator = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint8_t kDeletedFlag = '*';
constexpr std::uint8_t kLiveFlag = ' ';
constexpr std::size_t kRecordFlagSize = 1;  // the deletion flag in front of every record

// The version byte of dBASE II, whose layout is another (neither reading takes it).
constexpr std::uint8_t kDbase2Version = 0x02;
constexpr std::uint8_t kMinVersion = 3;
constexpr std::uint8_t kMaxVersion = 245;
constexpr std::int64_t kMaxRecords = 1000000000;
constexpr std::uint16_t kMaxRecordLength = 4000;
constexpr std::uint16_t kMaxFields = 128;
// Records are numbered, and their ids made, in 32 bits.
constexpr std::uint64_t kMaxLoadedRecords = 0x7FFFFFFF;

// Memo files (.dbt, .fpt), which the wide reading reads (wide/memo_file.h).
// Memo file header: 512 bytes at offset 0.
constexpr std::uint64_t kMemoHeaderSize = 512;
constexpr std::uint64_t kDbase3MemoBlockSize = 512;
constexpr std::size_t kDbase4MemoBlockSizeOffset = 20;  // 2 bytes, little-endian
constexpr std::size_t kFoxProMemoBlockSizeOffset = 6;   // 2 bytes, big-endian
// dBASE IV memo block header: marker(4) = FF FF 08 00, length(4) counting the header.
constexpr std::uint64_t kDbase4MemoBlockHeaderSize = 8;
constexpr std::uint8_t kDbase4MemoMarker[] = {0xFF, 0xFF, 0x08, 0x00};
// FoxPro memo block header: type(4) length(4), both big-endian.
constexpr std::uint64_t kFoxProMemoBlockHeaderSize = 8;
constexpr std::uint32_t kFoxProTextMemo = 1;
constexpr std::uint8_t kDbase3MemoEnd = 0x1A;  // twice ends a dBASE III memo

// Result codes of the reader and the writer: 0, the fixed failures below,
// or a positive operating-system error number.
enum ResultCode : std::int32_t {
  kOk = 0,
  kIncorrectFile = -1,  // "Incorrect DBF file"
  kOutOfRange = -2,     // "Access out of range"
  kWrongField = -3,     // "Wrong field definition"
  kInvalidValue = -4,   // "Invalid value"
  kFileNotOpen = -5,    // "File not open"
};

// The text of a result code: the fixed message, or "Error code: <n>".
std::string ErrorMessage(std::int32_t code);
// The text of a load's result code: for an error number, what the system
// calls it, the part of the file being read and the code ("Input/output
// error reading the records (Error code: 5)"); ErrorMessage otherwise.
std::string ReadFailureMessage(std::int32_t code, const std::string& part);

// The limits of a file, tested in this order, the first failure deciding:
// the records the header promises must fit in the file (kIncorrectFile),
// then the record count, the record length and the field count
// (kOutOfRange). The size test is computed in 64 bits, so no product wraps;
// a negative record count passes it and the count test.
std::int32_t CheckLimits(std::uint16_t headerLength, std::int32_t numRecords,
                         std::uint16_t recordLength, std::uint16_t numFields,
                         std::uint64_t fileSize);

// The number of descriptors a header length announces:
// (headerLength - 1) div 32 - 1, truncating toward zero, as an unsigned
// 16-bit number (so 0..32 give 65535, which the field-count limit refuses).
std::uint16_t NumFieldsForHeaderLength(std::uint16_t headerLength);
// The header length of a file with `numFields` descriptors and no extra
// header bytes: the header, the descriptors and the terminator.
constexpr std::size_t HeaderLengthForFields(std::size_t numFields) {
  return kHeaderSize + numFields * kDescriptorSize + 1;
}

// The year byte a save writes: year - 1900 up to 2000 (2000 is 100), year -
// 2000 after it, kept to its low eight bits.
std::uint8_t EncodeYear(int year);
// The year a stored year byte means: 0..50 are 2000..2050, 51..255 are
// 1951..2155 (so the 103 most writers store for 2003, and the 3 a save here
// writes for it, both read as 2003).
int DecodeYear(std::uint8_t year);

// Numbers in the file, read and written byte by byte: the header's and the
// descriptors' are little-endian; some field types and the FoxPro memo file
// store theirs big-endian.
inline std::uint16_t DecodeFixed16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t DecodeFixed32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t DecodeFixed64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(DecodeFixed32(p)) |
         (static_cast<std::uint64_t>(DecodeFixed32(p + 4)) << 32);
}
inline std::uint16_t DecodeBig16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t DecodeBig32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
inline std::uint64_t DecodeBig64(const std::uint8_t* p) {
  return (static_cast<std::uint64_t>(DecodeBig32(p)) << 32) | DecodeBig32(p + 4);
}
inline void EncodeFixed16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void EncodeFixed32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace dbf
