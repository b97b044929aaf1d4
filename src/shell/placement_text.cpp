/*
 * Converts between the stored text of a window's placement values and the numbers and window
 * states used at run time. Reading is tolerant: ReadPositionText splits the text into words and
 * hands each to ReadStoredInt, which answers with a fallback instead of failing. StateOfShowCmd
 * then maps a show number through a fixed table. Nothing here keeps state, so calls may come in
 * any order.
 */
#include "shell/placement_text.h"

#include <algorithm>
#include <limits>

namespace shell {
namespace {

// The state each listed "ShowCmd" gives; every number not listed gives the
// normal state.
struct ShowCmdState {
  int showCmd;
  Qt::WindowState state;
};
constexpr std::array<ShowCmdState, 7> kShowCmdStates{{
    {1, Qt::WindowNoState},
    {5, Qt::WindowNoState},
    {9, Qt::WindowNoState},
    {2, Qt::WindowMinimized},
    {6, Qt::WindowMinimized},
    {7, Qt::WindowMinimized},
    {kShowMaximized, Qt::WindowMaximized},
}};

bool IsDecimalDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHexDigit(QChar c) {
  return IsDecimalDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool IsSeparator(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char(',');
}

}  // namespace

QString SizedValueName(QLatin1String name, QSize screen) {
  return QStringLiteral("%1(%2x%3)").arg(name).arg(screen.width()).arg(screen.height());
}

int ReadStoredInt(QStringView text, int fallback) {
  bool ok = false;
  // A bare "0x" is too short for this branch and falls to the decimal check, which rejects the x.
  if (text.size() > 2 && text[0] == QLatin1Char('0') &&
      (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))) {
    const QStringView digits = text.mid(2);
    if (digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), IsHexDigit)) {
      return fallback;
    }
    const uint value = digits.toUInt(&ok, 16);
    // The cast keeps the bit pattern, so "0xFFFFFFFF" gives -1.
    return ok ? static_cast<int>(value) : fallback;
  }
  const QStringView digits =
      text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), IsDecimalDigit)) {
    return fallback;
  }
  // Parsed in 64 bits so that 2147483648 is seen as out of range and gives the fallback.
  const qlonglong value = text.toLongLong(&ok, 10);
  if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(value);
}

FourNumbers ReadPositionText(QStringView text, const FourNumbers& defaults) {
  FourNumbers numbers = defaults;
  size_t index = 0;
  qsizetype pos = 0;
  while (index < numbers.size() && pos < text.size()) {
    while (pos < text.size() && IsSeparator(text[pos])) ++pos;
    const qsizetype start = pos;
    while (pos < text.size() && !IsSeparator(text[pos])) ++pos;
    if (pos == start) break;  // only separators were left
    // A malformed word still uses up its place: "10,x,30" leaves the second number at its default
    // and puts 30 third.
    numbers[index] = ReadStoredInt(text.mid(start, pos - start), defaults[index]);
    ++index;
  }
  // Runs over all four numbers, so defaults are clamped too.
  for (int& number : numbers) number = std::clamp(number, kCoordinateMin, kCoordinateMax);
  return numbers;
}

QString PositionText(const FourNumbers& numbers) {
  return QStringLiteral("%1,%2,%3,%4")
      .arg(numbers[0])
      .arg(numbers[1])
      .arg(numbers[2])
      .arg(numbers[3]);
}

Qt::WindowStates StateOfShowCmd(int showCmd, int flags) {
  const auto row =
      std::find_if(kShowCmdStates.begin(), kShowCmdStates.end(),
                   [&](const ShowCmdState& entry) { return entry.showCmd == showCmd; });
  Qt::WindowStates state = row != kShowCmdStates.end() ? row->state : Qt::WindowNoState;
  // The flag counts only for a minimised state; with showCmd 3 or 1 it changes nothing.
  if (state == Qt::WindowMinimized && (flags & kRestoreToMaximized) != 0) {
    state |= Qt::WindowMaximized;
  }
  return state;
}

}  // namespace shell
