/*
 * Defines the options that choose how a file is read and turns a parsed command line into
 * ReadOptions.
 */
#include "read_options.h"

#include "dbf/wide/code_page.h"

namespace quorvel_dbf {
namespace {

// The true marks an option that takes a value: --encoding is looked for in line.values, the other
// two in line.flags.
const std::vector<OptionDef> kReadOptionDefs = {{"--strict"}, {"--encoding", true}, {"--no-memo"}};

}  // namespace

const std::vector<OptionDef>& ReadOptionDefs() {
  return kReadOptionDefs;
}

const char* const kReadOptionsHelp =
    "  --strict              read FILE exactly as the archive browser does: its\n"
    "                        versions and eight field types, no memo file,\n"
    "                        Windows-1252, the browser's messages\n"
    "  --encoding NAME       the code page of the texts: any name iconv knows that\n"
    "                        keeps ASCII as it is (not UTF-16 or UTF-32), cp1252,\n"
    "                        mazovia, kamenicky or mac-greek (default: a .cpg\n"
    "                        file beside FILE, else the language driver it\n"
    "                        names, else Windows-1252)\n"
    "  --no-memo             do not read the memo file: memo fields show (Memo)\n";

std::optional<std::string> ParseReadOptions(const CommandLine& line, ReadOptions& options) {
  options.strict = line.flags.count("--strict") != 0;
  options.noMemo = line.flags.count("--no-memo") != 0;
  // Values of other options are passed over, and an encoding is stored only when WhyNoDecoder has
  // nothing against it.
  for (const auto& [name, value] : line.values) {
    if (name != "--encoding") continue;
    if (const auto problem = dbf::WhyNoDecoder(value)) return *problem;
    options.encoding = value;
  }
  // This check needs the encoding, so it follows the loop. The options are already filled in when
  // it fails: the caller must look at the result before using them.
  if (options.strict && (options.encoding || options.noMemo)) {
    return "--strict reads as the browser does, without --encoding or --no-memo";
  }
  return std::nullopt;
}

}  // namespace quorvel_dbf
