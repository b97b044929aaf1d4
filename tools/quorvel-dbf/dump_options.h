// The command line of quorvel-dbf dump: its options, their checks and its
// --help.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "read_options.h"
#include "record_selection.h"
#include "text_encoder.h"

namespace quorvel_dbf {

struct DumpOptions {
  std::string path;
  TextFormat format = TextFormat::kCsv;
  std::string datePattern = "yyyy-mm-dd";  // Windows-1252
  bool typed = false;
  bool inMemory = false;
  bool header = true;  // the CSV and TSV header row
  ReadOptions read;
  RecordSelection selection;
};

// Reads `args` into `options`. Nothing when the dump is to run; otherwise
// the exit status, after the help or a usage error was printed.
std::optional<int> ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options);

}  // namespace quorvel_dbf
