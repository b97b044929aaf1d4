// A calendar day, the clock that gives today's, and the proleptic Gregorian
// calendar's rules: the date a save writes into a header, the date a date
// format falls back on, and the dates and date-times of field values.
#pragma once

#include <cstdint>
#include <functional>

namespace dbf {

struct CivilDate {
  int Year = 0, Month = 0, Day = 0;
};

using Clock = std::function<CivilDate()>;

CivilDate Today();  // the system clock, local time

bool IsLeapYear(int year);
// The days of `month` (1..12) in `year`.
int DaysInMonth(int year, int month);
// Whether year/month/day form a day of the proleptic Gregorian calendar (year 1..9999).
bool IsValidDate(int year, int month, int day);

// The proleptic Gregorian date of a Julian day number (the year may lie
// outside 1..9999).
void CivilFromJulianDay(std::int64_t julianDay, std::int64_t& year, int& month, int& day);

}  // namespace dbf
