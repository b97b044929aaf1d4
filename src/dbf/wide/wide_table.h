// A DBF file read by the wider rules of the command-line tool (the wide
// reading of layout_reader.h): dBASE III to 7, FoxPro and Visual FoxPro
// tables, their field types and their hidden _NullFlags field, with the
// records streamed front to back (memory flat in the file's size). The
// browser's own reading (dbf_access.h, the record stream's Open) keeps its
// stricter rules; this reader does not change them.
//
// Where the rules differ from the browser's: the descriptors end at the
// header terminator (or where the header length leaves no room for one
// more), not at a count derived from the header length; the record count
// in the header is not tested against the file's size (many writers leave
// it stale); a header whose record length is short of the fields, in a file
// of whole records of the fields' size, is taken to have miscounted, and so
// is one far beyond the fields; a header length that ends inside the
// descriptors is taken to end at their terminator (record_area.h); a field
// of a letter or length the reading does not know reads as its bytes. The
// records end at the last whole record, at an end-of-file byte that fewer
// than a record's bytes follow, or at one in a flag's place at or after the
// header's count: before the count, a record whose flag byte is 0x1A is
// read. Each disagreement is kept in Layout().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/layout_reader.h"
#include "dbf/record_stream.h"
#include "dbf/wide/typed_field.h"

namespace dbf {

class WideTable {
 public:
  // Opens `path` and reads its layout. Nothing when its records can be
  // read; otherwise why not, without the file's name ("Is a directory",
  // "empty file", "dBASE II is not supported", ...).
  std::optional<std::string> Open(const std::string& path);

  const TableLayout& Layout() const { return layout_; }
  const DbfHeader& Header() const { return layout_.header; }
  const DbfVersion& Version() const { return layout_.version; }
  DbfFamily Family() const { return layout_.Family(); }
  std::uint8_t LanguageDriver() const { return layout_.languageDriver; }
  // The columns, in file order; _NullFlags is not among them.
  const TDBFFieldList& Fields() const { return layout_.fields; }
  bool HasMemoFields() const;

  // The next record (deletion flag first), valid until the next call;
  // nothing at the end. A failed read sets `error` ("changed during the
  // read ...") and ends the records.
  std::optional<std::string_view> Next(std::string& error);
  // The words for an error of the record stream's: a file that got shorter
  // since the open "changed during the read", others as they are.
  std::string ExplainReadError(const std::string& error) const;
  // Where the records are.
  const RecordArea& Area() const { return layout_.area; }
  // How many records the file has room for: for progress.
  std::int64_t Capacity() const { return records_.Capacity(); }
  // The records themselves, for scans that take many at a time.
  RecordStream& Stream() { return records_; }
  bool HasNullFlags() const { return layout_.nullFlags.has_value(); }

  // The record's _NullFlags bytes; empty when the table has none.
  std::string_view NullFlags(std::string_view record) const;
  // The field's value in `record` (DecodeField with this table's family and flags).
  std::optional<TypedValue> Value(const TDBFField& field, std::string_view record,
                                  std::string& problem) const;

 private:
  TableLayout layout_;
  std::string path_;
  std::uint64_t fileSize_ = 0;
  RecordStream records_;
};

}  // namespace dbf
