/*
 * Holds the rules that decide whether a field or a file's sizes are acceptable, and the texts for
 * the result codes. One table drives the field side: letters become types through it, types become
 * letters again, and CheckFieldRules takes its limits from the same row. A type without a row
 * therefore has no letter and is refused. The functions keep no state and report refusals by
 * return value.
 */
#include "dbf/dbf_format.h"

#include <algorithm>
#include <iterator>

namespace dbf {
namespace {

// One row per field type a DBF file can hold: the letter written back and
// the lengths and decimal counts the type allows.
struct FieldTypeRule {
  TFieldType type;
  char letter;
  std::uint8_t minLength, maxLength;
  std::uint8_t maxDecimals;
  bool decimalsUpToLengthPlus2;  // floats: Decimals <= Length + 2 (plus, not minus)
};

// Each type has one row, so RuleForType is unambiguous. The 'N' row serves integers only: an 'N'
// field with 2 decimals is read as ftFloat and written back as 'F'.
constexpr FieldTypeRule kFieldTypeRules[] = {
    {TFieldType::ftString, 'C', 0, 254, 0, false}, {TFieldType::ftInteger, 'N', 0, 30, 0, false},
    {TFieldType::ftFloat, 'F', 0, 30, 15, true},   {TFieldType::ftDate, 'D', 8, 8, 0, false},
    {TFieldType::ftBoolean, 'L', 1, 1, 0, false},  {TFieldType::ftMemo, 'M', 10, 10, 0, false},
    {TFieldType::ftBlob, 'B', 10, 10, 0, false},   {TFieldType::ftDBaseOle, 'O', 10, 10, 0, false},
};

const FieldTypeRule* RuleForType(TFieldType type) {
  const auto it = std::find_if(std::begin(kFieldTypeRules), std::end(kFieldTypeRules),
                               [type](const FieldTypeRule& r) { return r.type == type; });
  return it == std::end(kFieldTypeRules) ? nullptr : it;
}

struct ErrorText {
  std::int32_t code;
  const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {kOk, "OK"},
    {kIncorrectFile, "Incorrect DBF file"},
    {kOutOfRange, "Access out of range"},
    {kWrongField, "Wrong field definition"},
    {kInvalidValue, "Invalid value"},
    {kFileNotOpen, "File not open"},
};

constexpr std::uint8_t kForbiddenLength = 255;  // refused whatever the type

}  // namespace

std::string ErrorMessage(std::int32_t code) {
  for (const auto& e : kErrorTexts) {
    if (e.code == code) return e.text;
  }
  return "Error code: " + std::to_string(code);
}

TFieldType FieldTypeFromLetter(std::uint8_t letter, std::uint8_t decimals) {
  // "N" is the one letter whose type depends on the decimal count.
  if (letter == 'N') return decimals > 0 ? TFieldType::ftFloat : TFieldType::ftInteger;
  for (const auto& r : kFieldTypeRules) {
    if (static_cast<std::uint8_t>(r.letter) == letter) return r.type;
  }
  // CheckFieldRules finds no row for this type and answers kWrongField, unless the length is 255.
  return TFieldType::ftUnknown;
}

char LetterForFieldType(TFieldType type) {
  const FieldTypeRule* rule = RuleForType(type);
  return rule ? rule->letter : '\0';
}

std::int32_t CheckFieldRules(TFieldType type, std::uint8_t length, std::uint8_t decimals) {
  if (length == kForbiddenLength) return kOutOfRange;
  const FieldTypeRule* rule = RuleForType(type);
  if (!rule) return kWrongField;
  if (length < rule->minLength || length > rule->maxLength) return kOutOfRange;
  if (decimals > rule->maxDecimals) return kOutOfRange;
  // The sum is computed as int and cannot wrap. A length of 3 allows 5 decimals; from 13 up the
  // limit of 15 tested above decides.
  if (rule->decimalsUpToLengthPlus2 && decimals > length + 2) return kOutOfRange;
  return kOk;
}

std::int32_t CheckLimits(std::uint16_t headerLength, std::int32_t numRecords,
                         std::uint16_t recordLength, std::uint16_t numFields,
                         std::uint64_t fileSize) {
  const std::int64_t promised =
      std::int64_t{headerLength} + std::int64_t{numRecords} * std::int64_t{recordLength};
  // A negative total must not reach the unsigned cast, where it would look huge. A header of 65
  // and 10 records of 20 promise 265 bytes: a file of 265 passes, without room for an end byte,
  // and one of 264 fails.
  if (promised > 0 && static_cast<std::uint64_t>(promised) > fileSize) return kIncorrectFile;
  if (numRecords > kMaxRecords) return kOutOfRange;
  if (recordLength > kMaxRecordLength) return kOutOfRange;
  if (numFields > kMaxFields) return kOutOfRange;
  return kOk;
}

std::uint16_t NumFieldsForHeaderLength(std::uint16_t headerLength) {
  // C++ division truncates toward zero, as the count is defined.
  const int count = (static_cast<int>(headerLength) - 1) / static_cast<int>(kDescriptorSize) - 1;
  // Lengths 129 to 160 all give 3, so extra header bytes short of a whole descriptor don't count.
  // The arithmetic is signed so that 0 gives -1 here, which the cast turns into 65535.
  return static_cast<std::uint16_t>(count);
}

std::uint8_t EncodeYear(int year) {
  // 1999 gives 99, 2000 gives 100 and 2001 gives 1, the same byte as 1901.
  return static_cast<std::uint8_t>(year <= 2000 ? year - 1900 : year - 2000);
}

}  // namespace dbf
