// Opening an archive's table the way the archive browser does, for the
// subcommands that read field texts or need every check of an open (the
// header's date, zero-length fields) and not only those of a load.
#pragma once

#include <optional>
#include <string>

#include "dbf/mdbf_table.h"

namespace quorvel_dbf {

// Opens `table` on `path`. Nothing when it opened; otherwise the engine's
// text for the failure ("Incorrect DBF file", "Cannot open file /full/path",
// "Invalid argument to date encode", "Invalid field size", ...). Texts the
// table reports while it is open (OnDBFError) go to standard error.
std::optional<std::string> OpenArchiveTable(dbf::TMDBFTable& table, const std::string& path);

}  // namespace quorvel_dbf
