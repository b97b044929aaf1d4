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

// The bytes a date's text can hold in a numeric date format (digits, the
// separator and the pattern's other signs), or nothing when the pattern
// names months or days, quotes text or holds other letters.
std::optional<std::array<bool, 256>> NumericDateAlphabet(const TDateFormat& format) {
  std::array<bool, 256> alphabet{};
  for (char digit = '0'; digit <= '9'; ++digit) alphabet[static_cast<unsigned char>(digit)] = true;
  alphabet[static_cast<unsigned char>(format.Separator())] = true;
  const std::string& pattern = format.Pattern();
  char previous = 0;
  int run = 0;
  for (const char c : pattern) {
    const char lower = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    run = lower == previous ? run + 1 : 1;
    previous = lower;
    const bool letter = lower >= 'a' && lower <= 'z';
    if ((lower == 'd' || lower == 'm') && run >= 3) return std::nullopt;  // a month or day name
    if (letter && lower != 'd' && lower != 'm' && lower != 'y') return std::nullopt;
    if (c == '"' || c == '\'') return std::nullopt;
    if (!letter && c != '/') {
      alphabet[static_cast<unsigned char>(c)] = true;
    }
  }
  return alphabet;
}

// What the 8 bytes of one date field give, for a record whose bytes do not
// hold the needle: whether the record must be tested field by field because
// of this field (its text holds the needle, or its bytes give no date).
class DateOutcomes {
 public:
  DateOutcomes(const TDBFField& field, const TDateFormat& format, const TFoldedFinder& finder)
      : field_(field), format_(format), finder_(finder) {
    // Most needles hold a byte that no numeric date text holds: then only
    // whether the bytes give a date matters.
    const auto alphabet = NumericDateAlphabet(format);
    textMayMatch_ = !alphabet || std::all_of(finder.Needle().begin(), finder.Needle().end(),
                                             [&](char c) { return (*alphabet)[static_cast<unsigned char>(c)]; });
  }

  bool NeedsTest(std::string_view record) {
    const char* bytes = record.data() + field_.Offset;
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if (!textMayMatch_) {
      if (word == kBlanks) return false;  // reads as its blanks, which the scan covered
      return !AllDigits(word) || !GivesDate(bytes);
    }
    return Remembered(word, record);
  }

 private:
  static constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;

  // Whether all eight bytes are '0'..'9': each high nibble is 3 and adding
  // 6 to its low nibble carries nothing into it.
  static bool AllDigits(std::uint64_t word) {
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL;
    constexpr std::uint64_t kThrees = 0x3030303030303030ULL;
    constexpr std::uint64_t kSixes = 0x0606060606060606ULL;
    return (word & kHigh) == kThrees && ((word + kSixes) & kHigh) == kThrees;
  }

  // Whether the digits YYYYMMDD give a date (as reading the field decides).
  static bool GivesDate(const char* digits) {
    const auto at = [digits](int i) { return digits[i] - '0'; };
    const int year = at(0) * 1000 + at(1) * 100 + at(2) * 10 + at(3);
    const int month = at(4) * 10 + at(5);
    const int day = at(6) * 10 + at(7);
    // Every month has 28 days; the calendar decides only the rest.
    if (year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 28) return true;
    return IsValidDate(year, month, day);
  }

  // Worked out once per distinct value for the length of one walk, in a
  // direct-mapped table made at first use: a clash just works a value out
  // again.
  bool Remembered(std::uint64_t key, std::string_view record) {
    if (slots_.empty()) slots_.resize(kSlots);
    Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    if (slot.outcome == Outcome::kUnknown || slot.key != key) {
      slot.key = key;
      slot.outcome = WorkOut(record);
    }
    return slot.outcome == Outcome::kTest;
  }

  enum class Outcome : unsigned char { kUnknown, kPlain, kTest };
  struct Slot {
    std::uint64_t key = 0;
    Outcome outcome = Outcome::kUnknown;
  };
  static constexpr int kSlotBits = 16;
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
  bool textMayMatch_ = true;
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

  static constexpr std::size_t kRunRecords = 64;

  // Calls onMatch(index, record, field, text) for every matching record
  // from index `first` on, in order, until it returns false; `field` is the
  // field that matched and `text` its text. `at` follows the record being
  // tested, so that after an error it names the record that raised.
  template <typename OnMatch>
  void Walk(std::size_t first, std::size_t& at, OnMatch&& onMatch) {
    const std::size_t count = list_.Count();
    std::size_t i = first;
    while (i < count) {
      // A run of records laid out one after another (as loaded) is scanned
      // in one pass. Runs are short enough that the date fields of the
      // records just scanned are still in the processor's cache, and that a
      // walk that stops early does not look at the whole list.
      const std::string_view head = list_.Text(i);
      std::size_t end = i + 1;
      if (!head.empty()) {
        const std::size_t limit = std::min(count, i + kRunRecords);
        while (end < limit) {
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
          const std::string_view record = run.substr((i - runFirst) * length, length);
          if (DatesNeedTest(record) && !Visit(i, at, onMatch)) return;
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
      if (finder_.Find(text_) != TFoldedFinder::npos) return onMatch(index, area, field, text_);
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
    walk.Walk(from, at, [&found](std::size_t index, std::string_view, const TDBFField*, const std::string&) {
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
    walk.Walk(0, at, [&](std::size_t index, std::string_view area, const TDBFField* matched,
                         const std::string& matchedText) {
      if (listedField == nullptr) table.FieldByName(listField);  // raises "Field not found"
      if (matched == listedField) {  // the listed field's text is already made
        onMatch(static_cast<std::int32_t>(index + 1), matchedText);
        return true;
      }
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
