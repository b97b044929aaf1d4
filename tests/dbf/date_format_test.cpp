// The short date format: dates to texts and back.
#include <gtest/gtest.h>

#include "dbf/date_format.h"
#include "dbf/errors.h"

namespace dbf {
namespace {

// A '/' in the pattern stands for the separator, so "dd/mm/yyyy" with '.' gives "05.03.2001",
// while the '-' in "yyyy-mm-dd" is kept even though the separator is '/'. Letter case does not
// matter, and text in single or double quotes is copied without its quotes.
TEST(DateFormat, Formats) {
  struct Case {
    std::string pattern;
    char separator;
    CivilDate date;
    std::string text;
  };
  const Case cases[] = {
      {"dd/mm/yyyy", '/', {1998, 6, 19}, "19/06/1998"},
      {"d/m/yy", '/', {2001, 3, 5}, "5/3/01"},
      {"dd/mm/yyyy", '.', {2001, 3, 5}, "05.03.2001"},
      {"yyyy-mm-dd", '/', {1998, 6, 19}, "1998-06-19"},
      {"ddd d mmm yyyy", '/', {1998, 6, 19}, "Fri 19 Jun 1998"},
      {"dddd, mmmm d", '/', {2000, 2, 29}, "Tuesday, February 29"},
      {"'day' d \"of\" m", '/', {2000, 2, 29}, "day 29 of 2"},
      {"DD/MM/YYYY", '/', {5, 1, 2}, "02/01/0005"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TDateFormat(c.pattern, c.separator).Format(c.date), c.text) << c.pattern;
  }
}

TEST(DateFormat, ParsesInThePatternsOrder) {
  struct Case {
    std::string pattern;
    char separator;
    std::string text;
    CivilDate date;  // year 0: not a date
  };
  // Two-digit years are placed around the fixed clock year 2024: "50" becomes 2050 but "51"
  // becomes 1951. Four digits are taken literally, so "0051" is year 51.
  const Case cases[] = {
      {"dd/mm/yyyy", '/', "19/06/1998", {1998, 6, 19}},
      {"dd/mm/yyyy", '/', " 5/3/2001 ", {2001, 3, 5}},
      {"dd/mm/yyyy", '/', "5 / 3 / 2001", {2001, 3, 5}},
      {"dd/mm/yyyy", '/', "5/3/01", {2001, 3, 5}},
      {"dd/mm/yyyy", '/', "5/3/50", {2050, 3, 5}},
      {"dd/mm/yyyy", '/', "5/3/51", {1951, 3, 5}},
      {"dd/mm/yyyy", '/', "5/3/0051", {51, 3, 5}},
      {"dd/mm/yyyy", '/', "5/3", {2024, 3, 5}},  // the clock's year
      {"mm/dd/yyyy", '/', "03/05/2001", {2001, 3, 5}},
      {"yyyy-mm-dd", '-', "2001-03-05", {2001, 3, 5}},
      {"dd.mm.yyyy", '.', "05.03.2001", {2001, 3, 5}},
      {"dd/mm/yyyy", '/', "31/02/2001", {}},
      {"dd/mm/yyyy", '/', "5-3-2001", {}},
      {"dd/mm/yyyy", '/', "", {}},
      {"dd/mm/yyyy", '/', "5", {}},
      {"dd/mm/yyyy", '/', "5/3/2001/1", {}},
      {"dd/mm/yyyy", '/', "a/3/2001", {}},
      {"dd/mm/yyyy", '/', "5//2001", {}},
      {"dd/mm/yyyy", '/', "0/3/2001", {}},
  };
  for (const Case& c : cases) {
    TDateFormat format(c.pattern, c.separator);
    // Fixes today's date, so that "5/3" and the two-digit years give the same result whenever the
    // test runs.
    format.Now = [] { return CivilDate{2024, 7, 1}; };
    // Year 0 can mark a refusal because IsValidDate rejects it, so no real expected date collides
    // with it.
    if (c.date.Year == 0) {
      try {
        format.Parse(c.text);
        ADD_FAILURE() << "'" << c.text << "' was read as a date";
      } catch (const EConvertError& e) {
        // The message quotes the input, so empty text gives "'' is not a valid date".
        EXPECT_EQ(e.what(), "'" + c.text + "' is not a valid date");
      }
      continue;
    }
    const CivilDate got = format.Parse(c.text);
    EXPECT_EQ(got.Year, c.date.Year) << c.text;
    EXPECT_EQ(got.Month, c.date.Month) << c.text;
    EXPECT_EQ(got.Day, c.date.Day) << c.text;
  }
}

// Century years are leap years only when divisible by 400: 2000 is, 1900 is not.
TEST(DateFormat, CalendarRules) {
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_TRUE(IsValidDate(2004, 2, 29));
  EXPECT_FALSE(IsValidDate(2001, 4, 31));
  EXPECT_FALSE(IsValidDate(0, 1, 1));
  EXPECT_FALSE(IsValidDate(2001, 13, 1));
  try {
    EncodeDate(2001, 2, 29);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    // Both sides are C strings, so EXPECT_EQ would compare their addresses instead of their text.
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
}

}  // namespace
}  // namespace dbf
