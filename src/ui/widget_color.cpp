/*
 * Changes one role in a copy of the widget's palette, then sets it back.
 */
#include "ui/widget_color.h"

#include <QWidget>

namespace ui {

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

}  // namespace ui
