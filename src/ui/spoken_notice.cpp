#include "ui/spoken_notice.h"

#include <QAccessible>

namespace ui {

SpokenNotice::SpokenNotice(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Hidden explicitly: showing the window does not show it.
  hide();
}

void SpokenNotice::Say(const QString& text) {
  text_ = text;
  if (!QAccessible::isActive()) return;
  // Told once the event that led here has been dealt with: a screen reader
  // speaks what gets the focus on the same key (a navigator button) first,
  // and the notice then, rather than cutting it off.
  QMetaObject::invokeMethod(
      this,
      [this] {
        QAccessibleEvent event(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
      },
      Qt::QueuedConnection);
}

}  // namespace ui
