#include "ui/db_text.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <functional>
#include <utility>

#include "ui/fonts.h"

namespace ui {

DBText::DBText(QWidget* parent)
    : QWidget(parent), link_(std::bind_front(&DBText::DataChanged, this)) {
  setFocusPolicy(Qt::NoFocus);
  textColor_ = palette().color(QPalette::WindowText);
}

void DBText::SetDataField(const std::string& fieldName) {
  dataField_ = fieldName;
  DataChanged();
}

void DBText::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  AdjustBounds();
}

void DBText::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  update();
}

void DBText::SetTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

void DBText::DataChanged() {
  QString text = link_.FieldText(dataField_);
  if (text == text_) return;
  const QString old = std::exchange(text_, std::move(text));
  AdjustBounds();
  update();
  // What a screen reader speaks from when the record changes.
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent event(this, 0, old, text_);
    QAccessible::updateAccessibility(&event);
    // The name is the text too; a screen reader keeps names until told.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
}

void DBText::AdjustBounds() {
  if (!autoSize_) return;
  const QFontMetrics metrics = fontMetrics();
  const int width = metrics.horizontalAdvance(text_.isEmpty() ? QStringLiteral(" ") : text_);
  resize(width, DesignLineHeight(font()));
}

void DBText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) AdjustBounds();
  QWidget::changeEvent(event);
}

void DBText::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(textColor_);
  const int flags =
      Qt::AlignLeft | Qt::AlignTop | (wordWrap_ ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
  // The painter clips to the control: what does not fit is not shown.
  painter.drawText(rect(), flags, text_);
}

}  // namespace ui
