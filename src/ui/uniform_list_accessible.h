// What assistive technology is told about a TUniformListView: a list whose
// items are its lines, each named by its text, selectable, selected and
// focused as the view shows it, and selected by its Press action as by a
// click. Item interfaces are made only for the lines asked for, so a list of
// a million lines costs nothing until a line is read.
#pragma once

#include <QAccessibleWidget>
#include <map>

namespace ui {

class TUniformListView;

class UniformListAccessible : public QAccessibleWidget {
 public:
  explicit UniformListAccessible(TUniformListView* view);
  ~UniformListAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  TUniformListView* view() const;

  // Line number to the registered interface of that line.
  mutable std::map<int, QAccessible::Id> lineIds_;
};

}  // namespace ui
