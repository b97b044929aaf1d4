/*
 * Works out which fields a dump writes and under what names, and words the notice on deleted
 * records left out.
 */
#include "chosen_records.h"

#include "cli_support.h"
#include "column_names.h"

namespace quorvel_dbf {

std::optional<std::string> ChooseColumns(const std::vector<std::string>& fieldNames, bool utf8Names,
                                         const RecordSelection& selection, DumpColumns& columns) {
  if (auto problem = SelectFields(fieldNames, utf8Names, selection, columns.fields)) {
    return problem;
  }
  // Made unique over all fields, not just the chosen ones, so a column's name does not depend on
  // the selection: the second of two NAME fields is NAME_2 even when dumped alone.
  const std::vector<std::string> unique = UniqueColumnNames(fieldNames);
  columns.names.clear();
  for (const int i : columns.fields) columns.names.push_back(unique[static_cast<std::size_t>(i)]);
  if (selection.deleted == DeletedRecords::kMark) {
    // Inserted only after the name lookup above, where kMarkColumn (-1) would be no valid index.
    columns.fields.insert(columns.fields.begin(), DumpColumns::kMarkColumn);
    columns.names.insert(columns.names.begin(), "_deleted");
  }
  return std::nullopt;
}

void ReportSkippedDeleted(const std::string& path, std::int64_t skipped) {
  if (skipped == 0) return;
  PrintFileError(path, std::to_string(skipped) +
                           (skipped == 1 ? " deleted record" : " deleted records") +
                           " left out (--deleted all or --deleted mark keeps them)");
}

}  // namespace quorvel_dbf
