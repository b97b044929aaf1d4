// The records a dump keeps by their contents: those that hold a text in
// one of their fields by the archive browser's find rule (--match), and
// those whose fields meet typed conditions (--where 'SCORE>=90'), all of
// them at once. Numbers compare as numbers, dates as dates, date-times at
// the precision of the value given, logicals by = and != only, texts as
// UTF-8 text (exactly; ~ is the find rule's contains test). A null value
// meets no condition.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dbf/folded_search.h"
#include "dbf/wide/column_kind.h"

namespace quorvel_dbf {

class ToolRecords;

enum class CompareOp {
  kEqual,
  kNotEqual,
  kLess,
  kLessOrEqual,
  kGreater,
  kGreaterOrEqual,
  kContains
};

// One condition as written: FIELD OP VALUE.
struct Condition {
  std::string written;  // the condition's own words, for messages
  std::string field;    // UTF-8, as given
  CompareOp op = CompareOp::kEqual;
  std::string value;  // UTF-8, its quotes taken off
};

// Reads one --where: conditions joined by AND (any letter case, outside
// quotes), each FIELD OP VALUE with OP one of = != < <= > >= ~ (and <> for
// !=), VALUE bare or in quotes ('' or ""). Appends them to `conditions`; a
// usage problem, or nothing.
std::optional<std::string> ParseConditions(const std::string& where,
                                           std::vector<Condition>& conditions);

class RecordFilter {
 public:
  // The find rule's text, searched in the fields `matchFields` (indices of
  // the records' fields); nothing to search for none.
  void SetMatch(const std::optional<std::string>& text, bool utf8Records,
                std::vector<int> matchFields);
  // Binds `conditions` to the fields of `records`: a problem ("no field
  // 'X'", a value that is not of its field's type), or nothing.
  std::optional<std::string> SetConditions(const std::vector<Condition>& conditions,
                                           const ToolRecords& records);

  bool Active() const { return matching_ || !bound_.empty(); }

  // Whether the current record of `records` holds the --match text (true
  // without one). Raises what making a field's text raises.
  template <typename Records>
  bool HoldsMatch(Records& records) {
    if (!matching_) return true;
    if (!finder_) return false;  // a text the records' code page cannot hold
    for (const int i : matchFields_) {
      if (finder_->Find(records.View(i, scratch_)) != dbf::TFoldedFinder::npos) return true;
    }
    return false;
  }
  // Whether it meets every condition. Raises as HoldsMatch does.
  bool MeetsConditions(ToolRecords& records);

 private:
  struct Bound {
    int field = 0;
    dbf::ColumnKind kind = dbf::ColumnKind::kText;
    CompareOp op = CompareOp::kEqual;
    std::string value;       // the text, the date, the date-time, "true"/"false"
    long double number = 0;  // for numbers
    std::optional<dbf::TFoldedFinder> contains;  // for ~
    bool containsNothing = false;                // ~ with a text the records' code page cannot hold
  };
  bool Meets(const Bound& condition, ToolRecords& records);

  bool matching_ = false;
  std::optional<dbf::TFoldedFinder> finder_;
  std::vector<int> matchFields_;
  std::vector<Bound> bound_;
  std::string scratch_;
};

}  // namespace quorvel_dbf
