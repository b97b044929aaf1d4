/*
 * Paints four one-pixel strips along the inside of a rectangle and hands back the space they
 * leave. For 10 by 6 at (0, 0) that is 8 by 4 at (1, 1).
 */
#include "ui/bevel.h"

#include <QPainter>
#include <QPalette>

namespace ui {

QRect DrawBevel(QPainter& painter, const QRect& rect, Bevel bevel, const QPalette& palette) {
  const QColor light = palette.color(QPalette::Light);
  const QColor dark = palette.color(QPalette::Dark);
  const QColor topLeft = bevel == Bevel::Raised ? light : dark;
  const QColor bottomRight = bevel == Bevel::Raised ? dark : light;
  painter.fillRect(rect.left(), rect.top(), rect.width(), 1, topLeft);
  painter.fillRect(rect.left(), rect.top(), 1, rect.height(), topLeft);
  // Drawn after the top and left strips, so the top-right and bottom-left corner pixels take this
  // colour.
  painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
  painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
  return rect.adjusted(1, 1, -1, -1);
}

}  // namespace ui
