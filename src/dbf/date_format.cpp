/*
 * Turns dates into text by a pattern and reads typed dates back. The constructor scans the pattern
 * once into tokens, which Format walks for each date, and into an order of day, month and year,
 * which Parse uses to assign the numbers it finds. The separator is shared: it replaces a slash on
 * output and is required between numbers on input. Month and day names affect output alone, since
 * Parse reads digits only.
 */
#include "dbf/date_format.h"

#include "dbf/ascii.h"
#include "dbf/errors.h"

namespace dbf {
namespace {

constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// 0 = Sunday.
int DayOfWeek(const CivilDate& date) {
  // January and February count with the year before, so that a leap day shifts only the dates
  // after it. For 1 January 1970, y is 1969 and the sum 1969 + 492 - 19 + 4 + 0 + 1 = 2447 leaves
  // 4, a Thursday.
  static constexpr std::array<int, 12> kOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = date.Year - (date.Month < 3 ? 1 : 0);
  return (y + y / 4 - y / 100 + y / 400 + kOffsets[static_cast<std::size_t>(date.Month - 1)] +
          date.Day) %
         7;
}

// Appends `value` (not negative) with at least `width` digits, zero-padded.
void AppendNumber(std::string& out, int value, int width) {
  char digits[16];
  char* const end = digits + sizeof digits;
  char* p = end;
  auto rest = static_cast<unsigned>(value);
  // Digits are written backwards from the end of the buffer. The body runs at least once, so 0
  // still gives one digit; 5 at width 2 gives "05".
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0 && p > digits);
  while (end - p < width && p > digits) *--p = '0';
  out.append(p, end);
}

// Calls `letter(c, count)` for every run of one pattern letter (d, m, y),
// `literal(text)` for everything else. Quoted text is literal.
template <typename OnLetter, typename OnLiteral>
void ScanPattern(std::string_view pattern, OnLetter letter, OnLiteral literal) {
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    const char lc = AsciiLower(c);
    if (c == '"' || c == '\'') {
      // A quote ends only at the same quote character, so the other kind may stand inside it.
      // Without a closing quote the literal runs to the end of the pattern.
      const std::size_t close = pattern.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
      literal(pattern.substr(i + 1, end - i - 1));
      i = end == pattern.size() ? end : end + 1;
    } else if (lc == 'd' || lc == 'm' || lc == 'y') {
      std::size_t j = i;
      while (j < pattern.size() && AsciiLower(pattern[j]) == lc) ++j;
      letter(lc, static_cast<int>(j - i));
      i = j;
    } else {
      literal(pattern.substr(i, 1));
      ++i;
    }
  }
}

}  // namespace

CivilDate EncodeDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) throw EConvertError("Invalid argument to date encode");
  return CivilDate{year, month, day};
}

TDateFormat::TDateFormat() : TDateFormat("dd/mm/yyyy") {}

// The scan reads pattern_, not the parameter, whose text has already been moved away.
TDateFormat::TDateFormat(std::string pattern, char separator)
    : pattern_(std::move(pattern)), separator_(separator) {
  std::size_t named = 0;
  ScanPattern(
      pattern_,
      [&](char letter, int count) {
        tokens_.push_back(Token{letter, count, {}});
        // A letter seen before still gets its token but no second place in order_, so "d
        // dd/mm/yyyy" reads as d, m, y.
        for (std::size_t k = 0; k < named; ++k)
          if (order_[k] == letter) return;
        order_[named++] = letter;
      },
      [&](std::string_view text) {
        // Only a text that is exactly one slash becomes the separator; a slash inside a longer
        // quoted text stays.
        const std::string literal = text == "/" ? std::string(1, separator_) : std::string(text);
        // Neighbouring literals are joined into one token; letter 0 marks a token as literal.
        if (!tokens_.empty() && tokens_.back().letter == 0) {
          tokens_.back().literal += literal;
        } else {
          tokens_.push_back(Token{0, 0, literal});
        }
      });
  // A pattern that names fewer than all three parts reads the rest in d, m, y order.
  for (char letter : {'d', 'm', 'y'}) {
    // This leaves each of the three letters in order_ exactly once, which Parse relies on:
    // "mm/yyyy" becomes m, y, d.
    bool present = false;
    for (std::size_t k = 0; k < named; ++k) present = present || order_[k] == letter;
    if (!present) order_[named++] = letter;
  }
  for (std::size_t i = 0; i < 12; ++i) {
    shortMonths_[i] = kShortMonths[i];
    longMonths_[i] = kLongMonths[i];
  }
  for (std::size_t i = 0; i < 7; ++i) {
    shortDays_[i] = kShortDays[i];
    longDays_[i] = kLongDays[i];
  }
}

// Tokens keep only a letter and a count, so new names take effect at the next Format without
// scanning the pattern again.
void TDateFormat::SetMonthNames(const std::array<std::string, 12>& shortNames,
                                const std::array<std::string, 12>& longNames) {
  shortMonths_ = shortNames;
  longMonths_ = longNames;
}

void TDateFormat::SetDayNames(const std::array<std::string, 7>& shortNames,
                              const std::array<std::string, 7>& longNames) {
  shortDays_ = shortNames;
  longDays_ = longNames;
}

// Appends to `out` without clearing it. Names are looked up by index unchecked, so a pattern that
// uses them needs a month of 1..12.
void TDateFormat::Format(const CivilDate& date, std::string& out) const {
  const auto month = static_cast<std::size_t>(date.Month - 1);
  for (const Token& token : tokens_) {
    const int count = token.count;
    switch (token.letter) {
      case 0:
        out += token.literal;
        break;
      case 'd':
        if (count <= 2) {
          AppendNumber(out, date.Day, count);
        } else {
          const auto weekday = static_cast<std::size_t>(DayOfWeek(date));
          out += count == 3 ? shortDays_[weekday] : longDays_[weekday];
        }
        break;
      case 'm':
        if (count <= 2) {
          AppendNumber(out, date.Month, count);
        } else {
          out += count == 3 ? shortMonths_[month] : longMonths_[month];
        }
        break;
      default:  // 'y'
        // One or two letters give two digits, three or more give at least four: 1998 becomes "98"
        // or "1998".
        AppendNumber(out, count <= 2 ? date.Year % 100 : date.Year, count <= 2 ? 2 : 4);
    }
  }
}

std::string TDateFormat::Format(const CivilDate& date) const {
  std::string out;
  Format(date, out);
  return out;
}

// Takes two or three numbers with the separator between them and optional spaces around them.
// Other literals of the pattern are not expected in the text.
CivilDate TDateFormat::Parse(std::string_view text) const {
  const auto invalid = [&] {
    return EConvertError("'" + std::string(text) + "' is not a valid date");
  };
  struct Number {
    int value = 0;
    int digits = 0;
  };
  std::array<Number, 3> numbers;
  std::size_t count = 0;
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skipBlanks();
  while (true) {
    if (count == numbers.size()) throw invalid();
    Number& n = numbers[count];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // The limit also keeps the value at 99999 or less, so the multiplication cannot overflow.
      if (n.digits == 5) throw invalid();  // no part of a date has more digits
      n.value = n.value * 10 + (text[i] - '0');
      ++n.digits, ++i;
    }
    // Catches empty text, a leading separator and a trailing one, as in "19/06/".
    if (n.digits == 0) throw invalid();
    ++count;
    skipBlanks();
    if (i == text.size()) break;
    if (text[i] != separator_) throw invalid();
    ++i;
    skipBlanks();
  }
  if (count < 2) throw invalid();

  int day = 0, month = 0, year = 0, yearDigits = 0;
  std::size_t next = 0;
  for (char part : order_) {
    // The year is skipped without using up a number, so with the order y, m, d the text "06/19" is
    // still month 6, day 19.
    if (count == 2 && part == 'y') continue;  // two numbers: day and month only
    const Number& n = numbers[next++];
    if (part == 'd') day = n.value;
    if (part == 'm') month = n.value;
    if (part == 'y') year = n.value, yearDigits = n.digits;
  }
  if (count == 2) {
    year = Now().Year;
  } else if (yearDigits <= 2) {
    // Two-digit years pivot at 50: 50 becomes 2050 and 51 becomes 1951. The digits typed decide,
    // not the value, so "0051" stays year 51 and is not moved.
    year += year <= 50 ? 2000 : 1900;
  }
  // Checked only once the year is complete, since 29 February depends on it: "29/02" is accepted
  // only when the year from Now() is a leap year.
  if (!IsValidDate(year, month, day)) throw invalid();
  return CivilDate{year, month, day};
}

}  // namespace dbf
