// Field types of a DBF field, with the numeric values of the dataset
// field-type enumeration (ftUnknown = 0 .. ftCursor = 22). A DBF file uses
// eight of them.
#pragma once

#include <cstdint>
#include <string_view>

namespace dbf {

enum class TFieldType : std::uint8_t {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftParadoxOle = 19,
  ftDBaseOle = 20,
  ftTypedBinary = 21,
  ftCursor = 22,
};

// "ftString", "ftFloat", ... for tools and messages.
std::string_view FieldTypeName(TFieldType type);

}  // namespace dbf
