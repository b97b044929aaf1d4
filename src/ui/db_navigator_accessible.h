// What assistive technology is told about the navigator: a tool bar named
// "Navigator" (unless it has an accessible name of its own) holding
// four push buttons named as their tooltips ("First record" ...), each
// disabled as it is drawn, focused while it is the navigator's focused
// button, and pressed by its Press action as by a click.
#pragma once

#include <QAccessibleWidget>
#include <array>

#include "ui/db_navigator.h"

namespace ui {

class DBNavigatorAccessible : public QAccessibleWidget {
 public:
  explicit DBNavigatorAccessible(DBNavigator* navigator);
  ~DBNavigatorAccessible() override;

  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  DBNavigator* navigator() const;

  // The buttons' interfaces, registered when first asked for; 0: not yet.
  mutable std::array<QAccessible::Id, DBNavigator::kButtonCount> buttonIds_{};
};

}  // namespace ui
