// The values of the field types beyond the browser's eight, as dBASE IV to
// 7, FoxPro and Visual FoxPro write them, decoded from a field's bytes into
// typed values for the command-line tool. The browser's engine does not use
// this: it keeps its own eight types and their texts (field_values.h).
//
//   letter  family          bytes                                 value
//   C       all             text, blanks and NULs on the right    text
//   N F     all             a number as text                      number, as stored
//   D       all             YYYYMMDD; blanks or zeros: null       date
//   L       all             T t Y y / F f N n; ? blank: null      boolean
//   M G P   all             memo block: 10 digits, or 4 bytes LE  memo
//   B       Visual FoxPro   double, little-endian                 number
//   B       others          memo block (binary)                   memo
//   I +     dBASE 7         32 bits big-endian, sign bit flipped  number
//   I +     others          32 bits little-endian, signed         number
//   O       dBASE 7         double big-endian, order-preserving   number
//                           (sign bit flipped; negatives: all bits)
//   O       others          8 bytes: double big-endian, sign bit  number
//                           flipped (negatives too)
//                           10 bytes: OLE memo block              memo
//   Y       all             64 bits little-endian, 4 decimals     number
//   T       all             Julian day + milliseconds, 2 x 32 LE  date-time
//   @       all             milliseconds from the day before      date-time
//                           1 Jan 1, double big-endian
//   V Q     Visual FoxPro   text / bytes; when the field's        text / bytes
//                           varying-length bit is set, the last
//                           byte holds the length
//   W       Visual FoxPro   blob: memo block (binary)             memo
//   0       Visual FoxPro   _NullFlags: the null and varying-     never a column
//                           length bits of the other fields
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dbf {

// The families of DBF files whose type letters read differently.
enum class DbfFamily : std::uint8_t { kDbase, kFoxPro, kVisualFoxPro, kDbase7 };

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

// What a memo field's block holds: text, or bytes shown as a placeholder.
enum class MemoContent : std::uint8_t { kText, kBlob, kOle };

struct TypedValue {
  ValueKind kind = ValueKind::kNull;
  std::string text;
  std::uint64_t memoBlock = 0;
  MemoContent memoContent = MemoContent::kText;
};

// One field as the wide reader lays it out.
struct WideField {
  std::string name;  // the bytes before the first NUL, in the table's code page
  char letter = 'C';
  std::uint16_t length = 0;
  std::uint8_t decimals = 0;
  std::size_t offset = 0;  // within the record; the first field's is 1
  std::uint8_t flags = 0;  // Visual FoxPro: kFieldSystem, kFieldNullable, ...
  int nullBit = -1;        // bit of _NullFlags set when the value is null
  int varLengthBit = -1;   // bit of _NullFlags set when a V or Q value is short
};

// Visual FoxPro descriptor byte 18.
constexpr std::uint8_t kFieldSystem = 0x01;    // hidden (_NullFlags)
constexpr std::uint8_t kFieldNullable = 0x02;  // has a null bit

// The rules of one type letter in one family: the lengths it may have (0:
// any) and whether it is a column at all. Nothing for a letter the family
// does not have.
struct WideType {
  char letter;
  std::uint8_t families;  // bits: 1 << DbfFamily
  std::uint16_t fixedLength;
  bool column;  // false for _NullFlags
};
std::optional<WideType> WideTypeFor(char letter, DbfFamily family);

// The field's value in `record` (the whole record, deletion flag first).
// `nullFlags` is the record's _NullFlags field, empty when the table has
// none. Nothing, with `problem` set ("invalid date '20011340'"), when the
// bytes are no value of the type.
std::optional<TypedValue> DecodeField(const WideField& field, DbfFamily family,
                                      std::string_view record, std::string_view nullFlags,
                                      std::string& problem);

// Whether the field's bytes point into the memo file (M, G, P, W; B outside
// Visual FoxPro; O of other than 8 bytes outside dBASE 7).
bool IsMemoField(const WideField& field, DbfFamily family);

// Whether bit `bit` of a _NullFlags field is set (bit 0 is the low bit of
// the first byte); false past its end.
bool NullFlagSet(std::string_view nullFlags, int bit);

}  // namespace dbf
