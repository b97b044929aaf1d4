#include "ui/label_alignment.h"

#include <QFontMetrics>
#include <QLabel>

#include "ui/fonts.h"

namespace ui {

void AlignRightBefore(QLabel* label, const QWidget* box, int gap) {
  const QFontMetrics metrics(label->font());
  const int width = metrics.horizontalAdvance(label->text());
  label->setWordWrap(false);
  label->setGeometry(box->x() - width - gap, label->y(), width, DesignLineHeight(label->font()));
}

}  // namespace ui
