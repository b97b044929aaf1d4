// The text forms of the values in a window's placement section, as they are
// read from and written to the placement store (what each value means on
// this desktop: docs/placement.md). Pure conversions: no window and no store
// is involved, so every rule here is tested from a table.
#pragma once

#include <QLatin1String>
#include <QSize>
#include <QString>
#include <QStringView>
#include <Qt>
#include <array>

namespace shell {

// The names of a section's values.
inline constexpr QLatin1String kFlagsValue("Flags");
inline constexpr QLatin1String kShowCmdValue("ShowCmd");
inline constexpr QLatin1String kPixelsPerInchValue("PixelsPerInch");
inline constexpr QLatin1String kMinMaxPosValue("MinMaxPos");
inline constexpr QLatin1String kNormPosValue("NormPos");
inline constexpr QLatin1String kVisibleValue("Visible");

// Show states of the placement record, as "ShowCmd" is written.
inline constexpr int kShowHidden = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;

// Flag of the placement record: a minimised window goes back to maximised.
inline constexpr int kRestoreToMaximized = 2;

// The range of a window coordinate on the desktops the program runs on
// (16-bit signed on X11, and what Qt can place). Every number of a position
// text is brought into it when read, so that the placement arithmetic on
// stored numbers (a right edge from a left edge and a width, a frame moved
// onto the screen) cannot overflow.
inline constexpr int kCoordinateMin = -32768;
inline constexpr int kCoordinateMax = 32767;

// "NormPos" at a 1280 x 1024 screen -> "NormPos(1280x1024)".
QString SizedValueName(QLatin1String name, QSize screen);

// A stored integer ("Flags", "ShowCmd", "PixelsPerInch"): decimal with an
// optional sign, or, for a text of more than two characters beginning with
// 0x or 0X, up to eight hexadecimal digits taken as a signed 32-bit pattern.
// Anything else, a decimal outside the int range included, gives `fallback`.
int ReadStoredInt(QStringView text, int fallback);

// Four numbers of a position text ("MinMaxPos", "NormPos"), in their order.
using FourNumbers = std::array<int, 4>;

// Reads a position text: words separated by blanks and commas (a run of
// separators counts as one), the first four read as stored integers; a
// missing or malformed word takes its number from `defaults`. Every number
// is then clamped to [kCoordinateMin, kCoordinateMax].
FourNumbers ReadPositionText(QStringView text, const FourNumbers& defaults);

// "%d,%d,%d,%d": commas, no blanks.
QString PositionText(const FourNumbers& numbers);

// The window state a stored "ShowCmd" gives: 1, 5, 9 normal; 2, 6, 7
// minimised (over maximised when `flags` holds kRestoreToMaximized); 3
// maximised; any other number normal.
Qt::WindowStates StateOfShowCmd(int showCmd, int flags);

}  // namespace shell
