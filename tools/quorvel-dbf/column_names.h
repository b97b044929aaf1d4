// The names a dump gives its columns: the field names, made unique so that
// no JSON object holds a key twice and the CSV and TSV headers agree with it.
#pragma once

#include <string>
#include <vector>

namespace quorvel_dbf {

// `fieldNames` (Windows-1252) in order, each later name that repeats an
// earlier one, compared as the engine compares field names (letter case
// aside), given the first free suffix of "_2", "_3", ...: free meaning no
// field's own name and no suffixed name given before it. A name that
// repeats none stays as it is.
std::vector<std::string> UniqueColumnNames(const std::vector<std::string>& fieldNames);

}  // namespace quorvel_dbf
