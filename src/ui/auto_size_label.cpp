#include "ui/auto_size_label.h"

#include <QLabel>

namespace ui {
namespace {

void SizeToText(QLabel* label) {
  label->adjustSize();
}

}  // namespace

QLabel* MakeAutoSizedLabel(QWidget* parent, const QString& text, const QPoint& topLeft,
                           const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->move(topLeft);
  SizeToText(label);
  return label;
}

void SetAutoSizedText(QLabel* label, const QString& text) {
  label->setText(text);
  SizeToText(label);
}

}  // namespace ui
