#include "ui/window_activation.h"

#include <QWidget>

namespace ui {

void ShowAndBringToFront(QWidget* window) {
  window->show();
  if (window->isMinimized()) {
    // Back to the size and place it had before it was minimised.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  }
  window->raise();
  window->activateWindow();
}

}  // namespace ui
