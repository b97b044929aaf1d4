#include "dbf/record_matcher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "dbf/errors.h"
#include "dbf/field_values.h"

namespace dbf {
namespace {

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
  char previous = 0;
  int run = 0;
  for (const char c : format.Pattern()) {
    const char lower = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    run = lower == previous ? run + 1 : 1;
    previous = lower;
    const bool letter = lower >= 'a' && lower <= 'z';
    if ((lower == 'd' || lower == 'm') && run >= 3) return std::nullopt;  // a month or day name
    if (letter && lower != 'd' && lower != 'm' && lower != 'y') return std::nullopt;
    if (c == '"' || c == '\'') return std::nullopt;
    if (!letter && c != '/') alphabet[static_cast<unsigned char>(c)] = true;
  }
  return alphabet;
}

}  // namespace

// What the 8 bytes of one date field give, for a record whose bytes do not
// hold the text: whether the record must be tested field by field because
// of this field (its date text holds the text, or its bytes give no date).
class TRecordMatcher::DateField {
 public:
  DateField(const TDBFField& field, const TRecordMatcher& matcher)
      : field_(field), matcher_(matcher), finder_(matcher.finder_) {
    // Most texts hold a byte that no numeric date text holds: then only
    // whether the bytes give a date matters.
    const auto alphabet = NumericDateAlphabet(matcher.dateFormat_);
    const std::string& needle = finder_.Needle();
    textMayMatch_ = !alphabet || std::all_of(needle.begin(), needle.end(), [&](char c) {
      return (*alphabet)[static_cast<unsigned char>(c)];
    });
  }

  std::size_t End() const { return field_.Offset + std::size_t{8}; }

  // `record` reaches past the field.
  bool NeedsTest(std::string_view record) {
    const char* bytes = record.data() + field_.Offset;
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if (!textMayMatch_) {
      if (word == kBlanks) return false;  // reads as its blanks, which the scan covered
      if (AllDigits(word) && GivesDate(bytes)) return false;
      // Bytes that give no date raise, unless the reading takes them as no
      // value: which they are is worked out once for each.
      return !matcher_.noValue_ || Remembered(word, record) == Outcome::kTest;
    }
    return Remembered(word, record) == Outcome::kTest;
  }

  // Whether the field's text in `record` is known to be empty, so that no
  // text is in it, without making it: for the field-by-field test of a
  // reading that takes some bytes as no value, where a table of empty
  // dates would otherwise raise and catch for each record.
  bool ReadsEmpty(std::string_view record) {
    if (std::min(record.size(), matcher_.recordSize_) < End()) return false;
    const char* bytes = record.data() + field_.Offset;
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if (AllDigits(word) && GivesDate(bytes)) return false;
    return Remembered(word, record) == Outcome::kEmpty;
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

  enum class Outcome : unsigned char {
    kUnknown,
    kPlain,  // a text without the searched one
    kEmpty,  // the empty text: plain too
    kTest,   // holds the searched text, or raises
  };

  // Worked out once per distinct value, in a direct-mapped table made at
  // first use: a clash just works a value out again.
  Outcome Remembered(std::uint64_t key, std::string_view record) {
    if (slots_.empty()) slots_.resize(kSlots);
    Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
    if (slot.outcome == Outcome::kUnknown || slot.key != key) {
      slot.key = key;
      slot.outcome = WorkOut(record);
    }
    return slot.outcome;
  }

  struct Slot {
    std::uint64_t key = 0;
    Outcome outcome = Outcome::kUnknown;
  };
  static constexpr int kSlotBits = 16;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

  Outcome WorkOut(std::string_view record) {
    try {
      matcher_.Text(field_, record, text_);
    } catch (...) {
      return Outcome::kTest;  // the field-by-field test raises it at the right point
    }
    if (text_.empty()) return Outcome::kEmpty;
    return finder_.Find(text_) == TFoldedFinder::npos ? Outcome::kPlain : Outcome::kTest;
  }

  const TDBFField& field_;
  const TRecordMatcher& matcher_;
  const TFoldedFinder& finder_;
  bool textMayMatch_ = true;
  std::vector<Slot> slots_;
  std::string text_;
};

TRecordMatcher::TRecordMatcher(std::vector<const TDBFField*> fields, std::size_t recordSize,
                               const TDateFormat& dateFormat, std::string_view text,
                               NoValue noValue)
    : fields_(std::move(fields)),
      recordSize_(recordSize),
      dateFormat_(dateFormat),
      finder_(text),
      noValue_(std::move(noValue)) {
  for (const TDBFField* field : fields_) {
    dateOf_.push_back(nullptr);
    switch (KindOf(*field)) {
      case FieldKind::kBytes:
        break;
      case FieldKind::kDate:
        dates_.push_back(std::make_unique<DateField>(*field, *this));
        datesEnd_ = std::max(datesEnd_, dates_.back()->End());
        dateOf_.back() = dates_.back().get();
        break;
      case FieldKind::kConstant:
        // The same text in every record: if it holds the text, every record
        // matches at this field at the latest.
        ReadFieldValue(*field, {}, dateFormat_, &text_);
        if (finder_.Find(text_) != TFoldedFinder::npos) testEveryRecord_ = true;
        break;
      case FieldKind::kOther:
        testEveryRecord_ = true;
        break;
    }
  }
}

TRecordMatcher::~TRecordMatcher() = default;

void TRecordMatcher::Text(const TDBFField& field, std::string_view record, std::string& out) const {
  try {
    ReadFieldValue(field, Area(record), dateFormat_, &out);
  } catch (const EConvertError&) {
    if (!noValue_ || !noValue_(field, record)) throw;
    out.clear();
  }
}

TRecordMatcher::Match TRecordMatcher::Test(std::string_view record) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const TDBFField* field = fields_[i];
    if (noValue_ && dateOf_[i] && dateOf_[i]->ReadsEmpty(record)) continue;
    Text(*field, record, text_);
    if (finder_.Find(text_) != TFoldedFinder::npos) return {field, &text_};
  }
  return {nullptr, &text_};
}

bool TRecordMatcher::MayMatchOrRaiseInDates(std::string_view record) {
  if (dates_.empty()) return false;
  if (std::min(record.size(), recordSize_) < datesEnd_) return true;
  for (const auto& date : dates_) {
    if (date->NeedsTest(record)) return true;
  }
  return false;
}

}  // namespace dbf
