/*
 * Turns the text of --where into conditions and decides whether a record meets them.
 * ParseConditions works on the text alone; SetConditions then binds each condition to a field of a
 * table, checks its value against the field's kind and brings it into the form that record values
 * are compared in. MeetsConditions applies the bound conditions to the record that ToolRecords
 * stands on, so SetConditions has to come first, with records of the same table. Problems in what
 * the user wrote come back as texts, and an empty optional means success. SetMatch separately
 * prepares a text to search for.
 */
#include "record_filter.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "dbf/civil_date.h"
#include "dbf/cp1252.h"
#include "record_selection.h"
#include "tool_records.h"

namespace quorvel_dbf {
namespace {

// The operators, the longer first so that "<=" is not read as "<".
struct OpWord {
  std::string_view word;
  CompareOp op;
};
constexpr OpWord kOps[] = {
    {"!=", CompareOp::kNotEqual},    {"<>", CompareOp::kNotEqual},
    {"<=", CompareOp::kLessOrEqual}, {">=", CompareOp::kGreaterOrEqual},
    {"==", CompareOp::kEqual},       {"=", CompareOp::kEqual},
    {"<", CompareOp::kLess},         {">", CompareOp::kGreater},
    {"~", CompareOp::kContains},
};
// The first of these characters in a condition ends the field's name. A "!" alone is found here
// but begins no entry of kOps, so it is reported as no comparison.
constexpr std::string_view kOpChars = "=!<>~";

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// `where` split at each AND that stands as a word outside quotes.
std::vector<std::string> SplitAtAnd(const std::string& where) {
  std::vector<std::string> parts;
  // The quote character that is open, or 0 outside quotes. Only the same character closes it, so
  // the other kind may stand inside.
  char quote = 0;
  std::size_t start = 0;
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  for (std::size_t i = 0; i < where.size(); ++i) {
    const char c = where[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    const auto folded = [&where](std::size_t at) {
      return static_cast<char>(dbf::FoldByte(static_cast<unsigned char>(where[at])));
    };
    // The blanks on both sides keep a name such as BRAND whole. In "A=1 and B=2" the word is found
    // at i = 4: "A=1 " is stored and start becomes 7, so that the next part is " B=2". The caller
    // trims the blanks.
    if (i > 0 && isBlank(where[i - 1]) && i + 4 <= where.size() && folded(i) == 'a' &&
        folded(i + 1) == 'n' && folded(i + 2) == 'd' && isBlank(where[i + 3])) {
      parts.push_back(where.substr(start, i - start));
      start = i + 3;
    }
  }
  parts.push_back(where.substr(start));
  return parts;
}

// Takes the whole text as a number or gives nothing. from_chars accepts no leading plus, so one is
// removed first; it skips no blanks and ignores the locale, so the decimal sign is always a point.
// An empty text, anything left over, an infinity or a NaN is refused.
std::optional<long double> ParseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long double n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
      !std::isfinite(n)) {
    return std::nullopt;
  }
  return n;
}

// A place past the end counts as no digit, so a text that is too short gives false instead of a
// read out of range.
bool Digits(std::string_view text, std::size_t at, std::size_t count) {
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// YYYY-MM-DD, a day of the calendar.
bool IsIsoDate(std::string_view text) {
  // The length is tested first, which makes the fixed positions below valid.
  if (text.size() != 10 || !Digits(text, 0, 4) || text[4] != '-' || !Digits(text, 5, 2) ||
      text[7] != '-' || !Digits(text, 8, 2)) {
    return false;
  }
  const auto number = [&text](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  return dbf::IsValidDate(number(0, 4), number(5, 2), number(8, 2));
}

// YYYY-MM-DD, or that with THH:MM, THH:MM:SS or THH:MM:SS.mmm (a blank
// for the T is taken too, and turned into one): what the date-time texts
// of dump begin with.
std::optional<std::string> IsoDateTime(std::string text) {
  // Text comparison in Meets needs one spelling: a blank sorts before T, so "2024-05-01 10:30"
  // would otherwise differ from the same time written with a T.
  if (text.size() >= 11 && text[10] == ' ') text[10] = 'T';
  if (!IsIsoDate(std::string_view(text).substr(0, 10))) return std::nullopt;
  if (text.size() == 10) return text;
  // Both sides have two digits, so comparing them as text gives the order of the numbers: "23"
  // passes and "24" does not.
  const bool time = text.size() >= 16 && text[10] == 'T' && Digits(text, 11, 2) &&
                    text[13] == ':' && Digits(text, 14, 2) && text.substr(11, 2) < "24" &&
                    text.substr(14, 2) < "60";
  if (!time) return std::nullopt;
  if (text.size() == 16) return text;
  const bool seconds =
      text.size() >= 19 && text[16] == ':' && Digits(text, 17, 2) && text.substr(17, 2) < "60";
  if (!seconds) return std::nullopt;
  if (text.size() == 19 || (text.size() == 23 && text[19] == '.' && Digits(text, 20, 3))) {
    return text;
  }
  return std::nullopt;
}

// Case does not matter. Any other word gives nothing, which SetConditions reports.
std::optional<bool> ParseLogical(const std::string& text) {
  std::string folded;
  for (const char c : text)
    folded += static_cast<char>(dbf::FoldByte(static_cast<unsigned char>(c)));
  for (const char* yes : {"t", "true", "y", "yes", "1"}) {
    if (folded == yes) return true;
  }
  for (const char* no : {"f", "false", "n", "no", "0"}) {
    if (folded == no) return false;
  }
  return std::nullopt;
}

// Numbers compare by value and strings by their bytes. Meets handles kContains before it comes
// here, so that case only completes the switch.
template <typename T>
bool Compare(const T& left, CompareOp op, const T& right) {
  switch (op) {
    case CompareOp::kEqual:
      return left == right;
    case CompareOp::kNotEqual:
      return left != right;
    case CompareOp::kLess:
      return left < right;
    case CompareOp::kLessOrEqual:
      return left <= right;
    case CompareOp::kGreater:
      return left > right;
    case CompareOp::kGreaterOrEqual:
      return left >= right;
    case CompareOp::kContains:
      break;
  }
  return false;
}

bool IsText(dbf::ColumnKind kind) {
  return kind == dbf::ColumnKind::kText || kind == dbf::ColumnKind::kTextMemo;
}

}  // namespace

// Conditions are appended to the vector, and those read before a problem stay in it. For "Price >=
// 10 AND Name ~ 'a=b'" the result is Price, kGreaterOrEqual, "10" and then Name, kContains, "a=b":
// the first operator character ends the name, so the later "=" belongs to the value.
std::optional<std::string> ParseConditions(const std::string& where,
                                           std::vector<Condition>& conditions) {
  for (const std::string& part : SplitAtAnd(where)) {
    Condition c;
    c.written = Trimmed(part);
    const std::size_t at = c.written.find_first_of(kOpChars);
    if (at == std::string::npos) {
      return "--where '" + c.written + "' has no comparison (=, !=, <, <=, >, >= or ~)";
    }
    c.field = Trimmed(std::string_view(c.written).substr(0, at));
    if (c.field.empty()) return "--where '" + c.written + "' names no field";
    const OpWord* op = nullptr;
    for (const OpWord& o : kOps) {
      // The first match is kept, which is what gives the order of kOps its effect.
      if (!op && c.written.compare(at, o.word.size(), o.word) == 0) op = &o;
    }
    if (!op) return "--where '" + c.written + "' has no comparison (=, !=, <, <=, >, >= or ~)";
    c.op = op->op;
    c.value = Trimmed(std::string_view(c.written).substr(at + op->word.size()));
    // The size test keeps a single quote character from counting as both ends; it falls to the
    // error below. Blanks inside the quotes survive, and '' gives an empty value.
    if (c.value.size() >= 2 && (c.value.front() == '\'' || c.value.front() == '"') &&
        c.value.back() == c.value.front()) {
      c.value = c.value.substr(1, c.value.size() - 2);
    } else if (!c.value.empty() && (c.value.front() == '\'' || c.value.front() == '"')) {
      return "--where '" + c.written + "' has a quote that is not closed";
    }
    conditions.push_back(std::move(c));
  }
  return std::nullopt;
}

void RecordFilter::SetMatch(const std::optional<std::string>& text, bool utf8Records,
                            std::vector<int> matchFields) {
  // Set even when the conversion below fails and no finder is made, so that a search which can
  // match nothing stays distinct from no search.
  matching_ = text.has_value();
  if (!text) return;
  // A text the records' code page cannot hold is in no record.
  const std::optional<std::string> needle = utf8Records ? text : dbf::cp1252::FromUtf8(*text);
  if (needle) finder_.emplace(*needle);
  matchFields_ = std::move(matchFields);
}

// Replaces the conditions bound before. When a problem is returned, bound_ holds only the
// conditions ahead of the faulty one, so the filter is not to be used then.
std::optional<std::string> RecordFilter::SetConditions(const std::vector<Condition>& conditions,
                                                       const ToolRecords& records) {
  bound_.clear();
  const bool utf8 = records.Source() == TextSource::kUtf8;
  for (const Condition& c : conditions) {
    RecordSelection named;
    named.fields = {c.field};
    std::vector<int> found;
    if (auto problem = SelectFields(records.Names(), utf8, named, found)) return problem;
    Bound b;
    // Relies on SelectFields to have found a field whenever it reports no problem.
    b.field = found.front();
    b.op = c.op;
    b.value = c.value;
    b.kind = dbf::ColumnKindOf(records.Table().Fields()[static_cast<std::size_t>(b.field)],
                               records.Table().Family());
    const std::string where = "--where '" + c.written + "': " + c.field + " holds " +
                              std::string(dbf::ColumnKindName(b.kind));
    if (b.kind == dbf::ColumnKind::kNone || dbf::IsBinaryKind(b.kind)) {
      return where + ": no condition compares them";
    }
    if (c.op == CompareOp::kContains) {
      // The find rule over the text dump prints, whatever the field's type;
      // a text the records' code page cannot hold is in no record.
      const auto needle =
          utf8 ? std::optional<std::string>(c.value) : dbf::cp1252::FromUtf8(c.value);
      // The finder is made even without a needle, because Meets recognizes this kind of condition
      // by contains having a value; containsNothing then answers before the empty finder is asked.
      b.containsNothing = !needle;
      b.contains.emplace(needle.value_or(std::string()));
      bound_.push_back(std::move(b));
      continue;
    }
    switch (b.kind) {
      case dbf::ColumnKind::kInteger:
      case dbf::ColumnKind::kReal:
        if (const auto n = ParseNumber(c.value)) {
          // Numeric kinds are compared through number; the other kinds keep their operand as text
          // in value.
          b.number = *n;
        } else {
          return where + ", and '" + c.value + "' is no number";
        }
        break;
      case dbf::ColumnKind::kDate:
        if (!IsIsoDate(c.value)) return where + ", and '" + c.value + "' is no date (YYYY-MM-DD)";
        break;
      case dbf::ColumnKind::kDateTime:
        if (const auto t = IsoDateTime(c.value)) {
          b.value = *t;
        } else {
          return where + ", and '" + c.value +
                 "' is no date or date-time (YYYY-MM-DD, YYYY-MM-DDTHH:MM[:SS[.mmm]])";
        }
        break;
      case dbf::ColumnKind::kLogical:
        if (c.op != CompareOp::kEqual && c.op != CompareOp::kNotEqual) {
          return where + ": only = and != compare them";
        }
        if (const auto yes = ParseLogical(c.value)) {
          // All accepted spellings become one of two words, since Meets compares the decoded text
          // with this value directly.
          b.value = *yes ? "true" : "false";
        } else {
          return where + ", and '" + c.value + "' is no logical (T, F, Y, N, true, false, 1, 0)";
        }
        break;
      default:
        break;  // text
    }
    bound_.push_back(std::move(b));
  }
  return std::nullopt;
}

// Stops at the first condition that fails. Without conditions every record passes.
bool RecordFilter::MeetsConditions(ToolRecords& records) {
  for (const Bound& b : bound_) {
    if (!Meets(b, records)) return false;
  }
  return true;
}

bool RecordFilter::Meets(const Bound& b, ToolRecords& records) {
  const bool windows1252 = records.Source() == TextSource::kWindows1252;
  if (b.contains) {
    return !b.containsNothing &&
           b.contains->Find(records.View(b.field, scratch_)) != dbf::TFoldedFinder::npos;
  }
  if (IsText(b.kind)) {
    records.Text(b.field, scratch_);
    // The condition's value is UTF-8, so Windows-1252 text is converted before the two are
    // compared. Case counts here, and the order is that of the bytes.
    return Compare(windows1252 ? dbf::cp1252::ToUtf8(scratch_) : scratch_, b.op, b.value);
  }
  DecodedValue value;
  records.Decoded(b.field, value);
  // A null value meets no comparison, not even !=.
  if (value.kind == dbf::ValueKind::kNull) return false;
  switch (b.kind) {
    case dbf::ColumnKind::kInteger:
    case dbf::ColumnKind::kReal: {
      // A field text that is no number gives nothing here and fails the condition, whatever the
      // operator.
      const auto n = ParseNumber(value.text);
      return n && Compare(*n, b.op, b.number);
    }
    case dbf::ColumnKind::kDateTime:
      // At the precision of the value given: a date compares the day only.
      return Compare(std::string_view(value.text).substr(0, b.value.size()), b.op,
                     std::string_view(b.value));
    default:
      // The date given was checked to be YYYY-MM-DD, a fixed-width form whose byte order is the
      // order of the days.
      return Compare(value.text, b.op, b.value);  // dates, logicals
  }
}

}  // namespace quorvel_dbf
