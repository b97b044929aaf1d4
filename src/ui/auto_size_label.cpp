#include "ui/auto_size_label.h"

#include <QLabel>

#include "ui/fonts.h"

namespace ui {
namespace {

// As wide as Qt measures the text, as high as the design line height.
void SizeToText(QLabel* label) {
  label->adjustSize();
  label->resize(label->width(), DesignLineHeight(label->font()));
}

}  // namespace

QLabel* MakeAutoSizedLabel(QWidget* parent, const QString& text, const QPoint& topLeft,
                           const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  // The text stands at the top of its line, as the layouts draw it.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->move(topLeft);
  SizeToText(label);
  return label;
}

void SetAutoSizedText(QLabel* label, const QString& text) {
  label->setText(text);
  SizeToText(label);
}

}  // namespace ui
