#include "ui/screen_centre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // frameGeometry() is the client rectangle until the window has a frame.
  const QRect frame = window->frameGeometry();
  QRect centred(QPoint(0, 0), frame.size());
  centred.moveCenter(screen->availableGeometry().center());
  // move() places the frame of a top-level window.
  window->move(centred.topLeft());
}

}  // namespace ui
