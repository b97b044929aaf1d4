// The match rule applied to record bytes as a table holds them, fast enough
// for a whole table: the search's walk over the held records and the
// command-line tool's walk over a streamed file both use it, and it gives
// what testing each field's AsString text in field order gives, errors
// included. Most records are settled without making any text:
//  - character, logical and number fields read as a trimmed piece of their
//    bytes, so a record none of whose bytes hold the text cannot match in
//    them; one SIMD pass over many records finds the few that might;
//  - a date field reads as the date's text in the date format, or raises
//    for bytes that give no date: for the usual texts, which no numeric date
//    can hold, only whether the digits give a date is checked; otherwise
//    what each distinct 8-byte value gives is worked out once;
//  - memo, BLOB and OLE fields read as fixed texts, tested once.
// Every record that might match or raise, and every record holding a NUL
// byte (which cuts a text short), is tested field by field exactly as a
// walk through the cursor tests it.
// A reading wider than the browser's may give the matcher a rule for the
// fields whose text cannot be made (a date of zeros, which dBASE writes for
// an empty date): those it takes as no value read as the empty text, which
// no text is found in, and the scan goes on.
//
// Usage:
//   dbf::TRecordMatcher matcher(fields, recordSize, dateFormat, "zeldoria");
//   std::size_t at = 0;   // after an error: the record that raised
//   matcher.ScanRun(bytes, recordLength, at, [&](std::size_t i, const dbf::TRecordMatcher::Match&
//   m) {
//     ... record i matched in field *m.field, whose text is *m.text ...
//     return true;        // false stops the scan
//   });
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/date_format.h"
#include "dbf/dbf_access.h"
#include "dbf/folded_search.h"

namespace dbf {

class TRecordMatcher {
 public:
  // Whether a field whose text cannot be made from `record` is no value
  // (and so reads as the empty text). It must answer by the field's own
  // bytes only: what one date's bytes give is worked out once.
  using NoValue = std::function<bool(const TDBFField& field, std::string_view record)>;

  // `fields`: a table's fields in field order (kept by pointer). Fields read
  // at most `recordSize` bytes of a record; bytes past a shorter record
  // count as NUL. `text` is the text as typed (folded here). Without
  // `noValue`, a text that cannot be made raises, as in the browser.
  TRecordMatcher(std::vector<const TDBFField*> fields, std::size_t recordSize,
                 const TDateFormat& dateFormat, std::string_view text, NoValue noValue = {});
  ~TRecordMatcher();
  TRecordMatcher(const TRecordMatcher&) = delete;
  TRecordMatcher& operator=(const TRecordMatcher&) = delete;

  // What made a record match: the first matching field and its text (valid
  // until the matcher tests another record).
  struct Match {
    const TDBFField* field;
    const std::string* text;
  };

  // The part of a record's bytes its fields read.
  std::string_view Area(std::string_view record) const { return record.substr(0, recordSize_); }

  // The field's text in `record` as the matcher reads it: ReadFieldValue's,
  // or the empty text for one that noValue takes as no value. Raises what
  // ReadFieldValue raises otherwise.
  void Text(const TDBFField& field, std::string_view record, std::string& out) const;

  // Tests one record field by field, in field order, as the cursor walk
  // does: the first matching field, or a Match with no field. Raises what
  // making a field's text raises.
  Match Test(std::string_view record);

  // Scans `run`, records of `length` bytes laid one after another, in
  // order, calling onMatch(index in the run, match) for each matching
  // record until it returns false; returns false when it was stopped.
  // `at` is set to each record tested in full, so that after an error it
  // names the record that raised.
  template <typename OnMatch>
  bool ScanRun(std::string_view run, std::size_t length, std::size_t& at, OnMatch&& onMatch) {
    if (length == 0) return true;
    const std::size_t count = run.size() / length;
    // The first records' heads at once, rather than one wait after another
    // until the prefetching below has got ahead.
    for (std::size_t r = 0; r < count && r < kPrefetchAhead; ++r) {
      PrefetchHead(run.data() + r * length, length);
    }
    std::size_t i = 0;
    while (i < count) {
      std::size_t candidate = count;
      if (testEveryRecord_) {
        candidate = i;
      } else {
        const std::size_t hit = finder_.FindOrNul(run, i * length);
        if (hit != TFoldedFinder::npos) candidate = hit / length;
      }
      for (; i < candidate; ++i) {
        const std::string_view record = run.substr(i * length, length);
        if (MayMatchOrRaiseInDates(record) && !TestAndReport(record, i, at, onMatch)) return false;
      }
      if (candidate >= count) break;
      // A text found in most records (a blank, a common letter) makes each
      // record a candidate, and the test then waits on memory for every
      // record: ask for the records a few ahead while this one is tested.
      if (candidate + kPrefetchAhead < count) {
        PrefetchHead(run.data() + (candidate + kPrefetchAhead) * length, length);
      }
      if (!TestAndReport(run.substr(candidate * length, length), candidate, at, onMatch)) {
        return false;
      }
      i = candidate + 1;
    }
    return true;
  }

 private:
  class DateField;

  static constexpr std::size_t kPrefetchAhead = 8;

  // The first two cache lines of a record: its deletion flag and its first
  // fields, what a record that matches early is tested on.
  static void PrefetchHead(const char* record, std::size_t length) {
    __builtin_prefetch(record);
    if (length > 64) __builtin_prefetch(record + 64);
  }

  template <typename OnMatch>
  bool TestAndReport(std::string_view record, std::size_t index, std::size_t& at,
                     OnMatch& onMatch) {
    at = index;
    const Match match = Test(record);
    return match.field == nullptr || onMatch(index, match);
  }

  // For a record without NUL bytes whose bytes do not hold the text: whether
  // a date field's text might hold it or might raise.
  bool MayMatchOrRaiseInDates(std::string_view record);

  std::vector<const TDBFField*> fields_;
  std::size_t recordSize_;
  const TDateFormat& dateFormat_;
  TFoldedFinder finder_;
  NoValue noValue_;
  std::vector<std::unique_ptr<DateField>> dates_;
  std::vector<DateField*> dateOf_;  // by field, for the date fields
  std::size_t datesEnd_ = 0;        // where the last date field ends in the record
  bool testEveryRecord_ = false;
  std::string text_;
};

}  // namespace dbf
