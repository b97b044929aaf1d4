#include "ui/db_text_accessible.h"

#include <QLabel>
#include <QTextLayout>
#include <cmath>
#include <memory>

#include "ui/db_text.h"

namespace ui {
namespace {

// The shown text laid out in lines as the control's paint puts it: one line,
// or wrapped at word boundaries within the control's width, each line
// starting on a whole pixel below the previous one and the font's leading.
std::unique_ptr<QTextLayout> LayOut(const DBText* control) {
  auto layout = std::make_unique<QTextLayout>(control->Text(), control->font());
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(control->WordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout->setTextOption(option);
  const qreal leading = control->fontMetrics().leading();
  qreal height = 0;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    if (control->WordWrap()) line.setLineWidth(control->width());
    height = std::ceil(height + leading);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout->endLayout();
  return layout;
}

}  // namespace

DBTextAccessible::DBTextAccessible(DBText* text)
    : QAccessibleWidget(text, QAccessible::StaticText) {}

DBText* DBTextAccessible::control() const {
  return static_cast<DBText*>(widget());
}

const QString& DBTextAccessible::shown() const {
  return control()->Text();
}

void* DBTextAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State DBTextAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  return state;
}

QString DBTextAccessible::text(QAccessible::Text t) const {
  switch (t) {
    case QAccessible::Name:
      // As for a plain label, the text shown: a screen reader speaks a
      // label's name as its text, after the caption it is labelled by.
      if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
      return shown();
    case QAccessible::Value:
      return shown();
    default:
      return QAccessibleWidget::text(t);
  }
}

// Labelled by its caption. A caption names one control as its buddy at most;
// this relation holds also for the others it captions (an address in lines).
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> DBTextAccessible::relations(
    QAccessible::Relation match) const {
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
  QLabel* caption = control()->Caption();
  if (caption != nullptr && (match & QAccessible::Label)) {
    if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(caption)) {
      found.append({label, QAccessible::Label});
    }
  }
  return found;
}

void DBTextAccessible::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}

QString DBTextAccessible::text(int startOffset, int endOffset) const {
  const QString& all = shown();
  if (endOffset < 0 || endOffset > all.size()) endOffset = static_cast<int>(all.size());
  if (startOffset < 0 || startOffset > endOffset) return {};
  return all.mid(startOffset, endOffset - startOffset);
}

int DBTextAccessible::characterCount() const {
  return static_cast<int>(shown().size());
}

// The character's box on the screen, as painted. A screen reader's review
// of the window reads a text only where its characters have boxes.
QRect DBTextAccessible::characterRect(int offset) const {
  if (offset < 0 || offset >= characterCount()) return {};
  const auto layout = LayOut(control());
  const QTextLine line = layout->lineForTextPosition(offset);
  if (!line.isValid()) return {};
  const qreal left = line.cursorToX(offset);
  const qreal right = line.cursorToX(offset + 1);
  const QRectF box(QPointF(std::min(left, right), line.y()),
                   QPointF(std::max(left, right), line.y() + line.height()));
  const QRect local = box.toAlignedRect();
  return QRect(control()->mapToGlobal(local.topLeft()), local.size());
}

int DBTextAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = control()->mapFromGlobal(point);
  if (!control()->rect().contains(local)) return -1;
  const auto layout = LayOut(control());
  for (int index = 0; index < layout->lineCount(); ++index) {
    const QTextLine line = layout->lineAt(index);
    if (local.y() < line.y() + line.height()) return line.xToCursor(local.x());
  }
  return -1;
}

QString DBTextAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

}  // namespace ui
