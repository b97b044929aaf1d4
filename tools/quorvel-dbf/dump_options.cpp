/*
 * Turns the arguments of the dump subcommand into a DumpOptions, or into an exit status when help
 * or a usage error ends the run. ParseDumpOptions drives it: it has the command line split into
 * flags, values and operands, lets the shared parsers fill the reading and selection parts, and
 * reads dump's own options itself. WhyNotTogether then judges the combination, and only after that
 * are the defaults that depend on several options settled. OutputFileFor names the file for one
 * input and also serves here to find two inputs that would share one.
 */
#include "dump_options.h"

#include <filesystem>

#include "dbf/cp1252.h"
#include "output_buffer.h"
#include "output_file.h"

namespace quorvel_dbf {
namespace {

// This text is a printf format: its one %s takes kReadOptionsHelp, so a literal percent sign added
// here has to be written %%. The doubled backslashes print as single ones, so the reader of the
// help sees \n and \t spelled out.
constexpr const char* kDumpUsage =
    "Usage: quorvel-dbf dump [OPTIONS] FILE\n"
    "       quorvel-dbf dump [OPTIONS] --output-dir DIR FILE...\n"
    "       quorvel-dbf dump [OPTIONS] --format sqlite --output DB FILE...\n"
    "Print the text of every field of every record of FILE, in record order, in\n"
    "UTF-8: the texts the archive browser shows, or with --typed the values; or\n"
    "write the records of each FILE into a table of a SQLite database.\n"
    "FILE may be any dBASE III to 7, FoxPro or Visual FoxPro table; memo fields\n"
    "show their text from the memo file beside it (.dbt or .fpt). FILE - reads\n"
    "the table from standard input (no memo file then). A memo that holds no\n"
    "text (a picture) shows (Memo), or its bytes in base64 with --typed.\n"
    "Records flagged as deleted are left out, and standard error says how many\n"
    "(see --deleted).\n\n"
    "  --format csv          RFC 4180: a header row of column names, CRLF line ends,\n"
    "                        fields holding , \" CR or LF quoted (the default)\n"
    "  --format json         JSON Lines: one object per record, keys the column\n"
    "                        names in field order; a line feed, carriage return\n"
    "                        or tab in a text is written \\n, \\r or \\t\n"
    "  --format tsv          a header row, then tab-separated fields; a tab, line\n"
    "                        feed, carriage return or backslash in a text is\n"
    "                        written \\t, \\n, \\r or \\\\\n"
    "  --format sqlite       a SQLite database (--output DB): a table per FILE,\n"
    "                        named after the file without its extension, with a\n"
    "                        column per field: INTEGER (whole numbers, logicals as\n"
    "                        1 or 0), REAL, TEXT (texts, text memos, dates and\n"
    "                        date-times in ISO 8601) or BLOB (binary memos,\n"
    "                        varbinary); blank and null values NULL. Written in\n"
    "                        one transaction into a temporary file that replaces\n"
    "                        DB at the end: a failed run leaves no database\n"
    "  --typed               JSON Lines (--format json) of the values: numbers as\n"
    "                        JSON numbers written as stored, currency with its 4\n"
    "                        decimals, logicals as true/false, dates and\n"
    "                        date-times in ISO 8601, varbinary as hexadecimal\n"
    "                        digits, binary memos (pictures, objects, blobs) in\n"
    "                        base64, blank and null values and memos that cannot\n"
    "                        be read as null; a text as stored, only its\n"
    "                        trailing blanks and NULs removed (without --typed,\n"
    "                        as the browser shows it: up to its first NUL, no\n"
    "                        trailing bytes of code 32 or less)\n"
    "  --output FILE         write into FILE instead of standard output, through a\n"
    "                        temporary file that replaces FILE once all is\n"
    "                        written (a failed dump leaves FILE as it was)\n"
    "  --output-dir DIR      one output file per FILE, in the folder DIR, named\n"
    "                        after it: NAME.csv, NAME.json or NAME.tsv\n"
    "  --separator CHAR      CSV fields separated by CHAR (one ASCII character,\n"
    "                        not a quote, CR or LF; \\t for a tab), for example ;\n"
    "                        as Italian and German spreadsheets expect\n"
    "  --bom                 begin CSV or TSV with a UTF-8 byte order mark, by\n"
    "                        which spreadsheets know the text is UTF-8\n"
    "  --crlf                CRLF line ends for TSV and JSON Lines too\n"
    "  --deleted skip|all|only|mark\n"
    "                        those not flagged as deleted (the default), every\n"
    "                        record, only those flagged, or every record with a\n"
    "                        first column _deleted: true or false in JSON, * or\n"
    "                        empty in CSV and TSV, 1 or 0 in SQLite\n"
    "  --match TEXT          only the records that contain TEXT in one of the\n"
    "                        fields dumped, as the archive browser's search finds\n"
    "                        it (letters A-Z without regard to case)\n"
    "  --where 'FIELD OP VALUE'\n"
    "                        only the records whose FIELD compares so with VALUE:\n"
    "                        OP = != < <= > >=, or ~ for contains (as --match);\n"
    "                        numbers compare as numbers, dates as YYYY-MM-DD,\n"
    "                        date-times at the precision given, logicals (T or F)\n"
    "                        by = and !=, texts exactly; a blank or null value\n"
    "                        meets no condition. Conditions joined by AND, and\n"
    "                        every --where, must all hold; quote a VALUE with\n"
    "                        blanks or AND in it ('TITLE=\"Rock AND Roll\"')\n"
    "  --fields A,B          only these fields, in this order (names as info shows\n"
    "                        them, letter case aside)\n"
    "  --first N             begin at record N of the file (deleted records count)\n"
    "  --limit N             print at most N records (of each FILE)\n"
    "  --no-header           no header row in CSV and TSV\n"
    "  --date-format FMT     how dates are written without --typed: letters d dd m\n"
    "                        mm mmm mmmm yy yyyy, anything else as it is (default\n"
    "                        yyyy-mm-dd)\n"
    "%s"
    "  --in-memory           read the whole table into memory first, as the\n"
    "                        browser does (so --strict), instead of streaming the\n"
    "                        file; the output is that of --strict\n"
    "  --help                show this help\n\n"
    "Under --strict (and --in-memory) every record is dumped, deleted or not, as\n"
    "the browser shows them, and --deleted, --typed, --where and --format sqlite\n"
    "do not apply.\n"
    "The column names are the field names; a field whose name repeats an earlier\n"
    "one (letter case aside) takes the first of the suffixes _2, _3, ... that\n"
    "gives a name no other column has.\n"
    "A field whose value cannot be read (a stored date that is no date) is\n"
    "reported on standard error with its record number, and printed empty (null\n"
    "with --typed, NULL in SQLite). In SQLite, bytes that are no value of their\n"
    "field's type but have a text (1,200.00 in a number field) are stored as that\n"
    "text, with a warning; a file without fields gives a table of one column,\n"
    "_record, the records' numbers. On a terminal, a long dump shows its progress\n"
    "on standard error.\n\n"
    "Exit status: 0 on success; 2 when a file cannot be opened or read, on a\n"
    "usage error, when any field could not be printed, or when the output cannot\n"
    "be written. An output file is written whole or not at all: a read that\n"
    "fails midway leaves none, and with --format sqlite a FILE that cannot be\n"
    "opened or read leaves no database.\n";

// Matches the exact lower-case names. "sqlite" is not among them, because ParseDumpOptions handles
// it before calling this; a name that gets nothing here is reported there as unknown.
std::optional<TextFormat> ParseFormat(const std::string& name) {
  if (name == "csv") return TextFormat::kCsv;
  if (name == "json") return TextFormat::kJson;
  if (name == "tsv") return TextFormat::kTsv;
  return std::nullopt;
}

// Gives back the exit status, so that a caller inside ParseDumpOptions can report a problem and
// end the parse in one return statement.
int DumpUsageError(const std::string& problem) {
  return UsageError(problem, "quorvel-dbf dump --help");
}

// --separator's CHAR: one ASCII character that a CSV field can be quoted
// around (\t for a tab), or nothing.
std::optional<char> ParseSeparator(const std::string& value) {
  // The value arrives as two characters, a backslash and a t, so this test must come before the
  // length check, which would refuse it.
  if (value == "\\t") return '\t';
  if (value.size() != 1) return std::nullopt;
  // Where char is signed, a byte of 0x80 or more is negative and would pass the range test below;
  // as unsigned char it compares as 128 to 255.
  const auto c = static_cast<unsigned char>(value[0]);
  // A quote, CR or LF already has a meaning in CSV, so a field could not be told from its
  // surroundings if one of them also parted the fields. A character beyond ASCII takes two or more
  // bytes in UTF-8 and has mostly failed the length check already; this catches a lone high byte.
  if (c == 0 || c >= 0x80 || c == '"' || c == '\r' || c == '\n') return std::nullopt;
  return static_cast<char>(c);
}

// The leading dot is part of the result, since OutputFileFor joins it straight to the file's stem.
const char* Extension(TextFormat format) {
  switch (format) {
    case TextFormat::kCsv:
      return ".csv";
    case TextFormat::kJson:
      return ".json";
    case TextFormat::kTsv:
      return ".tsv";
  }
  // Reached only with a value that is none of the three enumerators. The switch has no default
  // case, so a compiler can warn when a format is added and forgotten here.
  return "";
}

// The checks of the options that go together, once each is read.
std::optional<std::string> WhyNotTogether(const DumpOptions& options, const CommandLine& line) {
  // Looks at what was typed, not at the resulting options. An option that repeats its own default
  // is therefore still noticed: --separator , with --format json is refused although the separator
  // has not changed.
  const auto given = [&line](const char* name) {
    if (line.flags.count(name)) return true;
    for (const auto& [option, value] : line.values) {
      if (option == name) return true;
    }
    return false;
  };
  const ReadOptions& read = options.read;
  // SQLite is settled completely in this branch. It must return before the checks below, because
  // options.format then holds only a stand-by kCsv and several FILEs are allowed without
  // --output-dir.
  if (options.sqlite) {
    if (!options.output) return "--format sqlite needs --output DB";
    // The first name in this list that was given is the one reported, whatever the order on the
    // command line.
    for (const char* name : {"--output-dir", "--typed", "--no-header", "--separator", "--bom",
                             "--crlf", "--date-format", "--strict", "--in-memory"}) {
      if (given(name)) {
        return std::string("--format sqlite writes typed columns, without ") + name;
      }
    }
    return std::nullopt;
  }
  if (options.output && options.outputDir) return "--output and --output-dir do not go together";
  // Without --output-dir there is a single destination, standard output or the --output file, and
  // the dumps of several tables are not run together in it.
  if (options.paths.size() > 1 && !options.outputDir) {
    return "several FILEs go into --output-dir DIR (or --format sqlite)";
  }
  if (options.outputDir) {
    // Each path is looked at, not just the first, since - may stand anywhere among the FILEs.
    for (const std::string& path : options.paths) {
      if (path == "-") return "--output-dir names its files after FILE: not for standard input (-)";
    }
  }
  // Asks for the option itself because layout.csvSeparator holds a character either way and cannot
  // show whether one was chosen.
  if (given("--separator") && options.format != TextFormat::kCsv) {
    return "--separator goes with --format csv";
  }
  // options.format is final by now, so this also refuses --bom with --typed alone, where JSON was
  // picked without a --format.
  if (options.bom && options.format == TextFormat::kJson)
    return "--bom goes with --format csv or tsv";
  if (options.typed && options.format != TextFormat::kJson)
    return "--typed goes with --format json";
  if (!options.header && options.format == TextFormat::kJson) {
    return "--no-header goes with --format csv or tsv";
  }
  if (options.inMemory && (read.encoding || read.noMemo)) {
    return "--in-memory reads as the browser does, without --encoding or --no-memo";
  }
  // inMemory is tested beside strict because ParseDumpOptions lets --in-memory imply strict only
  // after these checks. Likewise --deleted is looked up by name, as the selection does not record
  // whether its value was given or is a default.
  if ((read.strict || options.inMemory) &&
      (options.typed || given("--deleted") || !options.conditions.empty())) {
    return "--strict reads as the browser does, without --typed, --deleted or --where";
  }
  return std::nullopt;
}

}  // namespace

std::string OutputFileFor(const DumpOptions& options, const std::string& path) {
  return (std::filesystem::path(*options.outputDir) / (FileStem(path) + Extension(options.format)))
      .string();
}

// An early return leaves `options` partly filled, so the caller has to look at the result before
// using them.
std::optional<int> ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options) {
  // The entries marked true take a value and come back in line.values; the others come back in
  // line.flags, where only their presence counts.
  std::vector<OptionDef> defs = {{"--format", true},
                                 {"--date-format", true},
                                 {"--in-memory"},
                                 {"--typed"},
                                 {"--no-header"},
                                 {"--output", true},
                                 {"--output-dir", true},
                                 {"--separator", true},
                                 {"--bom"},
                                 {"--crlf"},
                                 {"--match", true},
                                 {"--where", true}};
  // These options are shared with other parsers: ParseReadOptions and ParseSelection below take
  // their values out of the same split command line.
  for (const auto& defList : {ReadOptionDefs(), SelectionOptionDefs(true)}) {
    defs.insert(defs.end(), defList.begin(), defList.end());
  }
  const CommandLine line = ParseCommandLine(args, defs);
  // The error is looked at before the help request, so when both are set the error wins.
  if (!line.error.empty()) return DumpUsageError(line.error);
  if (line.help) {
    OutputBuffer output;
    output.Printf(kDumpUsage, kReadOptionsHelp);
    return output.Finish(kExitOk);
  }
  // Comes after the help check, so that --help works without a FILE.
  if (line.operands.empty()) return DumpUsageError("dump needs a FILE");
  options.paths = line.operands;
  if (const auto problem = ParseReadOptions(line, options.read)) return DumpUsageError(*problem);
  if (const auto problem = ParseSelection(line, options.selection)) {
    return DumpUsageError(*problem);
  }
  // Stays empty unless --format is given, which lets --typed alone choose JSON further down while
  // --typed with an explicit csv is refused.
  std::optional<TextFormat> format;
  bool deletedGiven = false;
  // For an option met more than once, the value visited last stands. --where is the exception:
  // each one goes to ParseConditions with the same list.
  for (const auto& [name, value] : line.values) {
    if (name == "--format") {
      // Assigned for each --format, so a later --format csv also takes back an earlier sqlite. For
      // sqlite the text format is set to kCsv merely so that `format` is not empty, which would
      // count as an unknown name.
      options.sqlite = value == "sqlite";
      format = options.sqlite ? std::optional(TextFormat::kCsv) : ParseFormat(value);
      if (!format) {
        return DumpUsageError("unknown format '" + value + "' (csv, json, tsv or sqlite)");
      }
    } else if (name == "--date-format") {
      // The pattern is UTF-8 on the command line; field texts are Windows-1252.
      const auto encoded = dbf::cp1252::FromUtf8(value);
      if (!encoded || value.empty()) return DumpUsageError("unusable date format '" + value + "'");
      options.datePattern = *encoded;
    } else if (name == "--output" || name == "--output-dir") {
      // The message uses `name`, so it cites whichever of the two was typed. The conditional
      // expression below yields the matching member itself, not a copy, and the value is assigned
      // to it.
      if (value.empty()) return DumpUsageError(name + " needs a name");
      (name == "--output" ? options.output : options.outputDir) = value;
    } else if (name == "--separator") {
      const auto separator = ParseSeparator(value);
      if (!separator) {
        return DumpUsageError(
            "--separator needs one ASCII character other than a quote, CR or "
            "LF, not '" +
            value + "'");
      }
      // Only stored here; whether the format is CSV at all is checked once all options are read,
      // so --separator may stand before or after --format.
      options.layout.csvSeparator = *separator;
    } else if (name == "--match") {
      options.match = value;
    } else if (name == "--where") {
      if (const auto problem = ParseConditions(value, options.conditions)) {
        return DumpUsageError(*problem);
      }
    } else if (name == "--deleted") {
      // The value itself belongs to the selection parsed above. What matters here is that it was
      // given, so that the default below does not overwrite it.
      deletedGiven = true;
    }
  }
  options.typed = line.flags.count("--typed") > 0;
  options.inMemory = line.flags.count("--in-memory") > 0;
  options.header = line.flags.count("--no-header") == 0;
  options.bom = line.flags.count("--bom") > 0;
  options.layout.crlf = line.flags.count("--crlf") > 0;
  // An explicit format wins; otherwise --typed means JSON and its absence CSV.
  options.format = format.value_or(options.typed ? TextFormat::kJson : TextFormat::kCsv);
  // Needs the fields set just above, the format among them, and has to run before --in-memory is
  // folded into read.strict below.
  if (const auto problem = WhyNotTogether(options, line)) return DumpUsageError(*problem);
  ReadOptions& read = options.read;
  read.strict = read.strict || options.inMemory;  // the browser's table is the browser's reading
  // The browser shows every record; the wider reading leaves the deleted
  // ones out unless told otherwise, as other DBF readers do.
  if (!deletedGiven) {
    // Depends on read.strict with --in-memory already counted in. The notice goes with the default
    // only: --deleted skip leaves out the same records without it.
    options.selection.deleted = read.strict ? DeletedRecords::kAll : DeletedRecords::kSkip;
    options.deletedNotice = !read.strict;
  }
  // Two inputs of the same name from different folders, such as a/x.dbf and b/x.dbf, would both be
  // written to x.csv, and the second would replace the first. Each path is compared with those
  // before it, so three FILEs take three comparisons, and giving one FILE twice is refused too.
  if (options.outputDir) {
    for (std::size_t i = 0; i < options.paths.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (OutputFileFor(options, options.paths[i]) == OutputFileFor(options, options.paths[j])) {
          return DumpUsageError(options.paths[j] + " and " + options.paths[i] + " both go into " +
                                OutputFileFor(options, options.paths[i]));
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace quorvel_dbf
