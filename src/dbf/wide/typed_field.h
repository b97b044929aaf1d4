// The values of DBF fields as the wide reading decodes them from a field's
// bytes into typed values, for the command-line tool; one decoder per
// WideDecoder of the type-letter table (type_letters.h), where the letters,
// their families and lengths are. The browser's engine does not use this:
// it keeps its own eight types and their texts (field_values.h).
//
//   decoder          bytes                                 value
//   text             text, blanks and NULs on the right    text
//   number text      a number as text                      number, as stored
//   date             YYYYMMDD; blanks or zeros: null       date
//   logical          T t Y y / F f N n; ? blank: null      boolean
//   memo, OLE, blob  memo block: 10 digits, or 4 bytes LE  memo
//   double           double, little-endian                 number
//   sortable int     32 bits big-endian, sign bit flipped  number
//   integer          32 bits little-endian, signed         number
//   sortable double  double big-endian, order-preserving   number
//                    (sign bit flipped; negatives: all bits)
//   OLE or double    8 bytes: double big-endian, sign bit  number
//                    flipped (negatives too)
//                    10 bytes: OLE memo block              memo
//   currency         64 bits little-endian, 4 decimals     number
//   date-time        Julian day + milliseconds, 2 x 32 LE  date-time
//   timestamp        milliseconds from the day before      date-time
//                    1 Jan 1, double big-endian
//   varying          text / bytes; when the field's        text / bytes
//                    varying-length bit is set, the last
//                    byte holds the length
//   _NullFlags       the null and varying-length bits      never a column
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbf/dbf_codec.h"
#include "dbf/dbf_variants.h"
#include "dbf/type_letters.h"

namespace dbf {

// What a field holds once decoded.
enum class ValueKind : std::uint8_t {
  kNull,      // blank, or flagged null
  kText,      // text: the stored bytes, in the table's code page
  kNumber,    // text: a JSON number, exactly as stored
  kBoolean,   // text: "true" or "false"
  kDate,      // text: YYYY-MM-DD
  kDateTime,  // text: YYYY-MM-DDTHH:MM:SS, then .mmm when there are milliseconds
  kBytes,     // text: the stored bytes (varbinary)
  kMemo,      // memoBlock: the block in the memo file (0: no memo)
};

struct TypedValue {
  ValueKind kind = ValueKind::kNull;
  std::string text;
  std::uint64_t memoBlock = 0;
  MemoContent memoContent = MemoContent::kText;
};

// The field's value in `record` (the whole record, deletion flag first).
// `nullFlags` is the record's _NullFlags field, empty when the table has
// none. Nothing, with `problem` set ("invalid date '20011340'"), when the
// bytes are no value of the type.
std::optional<TypedValue> DecodeField(const TDBFField& field, DbfFamily family,
                                      std::string_view record, std::string_view nullFlags,
                                      std::string& problem);

// Whether bit `bit` of a _NullFlags field is set (bit 0 is the low bit of
// the first byte); false past its end.
bool NullFlagSet(std::string_view nullFlags, int bit);

}  // namespace dbf
