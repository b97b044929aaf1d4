// quorvel-dbf check FILE...: whether each archive loads, one line per file.
#include <cstdio>
#include <string>

#include "cli_support.h"
#include "open_table.h"
#include "output_buffer.h"
#include "subcommands.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kCheckUsage =
    "Usage: quorvel-dbf check FILE...\n"
    "Load each FILE as the archive browser does and print one line per file:\n"
    "  FILE: OK (N records)\n"
    "  FILE: <the error, e.g. Incorrect DBF file>\n\n"
    "  --help   show this help\n\n"
    "Exit status: 0 when every file loads, 2 when any does not or when the output\n"
    "cannot be written.\n";

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args, {});
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf check --help");
  if (line.help) {
    OutputBuffer output;
    output.Text() = kCheckUsage;
    return output.Finish(kExitOk);
  }
  if (line.operands.empty()) return UsageError("check needs a FILE", "quorvel-dbf check --help");

  OutputBuffer output;
  int status = kExitOk;
  for (const auto& path : line.operands) {
    dbf::TMDBFTable table;
    if (const auto error = OpenArchiveTable(table, path)) {
      output.Printf("%s: %s\n", path.c_str(), error->c_str());
      status = kExitError;
    } else {
      output.Printf("%s: OK (%d records)\n", path.c_str(), table.RecordCount());
    }
    if (!output.WriteWhenFull()) break;
  }
  return output.Finish(status);
}

}  // namespace quorvel_dbf
