#include "dbf/search_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "dbf/dataset.h"
#include "dbf/field_values.h"
#include "dbf/folded_search.h"
#include "dbf/mdbf_table.h"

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
std::int32_t StartOf(std::int32_t start) { return std::max<std::int32_t>(start, 0); }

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
// The walk over the held records. It gives what the cursor walk gives: for
// each record the same field texts (ReadFieldValue on the record as the
// table's fetch lays it out), tested in the same order. Most records are
// settled without making any text:
//  - character, logical and number fields read as a trimmed piece of their
//    bytes, so a record none of whose bytes hold the needle cannot match in
//    them; one SIMD pass over the records finds the few that might;
//  - a date field reads as the date's text in the date format, or raises for
//    bytes that give no date: what each distinct 8-byte value gives is
//    worked out once per walk;
//  - memo, BLOB and OLE fields read as fixed texts.
// Every record that might match or raise, and every record holding a NUL
// byte (which cuts a text short), is tested field by field exactly as the
// cursor walk tests it.

// Whether the cursor walk may be replaced by reading the held records: the
// moves in between must be unobservable (no bound control hears them and no
// scroll handler runs).
bool HeldRecordsReadable(const TMDBFTable& table) {
  return table.ControlsDisabled() && !table.BeforeScroll && !table.AfterScroll;
}

enum class FieldKind {
  kBytes,     // a trimmed piece of the field's bytes
  kDate,      // an 8-byte date: text made by the date format
  kConstant,  // a fixed text whatever the bytes
  kOther,     // anything else: always made and tested
};

FieldKind KindOf(const TDBFField& field) {
  switch (field.FieldType) {
    case TFieldType::ftString:
    case TFieldType::ftBoolean:
    case TFieldType::ftInteger:
    case TFieldType::ftFloat:
      return FieldKind::kBytes;
    case TFieldType::ftDate:
      return field.Length == 8 ? FieldKind::kDate : FieldKind::kOther;
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
    case TFieldType::ftDBaseOle:
      return FieldKind::kConstant;
    default:
      return FieldKind::kOther;
  }
}

// What the 8 bytes of one date field give, remembered per distinct value for
// the length of one walk. Direct-mapped: a clash just works a value out again.
class DateOutcomes {
 public:
  DateOutcomes(const TDBFField& field, const TDateFormat& format, const TFoldedFinder& finder)
      : field_(field), format_(format), finder_(finder), slots_(kSlots) {}

  // Whether the record (whose bytes reach past the field) must be tested
  // field by field because of this field: its text holds the needle, or the
  // bytes give no date.
  bool NeedsTest(std::string_view record) {
    std::uint64_t key = 0;
    std::memcpy(&key, record.data() + field_.Offset, sizeof key);
    Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
    if (slot.outcome == Outcome::kUnknown || slot.key != key) {
      slot.key = key;
      slot.outcome = WorkOut(record);
    }
    return slot.outcome == Outcome::kTest;
  }

 private:
  enum class Outcome : unsigned char { kUnknown, kPlain, kTest };
  struct Slot {
    std::uint64_t key = 0;
    Outcome outcome = Outcome::kUnknown;
  };
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

  Outcome WorkOut(std::string_view record) {
    try {
      ReadFieldValue(field_, record, format_, &text_);
    } catch (...) {
      return Outcome::kTest;  // the field-by-field test raises it at the right point
    }
    return finder_.Find(text_) == TFoldedFinder::npos ? Outcome::kPlain : Outcome::kTest;
  }

  const TDBFField& field_;
  const TDateFormat& format_;
  const TFoldedFinder& finder_;
  std::vector<Slot> slots_;
  std::string text_;
};

class HeldRecordWalk {
 public:
  HeldRecordWalk(TMDBFTable& table, const TFoldedFinder& finder)
      : table_(table),
        list_(*table.RecordList()),
        finder_(finder),
        recordSize_(static_cast<std::size_t>(std::max<std::int32_t>(table.RecordSize(), 0))) {
    bool testEveryRecord = false;
    for (int i = 0; i < table.FieldCount(); ++i) {
      const TDBFField& field = table.DBFField(*table.Fields(i));
      fields_.push_back(&field);
      switch (KindOf(field)) {
        case FieldKind::kBytes:
          break;
        case FieldKind::kDate:
          dates_.emplace_back(field, table.DateFormat(), finder);
          dateEnd_ = std::max<std::size_t>(dateEnd_, field.Offset + 8u);
          break;
        case FieldKind::kConstant:
          // The same text in every record: if it holds the needle, every
          // record matches at this field at the latest.
          if (ReadFieldValue(field, {}, table.DateFormat(), &text_) &&
              finder.Find(text_) != TFoldedFinder::npos) {
            testEveryRecord = true;
          }
          break;
        case FieldKind::kOther:
          testEveryRecord = true;
          break;
      }
    }
    testEveryRecord_ = testEveryRecord;
  }

  std::size_t Count() const { return list_.Count(); }

  // Calls onMatch(index, record) for every matching record from index
  // `first` on, in order, until it returns false. `at` follows the record
  // being tested, so that after an error it names the record that raised.
  template <typename OnMatch>
  void Walk(std::size_t first, std::size_t& at, OnMatch&& onMatch) {
    const std::size_t count = list_.Count();
    std::size_t i = first;
    while (i < count) {
      // A run of records laid out one after another (as loaded) is scanned
      // in one pass.
      const std::string_view head = list_.Text(i);
      std::size_t end = i + 1;
      if (!head.empty()) {
        while (end < count) {
          const std::string_view next = list_.Text(end);
          if (next.size() != head.size() || next.data() != head.data() + (end - i) * head.size()) break;
          ++end;
        }
      }
      const std::size_t length = head.size();
      const std::string_view run(head.data(), (end - i) * length);
      const std::size_t runFirst = i;
      while (i < end) {
        std::size_t candidate = end;
        if (testEveryRecord_) {
          candidate = i;
        } else if (length != 0) {
          const std::size_t hit = finder_.FindOrNul(run, (i - runFirst) * length);
          if (hit != TFoldedFinder::npos) candidate = runFirst + hit / length;
        }
        for (; i < candidate; ++i) {
          if (DatesNeedTest(list_.Text(i)) && !Visit(i, at, onMatch)) return;
        }
        if (candidate == end) break;
        if (!Visit(candidate, at, onMatch)) return;
        i = candidate + 1;
      }
      i = end;
    }
  }

  // The record as the table's fetch lays it out for its fields: the held
  // bytes, at most the record size (the fields read bytes past a shorter
  // text as NUL).
  std::string_view RecordArea(std::size_t index) const {
    return list_.Text(index).substr(0, recordSize_);
  }

 private:
  // A record without NUL bytes whose bytes do not hold the needle matches
  // only through a date field, and raises only there.
  bool DatesNeedTest(std::string_view record) {
    if (dates_.empty()) return false;
    if (std::min(record.size(), recordSize_) < dateEnd_) return true;
    for (DateOutcomes& date : dates_) {
      if (date.NeedsTest(record)) return true;
    }
    return false;
  }

  // Tests record `index` field by field; returns what onMatch returned, or
  // true when the record does not match.
  template <typename OnMatch>
  bool Visit(std::size_t index, std::size_t& at, OnMatch& onMatch) {
    at = index;
    const std::string_view area = RecordArea(index);
    for (const TDBFField* field : fields_) {
      ReadFieldValue(*field, area, table_.DateFormat(), &text_);
      if (finder_.Find(text_) != TFoldedFinder::npos) return onMatch(index, area);
    }
    return true;
  }

  TMDBFTable& table_;
  const TRecordList& list_;
  const TFoldedFinder& finder_;
  std::size_t recordSize_;
  std::vector<const TDBFField*> fields_;
  std::vector<DateOutcomes> dates_;
  std::size_t dateEnd_ = 0;  // where the last date field ends in the record
  bool testEveryRecord_ = false;
  std::string text_;
};

// Puts the cursor on the record of 0-based `index` as a walk that stepped
// there from the first record leaves it; an index at or past the end leaves
// it on the last record with Eof true.
void StandOn(TMDBFTable& table, std::size_t index) {
  table.FirstThenMoveBy(static_cast<std::int32_t>(index));
}

}  // namespace

std::string FoldText(std::string_view text) { return TFoldedFinder(text).Needle(); }

bool ContainsFolded(std::string_view text, std::string_view foldedNeedle) {
  return TFoldedFinder(foldedNeedle).Find(text) != TFoldedFinder::npos;
}

std::int32_t SearchTable(TDataSet& table, std::string_view text, std::int32_t start) {
  return SearchByCursor(table, TFoldedFinder(text), StartOf(start));
}

std::int32_t SearchTable(TMDBFTable& table, std::string_view text, std::int32_t start) {
  const TFoldedFinder finder(text);
  start = StartOf(start);
  if (!HeldRecordsReadable(table)) return SearchByCursor(table, finder, start);

  table.First();  // refuses a closed table; posts or cancels a pending edit
  if (table.Eof()) return -1;
  HeldRecordWalk walk(table, finder);
  const auto from = static_cast<std::size_t>(start);
  std::optional<std::size_t> found;
  std::size_t at = from;
  try {
    walk.Walk(from, at, [&found](std::size_t index, std::string_view) {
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

void ListMatches(TDataSet& table, std::string_view text, std::string_view listField,
                 const MatchSink& onMatch) {
  ListByCursor(table, TFoldedFinder(text), listField, onMatch);
}

void ListMatches(TMDBFTable& table, std::string_view text, std::string_view listField,
                 const MatchSink& onMatch) {
  const TFoldedFinder finder(text);
  if (!HeldRecordsReadable(table)) return ListByCursor(table, finder, listField, onMatch);

  table.First();
  if (table.Eof()) return;
  HeldRecordWalk walk(table, finder);
  const TField* listed = table.FindField(listField);
  const TDBFField* listedField = listed ? &table.DBFField(*listed) : nullptr;
  std::string listText;
  std::size_t at = 0;
  try {
    walk.Walk(0, at, [&](std::size_t index, std::string_view area) {
      if (listedField == nullptr) table.FieldByName(listField);  // raises "Field not found"
      ReadFieldValue(*listedField, area, table.DateFormat(), &listText);
      onMatch(static_cast<std::int32_t>(index + 1), listText);
      return true;
    });
  } catch (...) {
    StandOn(table, at);
    throw;
  }
  StandOn(table, walk.Count());
}

}  // namespace dbf
