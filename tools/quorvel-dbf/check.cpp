// quorvel-dbf check FILE...: whether each archive loads, one line per file.
#include <cstdio>
#include <string>

#include "cli_support.h"
#include "open_table.h"
#include "subcommands.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kCheckUsage =
    "Usage: quorvel-dbf check FILE...\n"
    "Load each FILE as the archive browser does and print one line per file:\n"
    "  FILE: OK (N records)\n"
    "  FILE: <the error, e.g. Incorrect DBF file>\n\n"
    "  --help   show this help\n\n"
    "Exit status: 0 when every file loads, 2 when any does not.\n";

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args, {});
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf check --help");
  if (line.help) {
    std::fputs(kCheckUsage, stdout);
    return kExitOk;
  }
  if (line.operands.empty()) return UsageError("check needs a FILE", "quorvel-dbf check --help");

  int status = kExitOk;
  for (const auto& path : line.operands) {
    dbf::TMDBFTable table;
    if (const auto error = OpenArchiveTable(table, path)) {
      std::printf("%s: %s\n", path.c_str(), error->c_str());
      status = kExitError;
    } else {
      std::printf("%s: OK (%d records)\n", path.c_str(), table.RecordCount());
    }
  }
  return status;
}

}  // namespace quorvel_dbf
