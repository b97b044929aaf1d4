// The options of info, dump and search that choose how a file is read: by
// the browser's rules (--strict), or by the wider ones with a code page and
// a memo file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli_support.h"

namespace quorvel_dbf {

struct ReadOptions {
  bool strict = false;
  std::optional<std::string> encoding;
  bool noMemo = false;
};

// Their definitions for ParseCommandLine, and their lines of --help.
const std::vector<OptionDef>& ReadOptionDefs();
extern const char* const kReadOptionsHelp;

// Reads the options from a parsed line; a usage problem, or nothing.
std::optional<std::string> ParseReadOptions(const CommandLine& line, ReadOptions& options);

}  // namespace quorvel_dbf
