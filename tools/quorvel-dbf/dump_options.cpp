#include "dump_options.h"

#include "dbf/cp1252.h"
#include "output_buffer.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kDumpUsage =
    "Usage: quorvel-dbf dump [OPTIONS] FILE\n"
    "Print the text of every field of every record of FILE, in record order, in\n"
    "UTF-8: the texts the archive browser shows, or with --typed the values.\n"
    "FILE may be any dBASE III to 7, FoxPro or Visual FoxPro table; memo fields\n"
    "show their text from the memo file beside it (.dbt or .fpt). FILE - reads\n"
    "the table from standard input (no memo file then). A memo that holds no\n"
    "text (a picture) shows (Memo), or null with --typed.\n\n"
    "  --format csv          RFC 4180: a header row of column names, CRLF line ends,\n"
    "                        fields holding , \" CR or LF quoted (the default)\n"
    "  --format json         JSON Lines: one object per record, keys the column\n"
    "                        names in field order; a line feed, carriage return\n"
    "                        or tab in a text is written \\n, \\r or \\t\n"
    "  --format tsv          a header row, then tab-separated fields; a tab, line\n"
    "                        feed, carriage return or backslash in a text is\n"
    "                        written \\t, \\n, \\r or \\\\\n"
    "  --typed               JSON Lines (--format json) of the values: numbers as\n"
    "                        JSON numbers written as stored, currency with its 4\n"
    "                        decimals, logicals as true/false, dates and\n"
    "                        date-times in ISO 8601, varbinary as hexadecimal\n"
    "                        digits, blank and null values and memos that hold no\n"
    "                        readable text as null; a text as stored, only its\n"
    "                        trailing blanks and NULs removed (without --typed,\n"
    "                        as the browser shows it: up to its first NUL, no\n"
    "                        trailing bytes of code 32 or less)\n"
    "  --deleted all|skip|only|mark\n"
    "                        every record (the default), those not flagged as\n"
    "                        deleted, only those flagged, or every record with a\n"
    "                        first column _deleted: true or false in JSON, * or\n"
    "                        empty in CSV and TSV\n"
    "  --fields A,B          only these fields, in this order (names as info shows\n"
    "                        them, letter case aside)\n"
    "  --first N             begin at record N of the file (deleted records count)\n"
    "  --limit N             print at most N records\n"
    "  --no-header           no header row in CSV and TSV\n"
    "  --date-format FMT     how dates are written without --typed: letters d dd m\n"
    "                        mm mmm mmmm yy yyyy, anything else as it is (default\n"
    "                        yyyy-mm-dd)\n"
    "%s"
    "  --in-memory           read the whole table into memory first, as the\n"
    "                        browser does (so --strict), instead of streaming the\n"
    "                        file; the output is that of --strict\n"
    "  --help                show this help\n\n"
    "The column names are the field names; a field whose name repeats an earlier\n"
    "one (letter case aside) takes the first of the suffixes _2, _3, ... that\n"
    "gives a name no other column has.\n"
    "A field whose value cannot be read (a stored date that is no date) is\n"
    "reported on standard error with its record number, and printed empty (null\n"
    "with --typed). On a terminal, a long dump shows its progress on standard\n"
    "error.\n\n"
    "Exit status: 0 on success; 2 when the file cannot be opened, on a usage\n"
    "error, when any field could not be printed, or when the output cannot be\n"
    "written.\n";

std::optional<TextFormat> ParseFormat(const std::string& name) {
  if (name == "csv") return TextFormat::kCsv;
  if (name == "json") return TextFormat::kJson;
  if (name == "tsv") return TextFormat::kTsv;
  return std::nullopt;
}

int DumpUsageError(const std::string& problem) {
  return UsageError(problem, "quorvel-dbf dump --help");
}

}  // namespace

std::optional<int> ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options) {
  std::vector<OptionDef> defs = {
      {"--format", true}, {"--date-format", true}, {"--in-memory"}, {"--typed"}, {"--no-header"}};
  for (const auto& defList : {ReadOptionDefs(), SelectionOptionDefs(true)}) {
    defs.insert(defs.end(), defList.begin(), defList.end());
  }
  const CommandLine line = ParseCommandLine(args, defs);
  if (!line.error.empty()) return DumpUsageError(line.error);
  if (line.help) {
    OutputBuffer output;
    output.Printf(kDumpUsage, kReadOptionsHelp);
    return output.Finish(kExitOk);
  }
  if (line.operands.size() != 1) return DumpUsageError("dump needs exactly one FILE");
  options.path = line.operands.front();
  if (const auto problem = ParseReadOptions(line, options.read)) return DumpUsageError(*problem);
  if (const auto problem = ParseSelection(line, options.selection)) {
    return DumpUsageError(*problem);
  }
  std::optional<TextFormat> format;
  for (const auto& [name, value] : line.values) {
    if (name == "--format") {
      format = ParseFormat(value);
      if (!format) return DumpUsageError("unknown format '" + value + "' (csv, json or tsv)");
    } else if (name == "--date-format") {
      // The pattern is UTF-8 on the command line; field texts are Windows-1252.
      const auto encoded = dbf::cp1252::FromUtf8(value);
      if (!encoded || value.empty()) return DumpUsageError("unusable date format '" + value + "'");
      options.datePattern = *encoded;
    }
  }
  options.typed = line.flags.count("--typed") > 0;
  options.inMemory = line.flags.count("--in-memory") > 0;
  options.header = line.flags.count("--no-header") == 0;
  options.format = format.value_or(options.typed ? TextFormat::kJson : TextFormat::kCsv);
  if (options.typed && options.format != TextFormat::kJson) {
    return DumpUsageError("--typed goes with --format json");
  }
  if (!options.header && options.format == TextFormat::kJson) {
    return DumpUsageError("--no-header goes with --format csv or tsv");
  }
  ReadOptions& read = options.read;
  if (options.inMemory && (read.encoding || read.noMemo)) {
    return DumpUsageError("--in-memory reads as the browser does, without --encoding or --no-memo");
  }
  read.strict = read.strict || options.inMemory;  // the browser's table is the browser's reading
  if (read.strict && (options.typed || options.selection.deleted != DeletedRecords::kAll)) {
    return DumpUsageError("--strict reads as the browser does, without --typed or --deleted");
  }
  return std::nullopt;
}

}  // namespace quorvel_dbf
