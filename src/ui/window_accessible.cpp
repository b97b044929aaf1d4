#include "ui/window_accessible.h"

#include <QWidget>
#include <cstring>

namespace ui {
namespace {

constexpr char kDialogProperty[] = "quorvelDialog";

QAccessible::Role RoleOf(const QWidget* window) {
  return window->property(kDialogProperty).toBool() ? QAccessible::Dialog : QAccessible::Window;
}

}  // namespace

void MarkAsDialog(QWidget* window) {
  window->setProperty(kDialogProperty, true);
}

bool IsPlainWindow(const QObject* object) {
  if (!object->isWidgetType() || !static_cast<const QWidget*>(object)->isWindow()) return false;
  // The first of Qt's classes in the object's ancestry ("Q...").
  const QMetaObject* meta = object->metaObject();
  while (meta != nullptr && meta->className()[0] != 'Q') meta = meta->superClass();
  return meta == &QWidget::staticMetaObject;
}

// Qt's bridge gives a window role the AT-SPI role "frame".
WindowAccessible::WindowAccessible(QWidget* window) : QAccessibleWidget(window, RoleOf(window)) {}

}  // namespace ui
