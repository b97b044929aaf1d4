// One-pixel bevel edges of the classic three-dimensional look: panels and the
// frame of a window that draws its own.
#pragma once

#include <QRect>

class QPainter;
class QPalette;

namespace ui {

enum class Bevel { Raised, Lowered };

// Draws a one-pixel edge inside `rect` (light top-left and dark bottom-right
// when raised, the other way round when lowered) and returns the rectangle
// inside it.
QRect DrawBevel(QPainter& painter, const QRect& rect, Bevel bevel, const QPalette& palette);

}  // namespace ui
