// The command line of quorvel-dbf dump: its options, their checks and its
// --help.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "read_options.h"
#include "record_filter.h"
#include "record_selection.h"
#include "text_encoder.h"

namespace quorvel_dbf {

struct DumpOptions {
  std::vector<std::string> paths;  // the FILEs, in order
  TextFormat format = TextFormat::kCsv;
  bool sqlite = false;                   // --format sqlite: into --output
  std::optional<std::string> output;     // --output FILE
  std::optional<std::string> outputDir;  // --output-dir DIR: one file per FILE
  TextLayout layout;                     // --separator, --crlf
  bool bom = false;
  std::optional<std::string> match;   // --match TEXT (UTF-8)
  std::vector<Condition> conditions;  // every --where
  // Deleted records are left out without --deleted: standard error says so.
  bool deletedNotice = false;
  std::string datePattern = "yyyy-mm-dd";  // Windows-1252
  bool typed = false;
  bool inMemory = false;
  bool header = true;  // the CSV and TSV header row
  ReadOptions read;
  RecordSelection selection;
};

// The file --output-dir writes the dump of `path` into: DIR/NAME.csv (or
// .json, .tsv), NAME the file's name without its extension.
std::string OutputFileFor(const DumpOptions& options, const std::string& path);

// Reads `args` into `options`. Nothing when the dump is to run; otherwise
// the exit status, after the help or a usage error was printed.
std::optional<int> ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options);

}  // namespace quorvel_dbf
