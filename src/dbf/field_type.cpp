/*
 * Turns a field type into its name by direct table lookup, so the table's order must follow the
 * enumeration's.
 */
#include "dbf/field_type.h"

#include <array>

namespace dbf {
namespace {

// Indexed by the enumeration's value.
constexpr std::array<std::string_view, 23> kFieldTypeNames = {
    "ftUnknown", "ftString",     "ftSmallint", "ftInteger",     "ftWord",   "ftBoolean",
    "ftFloat",   "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",   "ftDateTime",
    "ftBytes",   "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",   "ftGraphic",
    "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",
};

}  // namespace

std::string_view FieldTypeName(TFieldType type) {
  const auto index = static_cast<std::size_t>(type);
  // A value past the table, such as 23 cast to the type, gives the same name as 0.
  return index < kFieldTypeNames.size() ? kFieldTypeNames[index] : "ftUnknown";
}

}  // namespace dbf
