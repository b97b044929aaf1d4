// What assistive technology is told about a side-bar entry: a push button
// named by its text, whose Press action does what a click does, and whose
// key binding is the entry's own key.
#pragma once

#include <QAccessibleWidget>

namespace ui {

class EntryLabel;

class EntryLabelAccessible : public QAccessibleWidget {
 public:
  explicit EntryLabelAccessible(EntryLabel* entry);

  QString text(QAccessible::Text t) const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

 private:
  EntryLabel* entry() const;
};

}  // namespace ui
