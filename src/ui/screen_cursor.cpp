#include "ui/screen_cursor.h"

#include <QApplication>
#include <QCursor>

namespace ui {
namespace {

ScreenCursor current = ScreenCursor::Default;

}  // namespace

void SetScreenCursor(ScreenCursor cursor) {
  if (cursor == current) return;
  // Only one override cursor is ever pushed, so one restore undoes it.
  if (cursor == ScreenCursor::Default) {
    QApplication::restoreOverrideCursor();
  } else {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  current = cursor;
}

ScreenCursor CurrentScreenCursor() {
  return current;
}

}  // namespace ui
