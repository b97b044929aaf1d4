#include "ui/db_text_accessible.h"

#include <QLabel>

#include "ui/db_text.h"

namespace ui {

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
      if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
      // Without a caption the value itself is the name, as for a plain label.
      return control()->Caption() != nullptr ? control()->Caption()->text() : shown();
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

// Where a character lies on the screen is not worked out for wrapped text:
// no rectangle, no offset, as the interface allows.
QRect DBTextAccessible::characterRect(int) const {
  return {};
}

int DBTextAccessible::offsetAtPoint(const QPoint&) const {
  return -1;
}

QString DBTextAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

}  // namespace ui
