// The desktop's short date format as the engine takes it: the tables show
// date fields (and their last-update date) the way the user's locale writes
// short dates, with its month and day names.
#pragma once

#include <QLocale>
#include <QString>

#include "dbf/date_format.h"

namespace ui {

// The engine's pattern for a Qt date format: d/M/y letters become d/m/y,
// quoted text stays quoted, and the first separator becomes the date
// separator "/" ("dd.MM.yyyy" gives "dd/mm/yyyy" with "." as separator).
dbf::TDateFormat DateFormatFromQt(const QString& qtFormat);

// The short date format of `locale` (the system's by default), with the
// locale's month and day names where Windows-1252 can hold them.
dbf::TDateFormat DesktopDateFormat(const QLocale& locale = QLocale::system());

}  // namespace ui
