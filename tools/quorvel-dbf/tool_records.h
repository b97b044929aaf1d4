// The records of a DBF file as the tool reads them by default, wider than
// the browser: more variants and field types (dbf/wide/wide_table.h), memo
// text from the memo file beside the table, and the table's code page.
// `--strict` turns this off and reads as the browser does
// (browser_records.h). The fields are the engine's one field record; what
// is format knowledge (types, lengths, which text a field has) is the
// engine's, what is here is how the tool prints it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_support.h"
#include "dbf/date_format.h"
#include "dbf/wide/code_page.h"
#include "dbf/wide/memo_file.h"
#include "dbf/wide/wide_table.h"
#include "read_options.h"
#include "record_selection.h"
#include "standard_input.h"
#include "text_encoder.h"

namespace quorvel_dbf {

// A typed value ready for JSON: null, a literal (number, true, false), or a
// string in the records' text encoding.
struct JsonValue {
  enum Kind { kNull, kLiteral, kString } kind = kNull;
  std::string text;
};

// A field's value for writers that keep types (JSON, SQLite): the kind the
// engine decoded, and its text: numbers, dates, date-times and "true" or
// "false" in ASCII, texts and text memos in the records' text encoding
// (Source()), and the stored bytes when `binary` (varbinary, and memos that
// hold a picture, an object or a blob). A memo that cannot be read is null.
struct DecodedValue {
  dbf::ValueKind kind = dbf::ValueKind::kNull;
  std::string text;
  bool binary = false;
};

class ToolRecords {
 public:
  // Opens `path` by the wider rules. Nothing when its records can be read;
  // otherwise why not (the cause, without the file's name). A missing memo
  // file is one warning on standard error, and so is each disagreement of
  // the header with the file (the records read where the header cannot be
  // right).
  // `path` is the name the user gave ("-" for standard input), `input` the
  // file read for it.
  std::optional<std::string> Open(const std::string& path, const StandardInput& input,
                                  const ReadOptions& options, const dbf::TDateFormat& dateFormat);

  const dbf::WideTable& Table() const { return table_; }
  const std::string& Path() const { return path_; }
  // Whether a record of the file was left unread (cut short): the exit
  // status is then 2.
  bool LeftBytesUnread() const { return table_.Area().recordCut; }
  // Names the records of a damaged medium that could not be read; whether
  // there were any.
  bool ReportLost() { return ReportLostRecords(path_, table_.Stream().Lost()); }
  // Prints a problem met while reading, naming the file.
  void Report(const std::string& cause) const { PrintFileError(path_, cause); }
  const dbf::CodePageChoice& CodePage() const { return codePage_; }
  // The memo file read, or what stands in for it ("none needed", "not found",
  // "not read", "none for standard input").
  const std::string& MemoSource() const { return memoSource_; }
  // How texts and names come: Windows-1252 bytes as stored, or decoded to UTF-8.
  TextSource Source() const { return windows1252_ ? TextSource::kWindows1252 : TextSource::kUtf8; }
  const std::vector<std::string>& Names() const { return names_; }
  std::int64_t Total() const { return table_.Capacity(); }

  // Whether every field's text is the browser's (Windows-1252, the
  // browser's types, no null flags, memo fields shown as "(Memo)"): the
  // records can then be scanned as the browser's, with Table().Fields().
  bool AllBrowserTexts() const;
  dbf::RecordStream& Stream() { return table_.Stream(); }

  void SetDeleted(DeletedRecords deleted) { deleted_ = deleted; }
  // Moves to the next record the deleted-records choice keeps.
  bool Next(std::string& error);
  std::string_view Record() const { return record_; }
  // The length of every record Next gives.
  std::size_t RecordLength() { return table_.Stream().RecordLength(); }
  // The current record's number in the file (deleted records counted).
  std::int64_t RecordNumber() const { return number_; }

  // The field's text as the browser shows its types (memo text when the
  // memo file has it). Raises dbf::EConvertError for bytes that are no value.
  void Text(int field, std::string& text);
  // Whether `field`, whose browser's text cannot be made from `record` (a
  // date of zeros, which dBASE writes for an empty date), is no value by
  // the wide reading: its text is then empty, as dump shows it. The fast
  // scan of a search reads its fields by this rule.
  bool NoValue(const dbf::TDBFField& field, std::string_view record) const;
  // The same text as a view of the record's bytes where it is a piece of
  // them, of `scratch` (which it overwrites) or of a constant otherwise.
  std::string_view View(int field, std::string& scratch);
  // The field when its text is always that of dbf::FieldText over the
  // record's bytes (Windows-1252, a type the browser reads, no null flag);
  // nullptr otherwise.
  const dbf::TDBFField* PlainField(int field) const;
  // The field's typed value: JSON's, binary values as hexadecimal digits
  // (varbinary) or base64 (memos). Raises dbf::EConvertError as Text does.
  void Typed(int field, JsonValue& value);
  // The same value decoded, bytes as stored. Raises as Text does.
  void Decoded(int field, DecodedValue& value);

 private:
  const dbf::TDBFField& Field(int field) const {
    return table_.Fields()[static_cast<std::size_t>(field)];
  }
  // Whether the field's text is the browser's text of its bytes.
  bool HasBrowserText(int field) const;
  std::optional<dbf::TypedValue> Value(int field);
  // The memo's bytes, or nothing (no memo file, a damaged block: warned once).
  std::optional<dbf::Memo> MemoOf(const dbf::TypedValue& value);
  std::string FromTable(std::string_view bytes) const;

  dbf::WideTable table_;
  const dbf::TDateFormat* dateFormat_ = nullptr;
  dbf::CodePageChoice codePage_;
  std::optional<dbf::TextDecoder> decoder_;
  bool windows1252_ = true;
  std::optional<dbf::MemoFile> memo_;
  std::string path_, memoPath_, memoSource_;
  bool memoWarned_ = false, unterminatedWarned_ = false;
  std::vector<std::string> names_;
  DeletedRecords deleted_ = DeletedRecords::kAll;
  std::string_view record_;
  std::int64_t number_ = 0;
  DecodedValue decoded_;  // Typed's, kept for its room
};

}  // namespace quorvel_dbf
