// The short date format that turns dates into texts and texts into dates:
// the header's last-update date, "D" fields read and written, and the tool's
// --date-format. The engine does not look at the system's locale: its caller
// gives the pattern (the browser builds one from the desktop's locale).
//
// Pattern letters, case-insensitive, as in the usual Windows short formats:
//   d dd       day without / with a leading zero
//   m mm       month without / with a leading zero
//   mmm mmmm   short / long month name
//   ddd dddd   short / long day name
//   yy yyyy    two-digit / four-digit year ("y" and "yyy" count as yy / yyyy)
//   "..." '...' literal text; "/" is the date separator; any other character
//   stands for itself.
// Usage:
//   dbf::TDateFormat fmt("dd/mm/yyyy");
//   fmt.Format({1998, 6, 19})   -> "19/06/1998"
//   fmt.Parse("5/3/2001")       -> {2001, 3, 5}
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/civil_date.h"

namespace dbf {

class TDateFormat {
 public:
  // dd/mm/yyyy with "/" as separator.
  TDateFormat();
  explicit TDateFormat(std::string pattern, char separator = '/');

  const std::string& Pattern() const { return pattern_; }
  char Separator() const { return separator_; }

  // Month and day names for mmm/mmmm/ddd/dddd (English by default). Days
  // start with Sunday.
  void SetMonthNames(const std::array<std::string, 12>& shortNames,
                     const std::array<std::string, 12>& longNames);
  void SetDayNames(const std::array<std::string, 7>& shortNames,
                   const std::array<std::string, 7>& longNames);

  // Appends the date's text to `out`. The date must exist (IsValidDate).
  void Format(const CivilDate& date, std::string& out) const;
  std::string Format(const CivilDate& date) const;

  // Reads numbers separated by the separator in the pattern's day/month/year
  // order. Two numbers take the year from the clock; a year below 100 means
  // 2000..2050 for 0..50 and 1951..1999 for 51..99. Leading and trailing
  // blanks are ignored. Throws EConvertError "'<text>' is not a valid date".
  CivilDate Parse(std::string_view text) const;

  // The clock that gives the year of a two-number date.
  Clock Now = Today;

 private:
  // The pattern read once: a run of one letter, or literal text.
  struct Token {
    char letter;  // 'd', 'm', 'y', or 0 for `literal`
    int count;
    std::string literal;
  };

  std::string pattern_;
  char separator_;
  std::vector<Token> tokens_;
  std::array<char, 3> order_{};  // 'd', 'm', 'y' in the order the pattern names them
  std::array<std::string, 12> shortMonths_, longMonths_;
  std::array<std::string, 7> shortDays_, longDays_;
};

// The date of year/month/day; throws EConvertError "Invalid argument to date
// encode" when they form no date.
CivilDate EncodeDate(int year, int month, int day);

}  // namespace dbf
