// What kind of value a field of the wide reading holds, for writers and
// tests that keep types (the tool's SQLite output, its --where conditions,
// info's "binary"): one answer per decoder of the type-letter table
// (type_letters.h), read from that table.
//
//   decoder                                  kind
//   text, varying text                       text
//   number text, no decimals (N)             integer
//   number text with decimals, F             real
//   integer, sortable int                    integer
//   double, sortable double, currency        real
//   date                                     date
//   date-time, timestamp                     date-time
//   logical                                  logical
//   varying bytes                            bytes
//   memo (text)                              text memo
//   OLE, blob                                binary memo
//   OLE or double                            real at 8 bytes, else binary memo
//   _NullFlags (and an unknown letter)       none
#pragma once

#include <string_view>

#include "dbf/dbf_codec.h"
#include "dbf/dbf_variants.h"

namespace dbf {

enum class ColumnKind {
  kNone,  // no value: a letter the family does not have, _NullFlags
  kText,
  kInteger,
  kReal,
  kDate,
  kDateTime,
  kLogical,
  kBytes,
  kTextMemo,    // a memo of text (a FoxPro memo may still hold a picture)
  kBinaryMemo,  // a memo of bytes: a picture, an OLE object, a blob
};

ColumnKind ColumnKindOf(const TDBFField& field, DbfFamily family);

// Whether the field's values are bytes, not text or numbers.
inline bool IsBinaryKind(ColumnKind kind) {
  return kind == ColumnKind::kBytes || kind == ColumnKind::kBinaryMemo;
}

// The kind's name in messages: "text", "a number", "a date", ...
std::string_view ColumnKindName(ColumnKind kind);

}  // namespace dbf
