// Colouring one role of a widget's palette (its background, its text, the
// base of an edit box), leaving the other roles as they are.
#pragma once

#include <QPalette>

class QColor;
class QWidget;

namespace ui {

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

}  // namespace ui
