// Which records and which fields dump and search look at: the deleted-
// records choice, the first record and how many, and the fields by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli_support.h"

namespace quorvel_dbf {

enum class DeletedRecords {
  kAll,   // every record
  kSkip,  // those not flagged as deleted
  kOnly,  // only those flagged
  kMark,  // every record, with a first column that tells the deleted ones
};

struct RecordSelection {
  DeletedRecords deleted = DeletedRecords::kAll;
  std::int64_t first = 1;             // the number of the first record looked at
  std::optional<std::int64_t> limit;  // records printed (dump) or matches (search), at most
  std::vector<std::string> fields;    // names as given (UTF-8), in order; empty for all
};

// The options' definitions for ParseCommandLine, with or without --deleted.
std::vector<OptionDef> SelectionOptionDefs(bool withDeleted);

// Reads --deleted, --first, --limit and --fields from a parsed line; a usage
// problem, or nothing.
std::optional<std::string> ParseSelection(const CommandLine& line, RecordSelection& selection);

// The indices of `names` (the fields' names: UTF-8 when `utf8Names`, else
// Windows-1252) that `selection.fields` names, in its order, letter case
// aside; every index when it names none. An unknown name is the problem
// "no field 'NAME'".
std::optional<std::string> SelectFields(const std::vector<std::string>& names, bool utf8Names,
                                        const RecordSelection& selection,
                                        std::vector<int>& indices);

}  // namespace quorvel_dbf
