// dump --format sqlite in a build without SQLite (a Windows build, for which
// Debian has no SQLite library): refused, saying so, before anything is
// written.
#include "cli_support.h"
#include "sqlite_output.h"

namespace quorvel_dbf {

int DumpIntoSqlite(const DumpOptions&) {
  PrintError("quorvel-dbf: --format sqlite is not available: this build has no SQLite");
  return kExitError;
}

}  // namespace quorvel_dbf
