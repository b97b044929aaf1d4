// What assistive technology is told about a field text: a read-only label
// labelled by its caption, whose name and text are the value shown (the
// placeholders "(Memo)", "(BLOB)" and "(OLE)" as they are shown), with the
// screen boxes of its characters as painted.
#pragma once

#include <QAccessibleWidget>

namespace ui {

class DBText;

class DBTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit DBTextAccessible(DBText* text);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override;

  // The value shown, read only: no selection, the caret at the start.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  DBText* control() const;
  const QString& shown() const;
};

}  // namespace ui
