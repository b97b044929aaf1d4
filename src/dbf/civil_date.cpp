/*
 * Supplies today's local date and the calendar arithmetic behind dates, where the leap-year rule
 * feeds the month lengths and these feed the validity check.
 */
#include "dbf/civil_date.h"

#include <array>
#include <ctime>

namespace dbf {
namespace {

// Days from 0000-03-01 to 1970-01-01, and the Julian day of 1970-01-01.
constexpr std::int64_t kDaysToEpochFromMarch0 = 719468;
constexpr std::int64_t kJulianDayOfEpoch = 2440588;

}  // namespace

CivilDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

bool IsValidDate(int year, int month, int day) {
  // The month is checked before DaysInMonth is called, because that function indexes its table
  // with month - 1 unchecked.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

void CivilFromJulianDay(std::int64_t julianDay, std::int64_t& year, int& month, int& day) {
  // Days from 1970-01-01, then the civil-from-days algorithm (H. Hinnant).
  const std::int64_t z = julianDay - kJulianDayOfEpoch + kDaysToEpochFromMarch0;
  // Years are counted from 1 March here, so a leap day falls at the end of one. Subtracting 146096
  // makes the division round down for negative z.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp is 0 for March: Julian day 2440588 gives doy 306 and mp 10, hence 1 January, and the year
  // 1969 + 1 = 1970.
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace dbf
