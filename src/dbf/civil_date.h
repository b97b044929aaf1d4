// A calendar day and the clock that gives today's: the date a save writes
// into a header and the date a date format falls back on.
#pragma once

#include <functional>

namespace dbf {

struct CivilDate {
  int Year = 0, Month = 0, Day = 0;
};

using Clock = std::function<CivilDate()>;

CivilDate Today();  // the system clock, local time

}  // namespace dbf
