/*
 * Turns result codes into text, checks a header against the engine's limits, and converts the
 * field count and the year byte. ReadFailureMessage builds on ErrorMessage, which searches one
 * table. The functions share no state beyond that constant table.
 */
#include "dbf/dbf_format.h"

#include <cstring>

namespace dbf {
namespace {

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

}  // namespace

std::string ErrorMessage(std::int32_t code) {
  for (const auto& e : kErrorTexts) {
    if (e.code == code) return e.text;
  }
  return "Error code: " + std::to_string(code);
}

std::string ReadFailureMessage(std::int32_t code, const std::string& part) {
  // Only positive codes are system error numbers, so strerror is never asked about kOk or the
  // fixed failures.
  if (code <= 0) return ErrorMessage(code);
  return std::string(std::strerror(code)) + " reading " + part + " (" + ErrorMessage(code) + ")";
}

std::int32_t CheckLimits(std::uint16_t headerLength, std::int32_t numRecords,
                         std::uint16_t recordLength, std::uint16_t numFields,
                         std::uint64_t fileSize) {
  const std::int64_t promised =
      std::int64_t{headerLength} + std::int64_t{numRecords} * std::int64_t{recordLength};
  // The sign is tested before the cast: a negative record count can bring the sum below zero,
  // which as unsigned would exceed any real file size.
  if (promised > 0 && static_cast<std::uint64_t>(promised) > fileSize) return kIncorrectFile;
  if (numRecords > kMaxRecords) return kOutOfRange;
  if (recordLength > kMaxRecordLength) return kOutOfRange;
  if (numFields > kMaxFields) return kOutOfRange;
  return kOk;
}

// 97 gives 96 / 32 - 1 = 2; a remainder shorter than a descriptor is dropped, so 128 gives 2 too.
std::uint16_t NumFieldsForHeaderLength(std::uint16_t headerLength) {
  // C++ division truncates toward zero, as the count is defined.
  const int count = (static_cast<int>(headerLength) - 1) / static_cast<int>(kDescriptorSize) - 1;
  return static_cast<std::uint16_t>(count);
}

int DecodeYear(std::uint8_t year) {
  return year <= 50 ? 2000 + year : 1900 + year;
}

std::uint8_t EncodeYear(int year) {
  // Years 1951 to 2050 come back unchanged through DecodeYear.
  return static_cast<std::uint8_t>(year <= 2000 ? year - 1900 : year - 2000);
}

}  // namespace dbf
