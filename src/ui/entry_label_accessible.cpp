#include "ui/entry_label_accessible.h"

#include "ui/entry_label.h"

namespace ui {

EntryLabelAccessible::EntryLabelAccessible(EntryLabel* entry)
    : QAccessibleWidget(entry, QAccessible::Button) {}

EntryLabel* EntryLabelAccessible::entry() const {
  return static_cast<EntryLabel*>(widget());
}

QString EntryLabelAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return entry()->text();
  if (t == QAccessible::Accelerator) {
    return entry()->shortcut().toString(QKeySequence::NativeText);
  }
  return QAccessibleWidget::text(t);
}

QStringList EntryLabelAccessible::actionNames() const {
  return {pressAction()};
}

// The click's own signal, so the window's handler runs exactly as for a
// click. It runs once the request has been answered, as a button's animated
// click does: a handler that opens a modal box would otherwise hold the
// assistive technology's call until the box closes.
void EntryLabelAccessible::doAction(const QString& actionName) {
  if (actionName != pressAction() || !widget()->isEnabled()) return;
  EntryLabel* target = entry();
  QMetaObject::invokeMethod(
      target, [target] { emit target->clicked(); }, Qt::QueuedConnection);
}

// In AT-SPI's form "mnemonic;full path;accelerator": the key works from
// anywhere in the window, an accelerator, which a screen reader speaks with
// the entry ("Alt+R"); the texts underline no letter, so no mnemonic.
QStringList EntryLabelAccessible::keyBindingsForAction(const QString& actionName) const {
  if (actionName != pressAction() || entry()->shortcut().isEmpty()) return {};
  return {QStringLiteral(";;") + entry()->shortcut().toString(QKeySequence::NativeText)};
}

}  // namespace ui
