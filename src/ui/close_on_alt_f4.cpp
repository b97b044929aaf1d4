/*
 * Puts an event filter on a window that turns an Alt+F4 key press into a call of close().
 */
#include "ui/close_on_alt_f4.h"

#include <QKeyEvent>
#include <QWidget>

namespace ui {
namespace {

// Owned by the window it watches, so it goes with it.
class AltF4Closer : public QObject {
 public:
  explicit AltF4Closer(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // The modifiers must be Alt alone: Ctrl+Alt+F4 passes through.
      if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::AltModifier) {
        window_->close();
        // The key counts as handled even when the window refuses to close.
        return true;
      }
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void CloseOnAltF4(QWidget* window) {
  window->installEventFilter(new AltF4Closer(window));
}

}  // namespace ui
