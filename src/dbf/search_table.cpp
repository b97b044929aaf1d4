#include "dbf/search_table.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "dbf/dataset.h"
#include "dbf/field_values.h"
#include "dbf/folded_search.h"
#include "dbf/mdbf_table.h"
#include "dbf/record_matcher.h"

namespace dbf {

namespace {

// ---------------------------------------------------------------------------
// The walk through the cursor: First, MoveBy, Next and every field's AsString.

// Whether some field of the current record matches, testing the fields in
// order and stopping at the first that does.
bool CurrentRecordMatches(const TDataSet& table, const TFoldedFinder& finder) {
  const int count = table.FieldCount();
  for (int i = 0; i < count; ++i) {
    if (finder.Find(table.Fields(i)->AsString()) != TFoldedFinder::npos) return true;
  }
  return false;
}

// A negative start would make the counter miss the record numbers: the walk
// cannot go before the first record, so it counts from there.
std::int32_t StartOf(std::int32_t start) {
  return std::max<std::int32_t>(start, 0);
}

std::int32_t SearchByCursor(TDataSet& table, const TFoldedFinder& finder, std::int32_t start) {
  table.First();
  table.MoveBy(start);
  std::int32_t counter = start;
  while (!table.Eof()) {
    if (CurrentRecordMatches(table, finder)) return counter + 1;
    table.Next();
    ++counter;
  }
  return -1;
}

void ListByCursor(TDataSet& table, const TFoldedFinder& finder, std::string_view listField,
                  const MatchSink& onMatch) {
  for (table.First(); !table.Eof(); table.Next()) {
    if (CurrentRecordMatches(table, finder)) {
      const std::string& listText = table.FieldByName(listField)->AsString();
      onMatch(table.RecordNumber(), listText);
    }
  }
}

// ---------------------------------------------------------------------------
// The walk over the held records: the same field texts in the same order
// (record_matcher.h), read from the records the table holds instead of
// through its cursor.

// The table whose held records may be read instead of walking its cursor:
// one that holds its records, and whose moves in between are unobservable
// (no bound control hears them and no scroll handler runs). Null otherwise.
TMDBFTable* HeldRecordsReadable(TDataSet& dataset) {
  auto* table = dynamic_cast<TMDBFTable*>(&dataset);
  if (table && table->ControlsDisabled() && !table->BeforeScroll && !table->AfterScroll) {
    return table;
  }
  return nullptr;
}

std::vector<const TDBFField*> FieldsInOrder(const TMDBFTable& table) {
  std::vector<const TDBFField*> fields;
  for (int i = 0; i < table.FieldCount(); ++i) fields.push_back(&table.DBFField(*table.Fields(i)));
  return fields;
}

class HeldRecordWalk {
 public:
  HeldRecordWalk(const TMDBFTable& table, std::string_view text)
      : list_(*table.RecordList()),
        matcher_(FieldsInOrder(table),
                 static_cast<std::size_t>(std::max<std::int32_t>(table.RecordSize(), 0)),
                 table.DateFormat(), text) {}

  std::size_t Count() const { return list_.Count(); }

  // Calls onMatch(index, record, match) for every matching record from
  // index `first` on, in order, until it returns false. `at` follows the
  // record being tested, so that after an error it names the record that
  // raised.
  template <typename OnMatch>
  void Walk(std::size_t first, std::size_t& at, OnMatch&& onMatch) {
    const std::size_t count = list_.Count();
    std::size_t i = first;
    while (i < count) {
      // Records laid out one after another (as loaded) are scanned in one
      // pass. Runs are short enough that the date fields of the records
      // just scanned are still in the processor's cache, and that a walk
      // that stops early does not look at the whole list.
      const std::string_view head = list_.Text(i);
      const std::size_t length = head.size();
      std::size_t end = i + 1;
      if (length != 0) {
        const std::size_t limit = std::min(count, i + kRunRecords);
        while (end < limit) {
          const std::string_view next = list_.Text(end);
          if (next.size() != length || next.data() != head.data() + (end - i) * length) break;
          ++end;
        }
      }
      const std::size_t runFirst = i;
      const std::string_view run(head.data(), (end - i) * length);
      std::size_t inRun = 0;
      bool going;
      try {
        going = matcher_.ScanRun(
            run, length, inRun, [&](std::size_t index, const TRecordMatcher::Match& match) {
              return onMatch(runFirst + index, run.substr(index * length, length), match);
            });
      } catch (...) {
        at = runFirst + inRun;
        throw;
      }
      if (!going) {
        at = runFirst + inRun;
        return;
      }
      i = end;
    }
  }

  const TRecordMatcher& Matcher() const { return matcher_; }

 private:
  static constexpr std::size_t kRunRecords = 64;

  const TRecordList& list_;
  TRecordMatcher matcher_;
};

// Puts the cursor on the record of 0-based `index` as a walk that stepped
// there from the first record leaves it; an index at or past the end leaves
// it on the last record with Eof true.
void StandOn(TMDBFTable& table, std::size_t index) {
  table.FirstThenMoveBy(static_cast<std::int32_t>(index));
}

}  // namespace

std::string FoldText(std::string_view text) {
  return TFoldedFinder(text).Needle();
}

bool ContainsFolded(std::string_view text, std::string_view foldedNeedle) {
  return TFoldedFinder(foldedNeedle).Find(text) != TFoldedFinder::npos;
}

std::int32_t SearchTableByCursor(TDataSet& table, std::string_view text, std::int32_t start) {
  return SearchByCursor(table, TFoldedFinder(text), StartOf(start));
}

std::int32_t SearchTable(TDataSet& dataset, std::string_view text, std::int32_t start) {
  TMDBFTable* held = HeldRecordsReadable(dataset);
  if (!held) return SearchTableByCursor(dataset, text, start);
  TMDBFTable& table = *held;
  start = StartOf(start);

  table.First();  // refuses a closed table; posts or cancels a pending edit
  if (table.Eof()) return -1;
  HeldRecordWalk walk(table, text);
  const auto from = static_cast<std::size_t>(start);
  std::optional<std::size_t> found;
  std::size_t at = from;
  try {
    walk.Walk(from, at,
              [&found](std::size_t index, std::string_view, const TRecordMatcher::Match&) {
                found = index;
                return false;
              });
  } catch (...) {
    StandOn(table, at);
    throw;
  }
  StandOn(table, found.value_or(walk.Count()));
  return found ? static_cast<std::int32_t>(*found + 1) : -1;
}

void ListMatchesByCursor(TDataSet& table, std::string_view text, std::string_view listField,
                         const MatchSink& onMatch) {
  ListByCursor(table, TFoldedFinder(text), listField, onMatch);
}

void ListMatches(TDataSet& dataset, std::string_view text, std::string_view listField,
                 const MatchSink& onMatch) {
  TMDBFTable* held = HeldRecordsReadable(dataset);
  if (!held) return ListMatchesByCursor(dataset, text, listField, onMatch);
  TMDBFTable& table = *held;

  table.First();
  if (table.Eof()) return;
  HeldRecordWalk walk(table, text);
  const TField* listed = table.FindField(listField);
  const TDBFField* listedField = listed ? &table.DBFField(*listed) : nullptr;
  std::string listText;
  std::size_t at = 0;
  try {
    walk.Walk(
        0, at, [&](std::size_t index, std::string_view record, const TRecordMatcher::Match& match) {
          if (listedField == nullptr) table.FieldByName(listField);  // raises "Field not found"
          if (match.field == listedField) {  // the listed field's text is already made
            onMatch(static_cast<std::int32_t>(index + 1), *match.text);
            return true;
          }
          ReadFieldValue(*listedField, walk.Matcher().Area(record), table.DateFormat(), &listText);
          onMatch(static_cast<std::int32_t>(index + 1), listText);
          return true;
        });
  } catch (...) {
    StandOn(table, at);
    throw;
  }
  StandOn(table, walk.Count());
}

std::string HeldFieldText(const TMDBFTable& table, std::int32_t recordNumber,
                          std::string_view field) {
  const TRecordList* records = table.RecordList();
  const TField* found = table.Active() ? table.FindField(field) : nullptr;
  if (found == nullptr || records == nullptr || recordNumber < 1 ||
      static_cast<std::size_t>(recordNumber) > records->Count()) {
    return {};
  }
  const std::string_view record = records->Text(static_cast<std::size_t>(recordNumber) - 1);
  const auto size = static_cast<std::size_t>(std::max<std::int32_t>(table.RecordSize(), 0));
  std::string text;
  try {
    ReadFieldValue(table.DBFField(*found), record.substr(0, size), table.DateFormat(), &text);
  } catch (...) {
    return {};  // the listing raised this error when it reached the record
  }
  return text;
}

}  // namespace dbf
