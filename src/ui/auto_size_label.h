// Captions that size themselves to their text, as the layouts' auto-sized
// labels do: as wide as the text on one line, as high as that line at the
// font's design line height (ui::DesignLineHeight), Left and Top unchanged.
#pragma once

#include <QPoint>

class QColor;
class QFont;
class QLabel;
class QString;
class QWidget;

namespace ui {

// A plain-text caption in `font` at `topLeft`, sized to `text`.
QLabel* MakeAutoSizedLabel(QWidget* parent, const QString& text, const QPoint& topLeft,
                           const QFont& font);

// Sets the caption's text and sizes it to it.
void SetAutoSizedText(QLabel* label, const QString& text);

}  // namespace ui
