// The subcommands of quorvel-dbf. Each lives in its own file (info.cpp,
// check.cpp, ...) and is listed once in the table in main.cpp; adding one
// means adding its file, its declaration here and its row there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel_dbf {

// `args` are the words after the subcommand's name. The result is the exit
// status (cli_support.h).
using SubcommandFn = int (*)(const std::vector<std::string>& args);

struct Subcommand {
  std::string_view name;
  SubcommandFn run;
  std::string_view summary;  // one line for the tool's --help
};

// The whole tool: `words` are the command line after the program's name.
// Returns the exit status.
int RunTool(const std::vector<std::string>& words);

int RunInfo(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);
int RunDump(const std::vector<std::string>& args);
int RunSearch(const std::vector<std::string>& args);

}  // namespace quorvel_dbf
