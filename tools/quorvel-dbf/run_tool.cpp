// quorvel-dbf's command word: the table of subcommands, the tool's --help,
// and the choice of the subcommand that runs.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_support.h"
#include "output_buffer.h"
#include "subcommands.h"

namespace quorvel_dbf {
namespace {

// One row per subcommand, in the order --help lists them. A new subcommand
// is its own file defining RunXxx, a declaration in subcommands.h, and one
// row here.
constexpr Subcommand kSubcommands[] = {
    {"info", RunInfo, "show a file's header and fields"},
    {"check", RunCheck, "read files whole and tell for each whether it is sound"},
    {"dump", RunDump, "print every record's field texts as CSV, JSON Lines or TSV"},
    {"search", RunSearch, "find the records that contain a text, as the browser does"},
};

std::string ToolUsage() {
  std::string usage =
      "Usage: quorvel-dbf COMMAND [OPTIONS] FILE...\n"
      "Inspect dBASE (.dbf) files: dBASE III to 7, FoxPro and Visual FoxPro tables\n"
      "with their memo files, or with --strict exactly as the archive browser\n"
      "reads its archives (check tells both readings).\n\n"
      "Commands:\n";
  for (const auto& s : kSubcommands) {
    usage += "  ";
    usage += s.name;
    usage.append(s.name.size() < 8 ? 8 - s.name.size() : 0, ' ');
    usage += s.summary;
    usage += '\n';
  }
  usage +=
      "\nRun 'quorvel-dbf COMMAND --help' for a command's options, 'quorvel-dbf\n"
      "--version' for the version. FILE - reads a table from standard input.\n"
      "Messages name the program, the file and the cause (quorvel-dbf: FILE: cause);\n"
      "under --strict they are the archive browser's own texts.\n"
      "Exit status: 0 on success, 2 on any error.\n";
  return usage;
}

}  // namespace

int RunTool(const std::vector<std::string>& words) {
  if (words.empty()) {
    std::fputs(ToolUsage().c_str(), stderr);
    return kExitError;
  }
  const std::string& name = words.front();
  if (name == "--version") {
    OutputBuffer output;
    output.Text() = "quorvel-dbf " QUORVEL_VERSION "\n";
    return output.Finish(kExitOk);
  }
  if (name == "--help" || name == "-h" || name == "help") {
    OutputBuffer output;
    output.Text() = ToolUsage();
    return output.Finish(kExitOk);
  }
  for (const auto& s : kSubcommands) {
    if (s.name == name) return s.run({words.begin() + 1, words.end()});
  }
  return UsageError("unknown command '" + name + "'", "quorvel-dbf --help");
}

}  // namespace quorvel_dbf
