#include "ui/fixed_window_size.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "ui/maximise_withdrawal.h"
#include "ui/screen_centre.h"

namespace ui {
namespace {

class MaximiseGuard : public QObject {
 public:
  explicit MaximiseGuard(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Before the native window appears: the state it appears in is final.
    if (watched == window_ && event->type() == QEvent::Show && !WindowsCanBePlaced()) {
      if (window_->windowState() & Qt::WindowMaximized) {
        window_->setWindowState(window_->windowState() & ~Qt::WindowMaximized);
      }
      Watch(window_->windowHandle());
    }
    return false;
  }

 private:
  void Watch(QWindow* native) {
    if (native == nullptr || native == watched_) return;
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
    watched_ = native;
    // Emitted at once when the title bar asks for the state, before the
    // request leaves the program.
    connect(native, &QWindow::windowStateChanged, this, [native](Qt::WindowState state) {
      if (state != Qt::WindowMaximized) return;
      WithdrawMaximise(native);
      native->setWindowStates(native->windowStates() & ~Qt::WindowMaximized);
    });
  }

  QWidget* window_;
  QPointer<QWindow> watched_;
};

}  // namespace

void FixWindowSize(QWidget* window, QSize size) {
  window->setFixedSize(size);
  new MaximiseGuard(window);
}

}  // namespace ui
