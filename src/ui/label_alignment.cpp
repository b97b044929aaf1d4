/*
 * Measures the label's current text and font once, so both must be final before the call: a
 * 90-pixel text before a box at x = 200 with gap 2 starts at 108.
 */
#include "ui/label_alignment.h"

#include <QLabel>

#include "ui/caption_width.h"
#include "ui/fonts.h"

namespace ui {

void AlignRightBefore(QLabel* label, const QWidget* box, int gap) {
  const int width = TextAdvance(label->font(), label->text());
  label->setWordWrap(false);
  label->setGeometry(box->x() - width - gap, label->y(), width, DesignLineHeight(label->font()));
}

}  // namespace ui
