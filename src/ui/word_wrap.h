// The platform label's auto-size with word wrap: the text is broken at blanks
// into lines no wider than the label's width; a single word wider than that
// stands on a line of its own and widens the label; the label then takes the
// width of its widest line and the height of all its lines.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace ui {

struct WrappedText {
  QStringList lines;
  int width = 0;   // of the widest line
  int height = 0;  // of all lines
};

// Wraps `text` within `width` pixels in `font`; each line is the font's
// design line height (ui::DesignLineHeight) high. An empty text measures as
// a single blank, one line high. Line breaks in the text are kept. For the
// interface's captions: the widths measured are kept for the run
// (ui/caption_width.h).
WrappedText WrapWords(const QString& text, const QFont& font, int width);

}  // namespace ui
