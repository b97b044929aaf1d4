// quorvel-dbf dump [--format csv|json|tsv] [--date-format FMT] FILE: every
// record's field texts, as the archive browser shows them, in UTF-8.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "cli_support.h"
#include "column_names.h"
#include "dbf/cp1252.h"
#include "dbf/field_values.h"
#include "dbf/record_stream.h"
#include "open_table.h"
#include "output_buffer.h"
#include "subcommands.h"
#include "text_encoder.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kDumpUsage =
    "Usage: quorvel-dbf dump [--format csv|json|tsv] [--date-format FMT] [--in-memory] FILE\n"
    "Open FILE as the archive browser does and print the text of every field of\n"
    "every record, in record order, records flagged as deleted included. Texts\n"
    "are read as Windows-1252 and printed in UTF-8.\n\n"
    "  --format csv          RFC 4180: a header row of column names, CRLF line ends,\n"
    "                        fields holding , \" CR or LF quoted (the default)\n"
    "  --format json         JSON Lines: one object per record, keys the column\n"
    "                        names in field order; a line feed, carriage return\n"
    "                        or tab in a text is written \\n, \\r or \\t\n"
    "  --format tsv          a header row, then tab-separated fields; a tab, line\n"
    "                        feed, carriage return or backslash in a text is\n"
    "                        written \\t, \\n, \\r or \\\\\n"
    "  --date-format FMT     how dates are written: letters d dd m mm mmm mmmm yy\n"
    "                        yyyy, anything else as it is (default yyyy-mm-dd)\n"
    "  --in-memory           read the whole table into memory first, as the\n"
    "                        browser does, instead of streaming the file; the\n"
    "                        output is the same\n"
    "  --help                show this help\n\n"
    "The column names are the field names; a field whose name repeats an earlier\n"
    "one (letter case aside) takes the first of the suffixes _2, _3, ... that\n"
    "gives a name no other column has.\n"
    "A field whose text cannot be made (a stored date that is no date) is reported\n"
    "on standard error with its record number, and printed empty. On a terminal,\n"
    "a long dump shows its progress on standard error.\n\n"
    "Exit status: 0 on success; 2 when the file cannot be opened, on a usage\n"
    "error, when any field could not be printed, or when the output cannot be\n"
    "written.\n";

// "dump: 120000 of 1000000 records" on a terminal's standard error.
class Progress {
 public:
  explicit Progress(std::int64_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
  void Update(std::int64_t done) {
    if (shown_ && done % kEvery == 0) {
      std::fprintf(stderr, "\rdump: %lld of %lld records", static_cast<long long>(done),
                   static_cast<long long>(total_));
      visible_ = true;
    }
  }
  // Clears the line, before an error message and at the end.
  void Clear() {
    if (visible_) std::fputs("\r\033[K", stderr);
    visible_ = false;
  }

 private:
  static constexpr std::int64_t kEvery = 1 << 16;
  std::int64_t total_;
  bool shown_;
  bool visible_ = false;
};

std::optional<TextFormat> ParseFormat(const std::string& name) {
  if (name == "csv") return TextFormat::kCsv;
  if (name == "json") return TextFormat::kJson;
  if (name == "tsv") return TextFormat::kTsv;
  return std::nullopt;
}

// The records of an open table, through its cursor, as the browser reads them.
class TableRecords {
 public:
  explicit TableRecords(dbf::TMDBFTable& table) : table_(table) {
    for (int i = 0; i < table.FieldCount(); ++i) names_.push_back(table.Fields(i)->FieldName());
  }
  const std::vector<std::string>& Names() const { return names_; }
  std::int64_t Total() const { return table_.RecordCount(); }
  bool Next(std::string& /*error*/) {
    started_ ? table_.Next() : table_.First();
    started_ = true;
    return !table_.Eof();
  }
  void Text(int field, std::string& text) { table_.Fields(field)->GetText(text); }

 private:
  dbf::TMDBFTable& table_;
  std::vector<std::string> names_;
  bool started_ = false;
};

// The records of a file read front to back, each field's text as the table
// would give it.
class StreamedRecords {
 public:
  StreamedRecords(dbf::RecordStream& stream, const dbf::TDateFormat& dateFormat)
      : stream_(stream), dateFormat_(dateFormat) {
    for (const dbf::TDBFField& field : stream.Fields()) names_.push_back(field.Name);
  }
  const std::vector<std::string>& Names() const { return names_; }
  std::int64_t Total() const { return stream_.Capacity(); }
  bool Next(std::string& error) {
    const auto record = stream_.Next(error);
    if (record) record_ = *record;
    return record.has_value();
  }
  void Text(int field, std::string& text) {
    dbf::ReadFieldValue(stream_.Fields()[static_cast<std::size_t>(field)], record_, dateFormat_,
                        &text);
  }

 private:
  dbf::RecordStream& stream_;
  const dbf::TDateFormat& dateFormat_;
  std::vector<std::string> names_;
  std::string_view record_;
};

// Prints every record of `records`; returns the exit status.
template <typename Records>
int DumpRecords(Records& records, TextFormat format) {
  const TextEncoder encoder(format);
  const std::vector<std::string> columns = UniqueColumnNames(records.Names());
  const int fieldCount = static_cast<int>(columns.size());
  const bool json = format == TextFormat::kJson;

  OutputBuffer output;
  std::string& out = output.Text();
  if (!json) {
    for (int i = 0; i < fieldCount; ++i) {
      if (i > 0) out += encoder.Separator();
      encoder.Append(out, columns[static_cast<std::size_t>(i)]);
    }
    out += encoder.LineEnd();
  }
  // JSON keys, made once: "NAME":
  std::vector<std::string> keys;
  if (json) {
    for (const std::string& column : columns) {
      keys.emplace_back();
      encoder.Append(keys.back(), column);
      keys.back() += ':';
    }
  }

  int status = kExitOk;
  Progress progress(records.Total());
  std::string text, readError;
  std::int64_t record = 0;
  while (records.Next(readError)) {
    ++record;
    if (json) out += '{';
    for (int i = 0; i < fieldCount; ++i) {
      if (json) {
        if (i > 0) out += ',';
        out += keys[static_cast<std::size_t>(i)];
      } else if (i > 0) {
        out += encoder.Separator();
      }
      try {
        records.Text(i, text);
      } catch (const dbf::Exception& e) {
        progress.Clear();
        PrintError("record " + std::to_string(record) + ", field " +
                   dbf::cp1252::ToUtf8(records.Names()[static_cast<std::size_t>(i)]) + ": " +
                   e.what());
        text.clear();
        status = kExitError;
      }
      encoder.Append(out, text);
    }
    out += json ? std::string_view("}\n") : encoder.LineEnd();
    if (!output.WriteWhenFull()) break;
    progress.Update(record);
  }
  progress.Clear();
  if (!readError.empty()) {
    PrintError(readError);
    status = kExitError;
  }
  return output.Finish(status);
}

}  // namespace

int RunDump(const std::vector<std::string>& args) {
  const CommandLine line =
      ParseCommandLine(args, {{"--format", true}, {"--date-format", true}, {"--in-memory"}});
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf dump --help");
  if (line.help) {
    OutputBuffer output;
    output.Text() = kDumpUsage;
    return output.Finish(kExitOk);
  }
  if (line.operands.size() != 1) {
    return UsageError("dump needs exactly one FILE", "quorvel-dbf dump --help");
  }
  TextFormat format = TextFormat::kCsv;
  std::string datePattern = "yyyy-mm-dd";
  for (const auto& [name, value] : line.values) {
    if (name == "--format") {
      const auto parsed = ParseFormat(value);
      if (!parsed) {
        return UsageError("unknown format '" + value + "' (csv, json or tsv)",
                          "quorvel-dbf dump --help");
      }
      format = *parsed;
    } else {
      // The pattern is UTF-8 on the command line; field texts are Windows-1252.
      const auto encoded = dbf::cp1252::FromUtf8(value);
      if (!encoded || value.empty()) {
        return UsageError("unusable date format '" + value + "'", "quorvel-dbf dump --help");
      }
      datePattern = *encoded;
    }
  }

  const dbf::TDateFormat dateFormat(datePattern);
  const std::string& path = line.operands.front();
  if (line.flags.count("--in-memory")) {
    dbf::TMDBFTable table;
    table.SetDateFormat(dateFormat);
    if (const auto error = OpenArchiveTable(table, path)) {
      PrintError(*error);
      return kExitError;
    }
    TableRecords records(table);
    return DumpRecords(records, format);
  }
  dbf::RecordStream stream;
  if (const auto error = stream.Open(path)) {
    PrintError(*error);
    return kExitError;
  }
  StreamedRecords records(stream, dateFormat);
  return DumpRecords(records, format);
}

}  // namespace quorvel_dbf
