// The on-disk layout of a DBF file: named offsets, sizes and markers, the
// type-letter table, the limits and the engine's result codes. Shared by
// the reader and the writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dbf/field_type.h"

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
using HeaderImage = std::array<std::uint8_t, kHeaderSize>;

// Descriptor: name(11, NUL-filled) type(1) address(4) length(1) decimals(1) reserved(14).
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kDescriptorNameBytes = 10;  // byte 10 is never read
constexpr std::size_t kDescriptorType = 11;
constexpr std::size_t kDescriptorLength = 16;
constexpr std::size_t kDescriptorDecimals = 17;
using DescriptorImage = std::array<std::uint8_t, kDescriptorSize>;

constexpr std::uint8_t kHeaderTerminator = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint8_t kDeletedFlag = '*';
constexpr std::uint8_t kLiveFlag = ' ';

constexpr std::uint8_t kMinVersion = 3;
constexpr std::uint8_t kMaxVersion = 245;
constexpr std::int64_t kMaxRecords = 1000000000;
constexpr std::uint16_t kMaxRecordLength = 4000;
constexpr std::uint16_t kMaxFields = 128;

// Result codes of the reader and the writer: 0, the fixed failures below,
// or a positive operating-system error number.
enum ResultCode : std::int32_t {
  kOk = 0,
  kIncorrectFile = -1,   // "Incorrect DBF file"
  kOutOfRange = -2,      // "Access out of range"
  kWrongField = -3,      // "Wrong field definition"
  kInvalidValue = -4,    // "Invalid value"
  kFileNotOpen = -5,     // "File not open"
};

// The text of a result code: the fixed message, or "Error code: <n>".
std::string ErrorMessage(std::int32_t code);

// The type letter as read and the type it maps to ("N" depends on decimals).
TFieldType FieldTypeFromLetter(std::uint8_t letter, std::uint8_t decimals);
// The letter written back for a type ("F" for every float).
char LetterForFieldType(TFieldType type);

}  // namespace dbf
