// quorvel-dbf search FILE TEXT: the archive browser's text search from the
// command line. Find-next from a start, or every matching record with one
// field's text, or their count. Records match as in the browser: the text
// (ASCII letters A-Z folded, every other byte exact) inside the text of one
// of the record's fields.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_support.h"
#include "dbf/cp1252.h"
#include "dbf/dataset.h"
#include "dbf/field_values.h"
#include "dbf/layout_reader.h"
#include "dbf/mdbf_table.h"
#include "dbf/record_matcher.h"
#include "dbf/record_stream.h"
#include "dbf/search_table.h"
#include "open_table.h"
#include "output_buffer.h"
#include "progress.h"
#include "record_selection.h"
#include "standard_input.h"
#include "subcommands.h"
#include "text_encoder.h"
#include "tool_records.h"

namespace quorvel_dbf {
namespace {

constexpr int kExitNotFound = 1;

constexpr const char* kSearchUsage =
    "Usage: quorvel-dbf search [OPTIONS] FILE TEXT\n"
    "Find the records of FILE that contain TEXT, as the archive browser's search\n"
    "finds them: TEXT inside the text of one of a record's fields (the texts dump\n"
    "prints), the letters A-Z compared without regard to case and every other\n"
    "character exactly. TEXT is UTF-8; for a Windows-1252 table (the archives'\n"
    "code page), a character that code page cannot hold is in no record. Put --\n"
    "before a TEXT that begins with '-'. FILE - reads the table from standard\n"
    "input (no memo file then).\n\n"
    "  (no option)           print the number of the first matching record\n"
    "  --start N             ... after the first N records (what the browser's\n"
    "                        Search Again does after finding record N)\n"
    "  --all                 print every matching record as NUMBER, a tab and the\n"
    "                        text of one field (a tab, line feed, carriage return\n"
    "                        or backslash in it written \\t, \\n, \\r or \\\\)\n"
    "  --list FIELD          the field --all prints (default: the first field)\n"
    "  --count               with --all, print only the number of matching records\n"
    "  --fields A,B          look only in these fields (names as info shows them,\n"
    "                        letter case aside)\n"
    "  --first N             look from record N of the file on\n"
    "  --limit N             with --all, stop after N matching records\n"
    "  --date-format FMT     how dates read, and so match: letters d dd m mm mmm\n"
    "                        mmmm yy yyyy, anything else as it is (default yyyy-mm-dd)\n"
    "%s"
    "  --in-memory           read the whole table into memory first, as the\n"
    "                        browser does (so --strict), instead of streaming the\n"
    "                        file; the output is that of --strict\n"
    "  --help                show this help\n\n"
    "Exit status: 0 when a record was found, 1 when none was, 2 on an error (the\n"
    "file cannot be opened, a usage error, a field whose text cannot be made,\n"
    "such as a stored date that is no date, or output that cannot be written).\n";

struct Options {
  std::string path;      // as given ("-" for standard input)
  std::string readPath;  // the file read for it
  std::string typed;     // TEXT as given (UTF-8)
  std::string text;      // Windows-1252; empty when TEXT can be in no record
  std::int32_t start = 0;
  bool all = false, count = false, inMemory = false;
  std::optional<std::string> listField;  // Windows-1252
  std::string datePattern = "yyyy-mm-dd";
  RecordSelection selection;  // --fields, --first, --limit
  const StandardInput* input = nullptr;
  // Read by the wider rules: messages name the file ("quorvel-dbf: FILE:
  // cause"); the browser's readings keep its texts.
  bool wide = false;
  // Bytes of the file were left unread: the exit status is 2.
  bool incomplete = false;
};

// Prints a problem with the file, worded as the reading chosen words it.
void ReportProblem(const Options& options, const std::string& cause) {
  if (options.wide) {
    PrintFileError(options.path, cause);
  } else {
    PrintError(cause);
  }
}

// What a search reports: the first match (find-next), or each match in turn.
class Report {
 public:
  explicit Report(const Options& options, TextSource source = TextSource::kWindows1252)
      : options_(options), listing_(TextFormat::kTsv, source) {}

  // Record `number` matched; `listText` is its listed field's text (--all).
  // Returns whether the search goes on.
  bool Found(std::int64_t number, std::string_view listText) {
    ++found_;
    if (!options_.all) {
      output_.Text() = std::to_string(number) + "\n";
      return false;
    }
    const bool more = !options_.selection.limit || found_ < *options_.selection.limit;
    if (options_.count) return more;
    std::string& out = output_.Text();
    out += std::to_string(number);
    out += '\t';
    listing_.Append(out, listText);
    out += '\n';
    return output_.WriteWhenFull() && more;
  }

  // Prints what is left and gives the exit status; `error` (a field whose
  // text could not be made) is printed after the lines found before it, and
  // so are the records that could not be read (`lost`), which were not
  // searched.
  int Finish(const std::string& error, const dbf::LostRecords& lost = {}) {
    if (options_.all && options_.count && error.empty()) {
      output_.Text() = std::to_string(found_) + "\n";
    }
    if (!error.empty() || options_.incomplete || !lost.Empty()) {
      // The lines found before the error come first.
      const int status = output_.Finish(kExitError);
      if (!error.empty()) ReportProblem(options_, error);
      ReportLostRecords(options_.path, lost);
      return status;
    }
    return output_.Finish(found_ > 0 ? kExitOk : kExitNotFound);
  }

 private:
  const Options& options_;
  const TextEncoder listing_;
  OutputBuffer output_;
  std::int64_t found_ = 0;
};

std::string AtRecord(std::int64_t number, const std::string& message) {
  return "record " + std::to_string(number) + ": " + message;
}

// The same, for the wide reading, which names the field as dump does:
// "record 4, field WHEN: invalid date '20231340'".
std::string AtField(std::int64_t number, const std::string& fieldAndMessage) {
  return "record " + std::to_string(number) + ", " + fieldAndMessage;
}

// The first field of `record` whose value the wide reading cannot decode,
// as "field WHEN: invalid date '20231340'"; nothing when every one decodes.
std::optional<std::string> WideProblem(const dbf::WideTable& table, std::string_view record) {
  std::string problem;
  for (std::size_t i = 0; i < table.Fields().size(); ++i) {
    const dbf::TDBFField& field = table.Fields()[i];
    if (!table.Value(field, record, problem)) {
      return dbf::FieldLabel(dbf::cp1252::ToUtf8(field.Name), i + 1) + ": " + problem;
    }
  }
  return std::nullopt;
}

// The message for a --list field the file does not have.
void ReportNoSuchField(const Options& options) {
  const std::string name = dbf::cp1252::ToUtf8(*options.listField);
  if (options.wide) {
    PrintFileError(options.path, "no field '" + name + "'");
  } else {
    PrintError("no field '" + name + "' in " + options.path);
  }
}

// The whole table in memory, searched as the browser searches it.
int SearchInMemory(const Options& options, const dbf::TDateFormat& dateFormat) {
  dbf::TMDBFTable table;
  table.SetName("Table");
  table.SetDateFormat(dateFormat);
  if (const auto error = OpenArchiveTable(table, options.readPath)) {
    PrintError(*error);
    return kExitError;
  }
  Report report(options);
  std::string error;
  dbf::TControlsDisabled quiet(table);
  try {
    if (!options.all) {
      const std::int32_t found = dbf::SearchTable(table, options.text, options.start);
      if (found > 0) report.Found(found, {});
    } else {
      std::string listField = table.FieldCount() > 0 ? table.Fields(0)->FieldName() : "";
      if (options.listField) {
        if (!table.FindField(*options.listField)) {
          ReportNoSuchField(options);
          return kExitError;
        }
        listField = *options.listField;
      }
      if (table.FieldCount() > 0) {
        dbf::ListMatches(
            table, options.text, listField,
            [&report](std::int32_t number, std::string_view text) { report.Found(number, text); });
      }
    }
  } catch (const dbf::Exception& e) {
    error = AtRecord(table.RecordNumber(), e.what());
  }
  return report.Finish(error, table.Structure().Lost);
}

// The records of `stream`, read front to back a block at a time (only one
// block is held), their fields' texts as `streamFields` give them. The wide
// reading's records (`wide`) read a value that is none as dump does (empty)
// and have their errors worded by its table.
int ScanStream(const Options& options, const dbf::TDateFormat& dateFormat,
               dbf::RecordStream& stream, const dbf::TDBFFieldList& streamFields,
               const ToolRecords* wide = nullptr) {
  // The scan is quick beside the read's copy: the copy of the next blocks
  // goes on while it runs.
  stream.ReadAheadWhereWorthwhile();
  std::vector<std::string> names;
  for (const dbf::TDBFField& field : streamFields) names.push_back(field.Name);
  std::vector<int> selected;
  if (const auto problem = SelectFields(names, false, options.selection, selected)) {
    ReportProblem(options, *problem);
    return kExitError;
  }
  std::vector<const dbf::TDBFField*> fields;
  for (const int i : selected) fields.push_back(&streamFields[static_cast<std::size_t>(i)]);
  const dbf::TDBFField* listed = nullptr;
  for (const dbf::TDBFField& field : streamFields) {
    if (!listed &&
        (options.listField ? dbf::SameFieldName(field.Name, *options.listField) : true)) {
      listed = &field;
    }
  }
  if (options.all && options.listField && !listed) {
    ReportNoSuchField(options);
    return kExitError;
  }

  dbf::TRecordMatcher::NoValue noValue;
  if (wide) {
    noValue = [wide](const dbf::TDBFField& field, std::string_view record) {
      return wide->NoValue(field, record);
    };
  }
  dbf::TRecordMatcher matcher(fields, dbf::RecordSizeOf(streamFields), dateFormat, options.text,
                              std::move(noValue));
  Report report(options);
  std::string error, readError, listText;
  std::int64_t first = 1;  // the number of the run's first record
  // Find-next looks at the records after the first `start` only, and both
  // from --first on.
  const std::int64_t before = options.selection.first - 1;
  const std::int64_t skipped = options.all ? before : std::max<std::int64_t>(options.start, before);
  for (std::int64_t skip = skipped; skip > 0;) {
    const auto run = stream.NextRun(static_cast<std::size_t>(skip), readError);
    if (!run) break;
    // The records passed over as unreadable count too.
    skip = skipped - (stream.NumberOfLast() - 1 +
                      static_cast<std::int64_t>(run->size() / stream.RecordLength()));
  }
  // Runs of a few dozen records keep the bytes a scan has just read in cache.
  constexpr std::size_t kRunRecords = 64;
  Progress progress("search", stream.Capacity(), 1);
  bool going = readError.empty();
  while (going) {
    const auto run = stream.NextRun(kRunRecords, readError);
    if (!run) break;
    first = stream.NumberOfLast();
    progress.Update(first);
    std::size_t at = 0;
    try {
      going = matcher.ScanRun(*run, stream.RecordLength(), at,
                              [&](std::size_t index, const dbf::TRecordMatcher::Match& match) {
                                if (!options.all) return report.Found(first + index, {});
                                if (options.count || match.field == listed) {
                                  return report.Found(first + index, *match.text);
                                }
                                const std::string_view record = run->substr(
                                    index * stream.RecordLength(), stream.RecordLength());
                                matcher.Text(*listed, record, listText);
                                return report.Found(first + index, listText);
                              });
    } catch (const dbf::Exception& e) {
      const std::int64_t number = first + static_cast<std::int64_t>(at);
      error = AtRecord(number, e.what());
      // The wide reading words a value that is no value as dump does,
      // naming the field.
      if (wide) {
        const std::string_view record =
            run->substr(at * stream.RecordLength(), stream.RecordLength());
        if (auto problem = WideProblem(wide->Table(), record)) error = AtField(number, *problem);
      }
      break;
    }
  }
  progress.Clear();
  if (wide && !readError.empty()) readError = wide->Table().ExplainReadError(readError);
  return report.Finish(error.empty() ? readError : error, stream.Lost());
}

// The file as the browser reads it, streamed.
int SearchStreamed(const Options& options, const dbf::TDateFormat& dateFormat) {
  dbf::RecordStream stream;
  if (const auto error = stream.Open(options.readPath)) {
    PrintError(*error);
    return kExitError;
  }
  return ScanStream(options, dateFormat, stream, stream.Fields());
}

// The file by the wider rules: the fast scan when every field reads as the
// browser reads it, otherwise each record's texts (dump's) one by one.
int SearchWide(Options options, const ReadOptions& read, const dbf::TDateFormat& dateFormat) {
  ToolRecords records;
  const StandardInput& input = *options.input;
  if (const auto error = records.Open(options.path, input, read, dateFormat)) {
    PrintFileError(options.path, *error);
    return kExitError;
  }
  options.incomplete = records.LeftBytesUnread();
  if (records.AllBrowserTexts()) {
    return ScanStream(options, dateFormat, records.Stream(), records.Table().Fields(), &records);
  }
  const bool utf8 = records.Source() == TextSource::kUtf8;
  const dbf::TFoldedFinder finder(utf8 ? options.typed : options.text);
  int listed = records.Names().empty() ? -1 : 0;
  if (options.listField) {
    listed = -1;
    for (std::size_t i = 0; i < records.Names().size() && listed < 0; ++i) {
      const std::string name =
          utf8 ? dbf::cp1252::FromUtf8(records.Names()[i]).value_or("") : records.Names()[i];
      if (dbf::SameFieldName(name, *options.listField)) listed = static_cast<int>(i);
    }
    if (options.all && listed < 0) {
      ReportNoSuchField(options);
      return kExitError;
    }
  }
  std::vector<int> selected;
  if (const auto problem = SelectFields(records.Names(), utf8, options.selection, selected)) {
    ReportProblem(options, *problem);
    return kExitError;
  }
  Report report(options, records.Source());
  std::string error, readError, text, listText;
  bool going = true;
  Progress progress("search", records.Total());
  while (going && records.Next(readError)) {
    const std::int64_t number = records.RecordNumber();
    progress.Update(number);
    if ((!options.all && number <= options.start) || number < options.selection.first) continue;
    int reading = -1;  // the field being read, for a value that is no value
    try {
      for (const int i : selected) {
        reading = i;
        try {
          records.Text(i, text);
        } catch (const dbf::EReadError& e) {
          // A memo the medium no longer gives: named, and the search goes on.
          ReportProblem(options, AtRecord(number, e.what()));
          options.incomplete = true;
          continue;
        }
        if (finder.Find(text) == dbf::TFoldedFinder::npos) continue;
        reading = listed;
        if (options.all && !options.count && listed != i) records.Text(listed, listText);
        going = report.Found(number, listed == i ? text : listText);
        break;
      }
    } catch (const dbf::Exception& e) {
      const std::string& name = records.Names()[static_cast<std::size_t>(reading)];
      error =
          AtField(number, "field " + (utf8 ? name : dbf::cp1252::ToUtf8(name)) + ": " + e.what());
      break;
    }
  }
  progress.Clear();
  return report.Finish(error.empty() ? readError : error, records.Stream().Lost());
}

}  // namespace

int RunSearch(const std::vector<std::string>& args) {
  std::vector<OptionDef> defs = {{"--start", true},       {"--all"},
                                 {"--list", true},        {"--count"},
                                 {"--date-format", true}, {"--in-memory"}};
  for (const auto& defList : {ReadOptionDefs(), SelectionOptionDefs(false)}) {
    defs.insert(defs.end(), defList.begin(), defList.end());
  }
  const CommandLine line = ParseCommandLine(args, defs);
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf search --help");
  if (line.help) {
    OutputBuffer output;
    output.Printf(kSearchUsage, kReadOptionsHelp);
    return output.Finish(kExitOk);
  }
  if (line.operands.size() != 2) {
    return UsageError("search needs a FILE and a TEXT", "quorvel-dbf search --help");
  }
  Options options;
  options.path = line.operands[0];
  options.typed = line.operands[1];
  ReadOptions read;
  if (const auto problem = ParseReadOptions(line, read)) {
    return UsageError(*problem, "quorvel-dbf search --help");
  }
  if (const auto problem = ParseSelection(line, options.selection)) {
    return UsageError(*problem, "quorvel-dbf search --help");
  }
  // A text the code page cannot hold is in no record: searched as the empty
  // text, which matches nothing but still reads every field (so a field that
  // cannot be read is still reported).
  options.text = dbf::cp1252::FromUtf8(line.operands[1]).value_or(std::string());
  options.all = line.flags.count("--all") > 0;
  options.count = line.flags.count("--count") > 0;
  options.inMemory = line.flags.count("--in-memory") > 0;
  bool startGiven = false;
  for (const auto& [name, value] : line.values) {
    if (name == "--start") {
      std::size_t used = 0;
      long long start = -1;
      try {
        start = std::stoll(value, &used);
      } catch (const std::exception&) {
      }
      if (used != value.size() || start < 0 || start > INT32_MAX) {
        return UsageError("--start needs a number from 0 to 2147483647",
                          "quorvel-dbf search --help");
      }
      options.start = static_cast<std::int32_t>(start);
      startGiven = true;
    } else if (name == "--list") {
      const auto encoded = dbf::cp1252::FromUtf8(value);
      if (!encoded)
        return UsageError("no field can be named '" + value + "'", "quorvel-dbf search --help");
      options.listField = *encoded;
    } else if (name == "--date-format") {
      // The pattern is UTF-8 on the command line; field texts are Windows-1252.
      const auto encoded = dbf::cp1252::FromUtf8(value);
      if (!encoded || value.empty()) {
        return UsageError("unusable date format '" + value + "'", "quorvel-dbf search --help");
      }
      options.datePattern = *encoded;
    }
  }
  if (options.all && startGiven) {
    return UsageError("--start finds one record; --all lists them all",
                      "quorvel-dbf search --help");
  }
  if (!options.all && (options.count || options.listField)) {
    return UsageError("--count and --list go with --all", "quorvel-dbf search --help");
  }
  if (options.inMemory && (read.encoding || read.noMemo)) {
    return UsageError("--in-memory reads as the browser does, without --encoding or --no-memo",
                      "quorvel-dbf search --help");
  }
  const RecordSelection& selection = options.selection;
  if (options.inMemory && (!selection.fields.empty() || selection.first != 1 || selection.limit)) {
    return UsageError(
        "--in-memory searches as the browser does, without --fields, --first or "
        "--limit",
        "quorvel-dbf search --help");
  }
  if (!options.all && selection.limit) {
    return UsageError("--limit goes with --all", "quorvel-dbf search --help");
  }
  const StandardInput input(options.path);
  if (const auto& problem = input.Problem()) {
    PrintFileError(options.path, *problem);
    return kExitError;
  }
  options.readPath = input.Path();
  options.input = &input;
  const dbf::TDateFormat dateFormat(options.datePattern);
  options.wide = !options.inMemory && !read.strict;
  if (options.inMemory) return SearchInMemory(options, dateFormat);
  return read.strict ? SearchStreamed(options, dateFormat) : SearchWide(options, read, dateFormat);
}

}  // namespace quorvel_dbf
