// quorvel-dbf: inspect and script DBF archives from the command line, with
// the same engine as the browser.
#include <string>
#include <vector>

#include "subcommands.h"
#include "tool_env.h"

int main(int argc, char** argv) {
  quorvel_dbf::PrepareStandardStreams();
  return quorvel_dbf::RunTool(quorvel_dbf::CommandLineArguments(argc, argv));
}
