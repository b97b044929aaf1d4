// The platform label's auto-size with word wrap: the text is broken at blanks
// into lines no wider than the label's width; a single word wider than that
// stands on a line of its own and widens the label; the label then takes the
// width of its widest line and the height of all its lines.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace ui {

struct WrappedText {
  QStringList lines;
  int width = 0;   // of the widest line
  int height = 0;  // of all lines
};

// Wraps `text` within `width` pixels as measured by `metrics`. An empty text
// measures as a single blank, one line high. Line breaks in the text are kept.
WrappedText WrapWords(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace ui
