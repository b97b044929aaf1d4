/*
 * Presents the drawn navigator buttons to assistive technology as children of one tool bar. The
 * tool bar creates a child's interface the first time it is asked for, registers it with Qt and
 * keeps only the id; later requests look it up by that id. Each child holds no state of its own
 * beyond its button: name, rectangle and state are read from the navigator on every query. A press
 * goes back to the navigator through its event queue.
 */
#include "ui/db_navigator_accessible.h"

#include <QPointer>

namespace ui {
namespace {

// One of the four buttons, which are drawn parts of the navigator, not widgets.
class NavigatorButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  NavigatorButtonAccessible(DBNavigator* navigator, DBNavigator::Button button)
      : navigator_(navigator), button_(button) {}

  bool isValid() const override { return !navigator_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent() != nullptr ? parent()->window() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(navigator_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? DBNavigator::Hint(button_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (navigator_.isNull()) return {};
    const QRect local = navigator_->ButtonRect(button_);
    return QRect(navigator_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (navigator_.isNull()) return state;
    // Either cause is enough: a disabled navigator disables all its buttons, and a single button
    // can be disabled while the navigator is enabled.
    state.disabled = !navigator_->isEnabled() || !navigator_->ButtonEnabled(button_);
    state.invisible = !navigator_->isVisible();
    state.focused = navigator_->hasFocus() && navigator_->FocusedButton() == button_;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast comes before the conversion to void*, since with two base classes the action part
    // may lie at another address than the object itself.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  // As a click: the button moves the cursor only while it is enabled. It
  // runs once the request has been answered, so an error report it raises
  // does not hold the caller.
  void doAction(const QString& actionName) override {
    if (actionName != pressAction() || navigator_.isNull()) return;
    DBNavigator* navigator = navigator_.data();
    const DBNavigator::Button button = button_;
    // The navigator is also the context object, so Qt drops the queued call if the navigator is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        navigator, [navigator, button] { navigator->Press(button); }, Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Turns null when the navigator is destroyed, which isValid, rect, state and doAction test for.
  QPointer<DBNavigator> navigator_;
  DBNavigator::Button button_;
};

}  // namespace

DBNavigatorAccessible::DBNavigatorAccessible(DBNavigator* navigator)
    : QAccessibleWidget(navigator, QAccessible::ToolBar) {}

DBNavigatorAccessible::~DBNavigatorAccessible() {
  // The buttons have no QObject whose destruction would remove them from Qt's registry, so they
  // are deleted here by id.
  for (const QAccessible::Id id : buttonIds_) {
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
  }
}

DBNavigator* DBNavigatorAccessible::navigator() const {
  return static_cast<DBNavigator*>(widget());
}

QString DBNavigatorAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
    return QStringLiteral("Navigator");
  }
  return QAccessibleWidget::text(t);
}

int DBNavigatorAccessible::childCount() const {
  return DBNavigator::kButtonCount;
}

QAccessibleInterface* DBNavigatorAccessible::child(int index) const {
  if (index < 0 || index >= DBNavigator::kButtonCount) return nullptr;
  // A reference, so that the new id is stored in the mutable array and a second request finds it.
  QAccessible::Id& id = buttonIds_[static_cast<std::size_t>(index)];
  if (id == 0) {
    id = QAccessible::registerAccessibleInterface(
        new NavigatorButtonAccessible(navigator(), DBNavigator::Button(index)));
  }
  return QAccessible::accessibleInterface(id);
}

// Finds only buttons already created by child(). If just Next was requested, the ids are 0, 0, id,
// 0 and its interface gives 2.
int DBNavigatorAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (int index = 0; index < DBNavigator::kButtonCount; ++index) {
    const QAccessible::Id id = buttonIds_[static_cast<std::size_t>(index)];
    if (id != 0 && QAccessible::accessibleInterface(id) == child) return index;
  }
  return -1;
}

QAccessibleInterface* DBNavigatorAccessible::childAt(int x, int y) const {
  // The point comes in screen coordinates, while ButtonRect is relative to the navigator.
  const QPoint local = navigator()->mapFromGlobal(QPoint(x, y));
  for (int index = 0; index < DBNavigator::kButtonCount; ++index) {
    if (navigator()->ButtonRect(DBNavigator::Button(index)).contains(local)) return child(index);
  }
  return nullptr;
}

}  // namespace ui
