/*
 * Tells what kind of value a field's column holds, and the word for that kind in messages.
 * ColumnKindOf takes the letter's row for the family and goes by its decoder; the field's letter,
 * decimals or length count only where one decoder serves two kinds. No record bytes are read.
 */
#include "dbf/wide/column_kind.h"

#include "dbf/type_letters.h"

namespace dbf {

ColumnKind ColumnKindOf(const TDBFField& field, DbfFamily family) {
  const TypeLetter* row = TypeLetterFor(field.Letter, family);
  if (!row) return ColumnKind::kNone;
  switch (row->decoder) {
    case WideDecoder::kText:
    case WideDecoder::kVaryingText:
      return ColumnKind::kText;
    case WideDecoder::kNumberText:
      // An F field is real even with 0 decimals; an N field is an integer with 0 decimals and real
      // with 2.
      return field.Letter == 'N' && field.Decimals == 0 ? ColumnKind::kInteger : ColumnKind::kReal;
    case WideDecoder::kInteger:
    case WideDecoder::kSortableInteger:
      return ColumnKind::kInteger;
    case WideDecoder::kDouble:
    case WideDecoder::kSortableDouble:
    case WideDecoder::kCurrency:
      return ColumnKind::kReal;
    case WideDecoder::kDate:
      return ColumnKind::kDate;
    case WideDecoder::kDateTime:
    case WideDecoder::kTimestamp:
      return ColumnKind::kDateTime;
    case WideDecoder::kLogical:
      return ColumnKind::kLogical;
    case WideDecoder::kVaryingBytes:
      return ColumnKind::kBytes;
    case WideDecoder::kMemo:
      // Decided by the table's row, not by what a single memo turns out to hold.
      return row->memoContent == MemoContent::kText ? ColumnKind::kTextMemo
                                                    : ColumnKind::kBinaryMemo;
    case WideDecoder::kOle:
    case WideDecoder::kBlob:
      return ColumnKind::kBinaryMemo;
    case WideDecoder::kOleOrDouble:
      // The one length of a double; any other is an OLE memo's block.
      return field.Length == 8 ? ColumnKind::kReal : ColumnKind::kBinaryMemo;
    case WideDecoder::kNullFlags:
      return ColumnKind::kNone;
  }
  return ColumnKind::kNone;
}

// Several kinds share a word, so the kind cannot be told back from it.
std::string_view ColumnKindName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kNone:
      return "no value";
    case ColumnKind::kText:
    case ColumnKind::kTextMemo:
      return "text";
    case ColumnKind::kInteger:
    case ColumnKind::kReal:
      return "numbers";
    case ColumnKind::kDate:
      return "dates";
    case ColumnKind::kDateTime:
      return "dates and times";
    case ColumnKind::kLogical:
      return "logicals";
    case ColumnKind::kBytes:
    case ColumnKind::kBinaryMemo:
      return "bytes";
  }
  return "";
}

}  // namespace dbf
