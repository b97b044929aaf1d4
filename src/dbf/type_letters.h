// The type letters of DBF fields: one table, a row per letter and the
// families it reads alike in, with a column for each reading. The browser's
// reading (the archive reading) knows eight letters: their field type and
// the lengths and decimal counts it allows. The tool's wider reading knows
// every letter of dBASE III to 7, FoxPro and Visual FoxPro: the one length
// a field of the letter must have, the decoder of its bytes
// (wide/typed_field.h) and what it keeps in a memo file.
//
//   letter  families        browser type        wide length  decoder        memo
//   C       all             ftString  0..254    any          text
//   N       all             ftInteger/ftFloat   any          number text
//   F       all             ftFloat   0..30     any          number text
//   D       all             ftDate    8         8            date
//   L       all             ftBoolean 1         1            logical
//   M       all             ftMemo    10        any          memo block     text
//   G P     all             -                   any          memo block     OLE / blob
//   B       Visual FoxPro   -                   8            double
//   B       others          ftBlob    10        any          memo block     blob
//   I +     dBASE 7         -                   4            sortable int
//   I +     others          -                   4            integer
//   O       dBASE 7         -                   8            sortable double
//   O       others          ftDBaseOle 10       any          OLE or double  OLE (not 8 bytes)
//   Y T @   all             -                   8            currency, date-time, timestamp
//   V Q W   Visual FoxPro   -                   any          varying text / bytes, blob
//   0       Visual FoxPro   -                   any          _NullFlags: never a column
#pragma once

#include <cstdint>

#include "dbf/dbf_variants.h"
#include "dbf/field_type.h"

namespace dbf {

// How the wider reading turns a field's bytes into a value (wide/typed_field.cpp).
enum class WideDecoder : std::uint8_t {
  kText,
  kNumberText,
  kDate,
  kLogical,
  kMemo,
  kOle,
  kBlob,
  kDouble,
  kInteger,
  kSortableInteger,
  kSortableDouble,
  kOleOrDouble,  // 8 bytes: a double; otherwise an OLE memo block
  kCurrency,
  kDateTime,
  kTimestamp,
  kVaryingText,
  kVaryingBytes,
  kNullFlags,  // no value: the _NullFlags field
};

// What a memo field's block holds: text, or bytes shown as a placeholder.
enum class MemoContent : std::uint8_t { kText, kBlob, kOle };

struct TypeLetter {
  char letter;
  std::uint8_t families;  // bits: 1 << DbfFamily
  // The archive reading: the field type (ftUnknown: a wrong field
  // definition) and the lengths and decimal counts it allows.
  TFieldType browserType;
  std::uint8_t minLength, maxLength;
  std::uint8_t maxDecimals;
  bool decimalsUpToLengthPlus2;  // floats: Decimals <= Length + 2 (plus, not minus)
  // The wide reading: the one length a field must have (0: any), the
  // decoder, and whether its bytes point into the memo file and at what.
  std::uint16_t wideLength;
  WideDecoder decoder;
  bool memo;
  MemoContent memoContent;
};

// The row of `letter` in `family`; nullptr for a letter the family does not have.
const TypeLetter* TypeLetterFor(std::uint8_t letter, DbfFamily family);

// The archive reading's type of a row's letter ("N" depends on decimals).
TFieldType BrowserTypeOf(const TypeLetter& row, std::uint8_t decimals);

// The archive reading. The type a letter maps to ("N" depends on decimals);
// letters match exactly (upper case only); any other byte gives ftUnknown.
TFieldType FieldTypeFromLetter(std::uint8_t letter, std::uint8_t decimals);
// The letter written back for a type ("F" for every float); '\0' for a type
// a DBF file cannot hold.
char LetterForFieldType(TFieldType type);
// The length and decimal rules of one field: kOk, kOutOfRange (a length of
// 255 whatever the type, or a length or decimal count the type does not
// allow) or kWrongField (a type a DBF file cannot hold). A length of 255 is
// tested before the type.
std::int32_t CheckFieldRules(TFieldType type, std::uint16_t length, std::uint8_t decimals);
// Whether a field of this type shows a placeholder ("(Memo)", "(BLOB)",
// "(OLE)") in the archive reading.
bool IsPlaceholderType(TFieldType type);

// The wide reading: whether a field's bytes point into the memo file (M, G,
// P, W; B outside Visual FoxPro; O of other than 8 bytes outside dBASE 7).
bool IsMemoLetter(std::uint8_t letter, std::uint16_t length, DbfFamily family);

}  // namespace dbf
