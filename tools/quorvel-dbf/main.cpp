// quorvel-dbf: inspect and script DBF archives from the command line, with
// the same engine as the browser.
#include <string>
#include <vector>

#include "subcommands.h"

int main(int argc, char** argv) {
  return quorvel_dbf::RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
