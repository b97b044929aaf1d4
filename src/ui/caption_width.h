// Widths of the interface's captions, measured once per font and text for the
// whole run. The windows are made at start-up and measure the same captions
// again and again (the four archive windows share most of theirs, and a
// side-bar entry tries every line it wraps), and Qt shapes the text anew at
// each measurement. Only for the program's own texts: every distinct text
// measured is kept until the program ends.
#pragma once

#include <QFont>
#include <QString>

namespace ui {

// The width Qt's label gives a single-line plain caption (no frame, margin or
// indent): the width of the text's bounding rectangle as Qt lays it out,
// which counts the overhang of the last glyph.
int LabelTextWidth(const QFont& font, const QString& text);

// The advance of `text` in `font`, as QFontMetrics::horizontalAdvance gives it.
int TextAdvance(const QFont& font, const QString& text);

}  // namespace ui
