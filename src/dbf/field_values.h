// Field values: the text of a field in a record area and the bytes a text
// becomes, by the field's type. A record area is the record as the file lays
// it out (byte 0 the deletion flag, each field at its Offset). A field's text
// ends at the first NUL byte inside that field; the record's other fields
// read as usual. Bytes past the end of a shorter area count as NUL.
//
//   type                 text read                           text written
//   C (ftString)         trailing bytes <= 32 removed        as given
//   L (ftBoolean)        same (the stored letter)            "T" for t/T first, else "F"
//   N F (ftInteger/Float) both ends trimmed, not reformatted  number syntax, right-aligned
//   D (ftDate)           YYYYMMDD in the date format;        a date text in the date format
//                        a blank field reads as its blanks   -> YYYYMMDD; blank text -> blank
//   M B O                "(Memo)" "(BLOB)" "(OLE)"           never written
#pragma once

#include <string>
#include <string_view>

#include "dbf/date_format.h"
#include "dbf/dbf_access.h"
#include "dbf/type_letters.h"

namespace dbf {

// Writes the field's text into `out` (when given) and answers whether it is
// non-empty. `recordArea` is the record's text as held (it may be shorter
// than the record; it never needs to be longer). A stored date that gives no
// date throws EConvertError ("'x' is not a valid integer value" or "Invalid
// argument to date encode").
bool ReadFieldValue(const TDBFField& field, std::string_view recordArea,
                    const TDateFormat& dateFormat, std::string* out);

// The same text without a copy where it can be had: a view of the field's
// bytes in `recordArea` for text, logical and number fields, of a constant
// for memo placeholders, of `scratch` (which it overwrites) for dates. For
// readers that pass the text on at once, such as the tool's dump.
std::string_view FieldText(const TDBFField& field, std::string_view recordArea,
                           const TDateFormat& dateFormat, std::string& scratch);

// How a field's text is had from its bytes without being made: its bytes
// up to the first NUL without the trailing bytes of code 32 or less (text
// and logical fields), and for numbers without the leading ones either.
// Dates and memo placeholders are made (kMade). A reader that goes over the
// record's bytes itself may take a plain text from them in the same pass
// (the tool's dump does).
enum class PlainText { kMade, kTrailingTrimmed, kBothTrimmed };
PlainText PlainTextOf(const TDBFField& field);

// Whether `text` (already trimmed) is a number as a numeric field takes it:
// [+|-] digits [. digits] [(E|e) [+|-] digit...], at least one character
// after the sign; the point is always ".".
bool IsNumberText(std::string_view text);

enum class WriteOutcome {
  kStored,         // the field's bytes were written
  kNotWritable,    // memo, BLOB and OLE fields are never written
  kInvalidNumber,  // not a number, or not one the field can hold
};

// Stores `text`, up to its first NUL, into the field's Length bytes of
// `recordArea` (which holds the whole record) and changes no other byte. A
// number is refused when its digits before the point do not fit, or when
// what fits holds no digit. A date text that is not a date
// throws EConvertError "'<text>' is not a valid date".
WriteOutcome WriteFieldValue(const TDBFField& field, char* recordArea, std::string_view text,
                             const TDateFormat& dateFormat);

// The text a memo, BLOB or OLE field shows in place of what its block holds:
// "(Memo)", "(BLOB)", "(OLE)". The tool's wide reading shows the same for a
// memo it does not read.
std::string_view PlaceholderText(MemoContent content);

// The text with leading (left) and trailing (right) bytes of code 32 or less removed.
std::string_view TrimLeftControls(std::string_view text);
std::string_view TrimRightControls(std::string_view text);
inline std::string_view TrimControls(std::string_view text) {
  return TrimRightControls(TrimLeftControls(text));
}

}  // namespace dbf
