/*
 * Reads the notice's text at each name query, so no copy is kept here.
 */
#include "ui/spoken_notice_accessible.h"

#include "ui/spoken_notice.h"

namespace ui {

SpokenNoticeAccessible::SpokenNoticeAccessible(SpokenNotice* notice)
    : QAccessibleWidget(notice, QAccessible::Notification) {}

QString SpokenNoticeAccessible::text(QAccessible::Text t) const {
  // The cast holds because the constructor takes only a SpokenNotice.
  if (t == QAccessible::Name) return static_cast<SpokenNotice*>(widget())->Text();
  return QAccessibleWidget::text(t);
}

}  // namespace ui
