// The records and columns a dump writes, whatever it writes them as (CSV,
// JSON Lines, TSV, a SQLite table): the columns from --fields and
// --deleted mark, and the walk over the records that --first, --limit,
// --deleted, --match and --where choose, with the count of the deleted
// records it left out for the notice on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "dbf/dbf_format.h"
#include "dbf/errors.h"
#include "record_filter.h"
#include "record_selection.h"
#include "tool_records.h"

namespace quorvel_dbf {

// The field of each column, kMarkColumn for the _deleted column first;
// and the columns' names, unique (column_names.h), in the records' text
// encoding.
struct DumpColumns {
  static constexpr int kMarkColumn = -1;
  std::vector<int> fields;
  std::vector<std::string> names;
};

// The columns of `selection` over fields named `fieldNames` (UTF-8 when
// `utf8Names`): a problem ("no field 'NAME'"), or nothing.
std::optional<std::string> ChooseColumns(const std::vector<std::string>& fieldNames, bool utf8Names,
                                         const RecordSelection& selection, DumpColumns& columns);

// Sets `filter` to --match `match`, looked for in the columns' fields, and
// to the --where `conditions` (the wide reading's records only). A problem
// ("no field 'X'", a value not of its field's type), or nothing.
template <typename Records>
std::optional<std::string> ChooseByContents(RecordFilter& filter, const DumpColumns& columns,
                                            const std::optional<std::string>& match,
                                            const std::vector<Condition>& conditions,
                                            const Records& records) {
  std::vector<int> fields;
  for (const int i : columns.fields) {
    if (i != DumpColumns::kMarkColumn) fields.push_back(i);
  }
  filter.SetMatch(match, records.Source() == TextSource::kUtf8, std::move(fields));
  if constexpr (std::is_same_v<Records, ToolRecords>) {
    return filter.SetConditions(conditions, records);
  }
  return std::nullopt;
}

// Whether a record's deletion flag marks it deleted.
inline bool IsDeletedRecord(std::string_view record) {
  return !record.empty() && static_cast<std::uint8_t>(record[0]) == dbf::kDeletedFlag;
}

// The notice for the deleted records a dump of `path` left out; nothing
// when it left none out.
void ReportSkippedDeleted(const std::string& path, std::int64_t skipped);

template <typename Records>
class ChosenRecords {
 public:
  ChosenRecords(Records& records, const RecordSelection& selection, RecordFilter& filter)
      : records_(records), selection_(selection), filter_(filter) {}

  // Moves to the next chosen record; false at the end, at the limit, or
  // when a read failed (`readError` set). A record whose test raised (a
  // field that cannot be read) is reported and left out.
  bool Next(std::string& readError) {
    while (!selection_.limit || chosen_ < *selection_.limit) {
      if (!records_.Next(readError)) return false;
      if (records_.RecordNumber() < selection_.first) continue;
      if (selection_.deleted != DeletedRecords::kAll &&
          selection_.deleted != DeletedRecords::kMark) {
        const bool deleted = IsDeletedRecord(records_.Record());
        if (deleted && selection_.deleted == DeletedRecords::kSkip) ++skippedDeleted_;
        if (deleted != (selection_.deleted == DeletedRecords::kOnly)) continue;
      }
      if (filter_.Active() && !Kept()) continue;
      ++chosen_;
      return true;
    }
    return false;
  }

  std::int64_t SkippedDeleted() const { return skippedDeleted_; }
  // Whether a test raised.
  bool Failed() const { return failed_; }

 private:
  bool Kept() {
    try {
      if (!filter_.HoldsMatch(records_)) return false;
      if constexpr (std::is_same_v<Records, ToolRecords>) {
        return filter_.MeetsConditions(records_);
      }
      return true;
    } catch (const dbf::Exception& e) {
      records_.Report("record " + std::to_string(records_.RecordNumber()) + ": " + e.what());
      failed_ = true;
      return false;
    }
  }

  Records& records_;
  const RecordSelection& selection_;
  RecordFilter& filter_;
  std::int64_t chosen_ = 0, skippedDeleted_ = 0;
  bool failed_ = false;
};

}  // namespace quorvel_dbf
