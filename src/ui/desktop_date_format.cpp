/*
 * Turns Qt's locale data into the engine's date format in two steps: the pattern is rewritten
 * character by character, then month and day names are added. Both pass through Windows-1252. A
 * character it lacks is replaced within the pattern, while a single name it lacks leaves that
 * whole group, months or days, unset.
 */
#include "ui/desktop_date_format.h"

#include <array>
#include <optional>

#include "ui/cp1252_text.h"

namespace ui {
namespace {

bool IsPatternLetter(QChar c) {
  return c == u'd' || c == u'M' || c == u'y';
}

// The names `name(i, format)` for i = first .. first + N - 1, or nothing when
// one cannot be held in the code page.
template <std::size_t N, typename NameOf>
std::optional<std::array<std::string, N>> Names(NameOf name, int first,
                                                QLocale::FormatType format) {
  std::array<std::string, N> names;
  for (std::size_t i = 0; i < N; ++i) {
    const auto bytes = ToCp1252(name(first + static_cast<int>(i), format));
    if (!bytes) return std::nullopt;
    names[i] = *bytes;
  }
  return names;
}

}  // namespace

dbf::TDateFormat DateFormatFromQt(const QString& qtFormat) {
  std::string pattern;
  std::optional<char> separator;
  bool quoted = false;
  for (const QChar c : qtFormat) {
    if (c == u'\'') {
      // Quote marks are copied as they toggle, so a doubled quote leaves the state as it was.
      quoted = !quoted;
      pattern += '\'';
    } else if (quoted) {
      pattern += ToCp1252(QString(c)).value_or("?");
    } else if (IsPatternLetter(c)) {
      pattern += c == u'M' ? 'm' : static_cast<char>(c.unicode());
    } else {
      const char byte = ToCp1252(QString(c)).value_or(" ").front();
      // The first unquoted character that is no pattern letter fixes the separator; later ones
      // become "/" only if they equal it. "d. M. yyyy" gives "d/ m/ yyyy" with "." as separator,
      // the blanks kept.
      if (!separator) separator = byte;
      pattern += byte == *separator ? '/' : byte;
    }
  }
  return dbf::TDateFormat(pattern, separator.value_or('/'));
}

dbf::TDateFormat DesktopDateFormat(const QLocale& locale) {
  dbf::TDateFormat format = DateFormatFromQt(locale.dateFormat(QLocale::ShortFormat));
  const auto monthName = [&](int month, QLocale::FormatType type) {
    return locale.monthName(month, type);
  };
  const auto shortMonths = Names<12>(monthName, 1, QLocale::ShortFormat);
  const auto longMonths = Names<12>(monthName, 1, QLocale::LongFormat);
  // Short and long names are set together or not at all, so the two lengths cannot end up in
  // different languages.
  if (shortMonths && longMonths) format.SetMonthNames(*shortMonths, *longMonths);
  // The engine's week starts with Sunday (7 for Qt), then Monday (1) ...
  const auto dayName = [&](int day, QLocale::FormatType type) {
    return locale.dayName(day == 0 ? 7 : day, type);
  };
  const auto shortDays = Names<7>(dayName, 0, QLocale::ShortFormat);
  const auto longDays = Names<7>(dayName, 0, QLocale::LongFormat);
  if (shortDays && longDays) format.SetDayNames(*shortDays, *longDays);
  return format;
}

}  // namespace ui
