// quorvel-dbf dump --format sqlite --output DB FILE...: the records of each
// FILE into a table of one SQLite database, through Debian's SQLite
// library. The database is built in a temporary file beside DB, in one
// transaction, and renamed over DB only once every FILE is in: a run that
// fails (a FILE that cannot be opened or read, a full disk) leaves DB as it
// was and nothing beside it.
#pragma once

#include "dump_options.h"

namespace quorvel_dbf {

// The exit status.
int DumpIntoSqlite(const DumpOptions& options);

}  // namespace quorvel_dbf
