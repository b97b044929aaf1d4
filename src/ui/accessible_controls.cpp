/*
 * Gives Qt one factory function that tests an object against the program's own control classes and
 * wraps it in the matching accessible interface.
 */
#include "ui/accessible_controls.h"

#include <QAccessible>

#include "ui/db_navigator.h"
#include "ui/db_navigator_accessible.h"
#include "ui/db_text.h"
#include "ui/db_text_accessible.h"
#include "ui/entry_label.h"
#include "ui/entry_label_accessible.h"
#include "ui/spoken_notice.h"
#include "ui/spoken_notice_accessible.h"
#include "ui/uniform_list_accessible.h"
#include "ui/uniform_list_view.h"
#include "ui/window_accessible.h"

namespace ui {
namespace {

// Qt asks once per object, first with the object's own class name.
QAccessibleInterface* MakeInterface(const QString&, QObject* object) {
  if (auto* entry = qobject_cast<EntryLabel*>(object)) return new EntryLabelAccessible(entry);
  if (auto* text = qobject_cast<DBText*>(object)) return new DBTextAccessible(text);
  if (auto* navigator = qobject_cast<DBNavigator*>(object)) {
    return new DBNavigatorAccessible(navigator);
  }
  if (auto* list = qobject_cast<TUniformListView*>(object)) return new UniformListAccessible(list);
  if (auto* notice = qobject_cast<SpokenNotice*>(object)) return new SpokenNoticeAccessible(notice);
  // Tested last, so the specific controls above take precedence. The cast has no check of its own:
  // it relies on IsPlainWindow accepting widgets only.
  if (IsPlainWindow(object)) return new WindowAccessible(static_cast<QWidget*>(object));
  // Null leaves the object to Qt's other factories and its built-in interfaces.
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() {
  // The static's initialiser runs on the first call only, which keeps later calls from installing
  // again.
  static const bool installed = [] {
    QAccessible::installFactory(MakeInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace ui
