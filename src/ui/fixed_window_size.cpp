#include "ui/fixed_window_size.h"

#include <wayland-client-core.h>

#include <qpa/qplatformnativeinterface.h>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "ui/screen_centre.h"

namespace ui {
namespace {

// xdg_toplevel.unset_maximized: request 10 of the xdg-shell protocol's
// xdg_toplevel interface (stable since its first version).
constexpr uint32_t kXdgToplevelUnsetMaximized = 10;

// Sends xdg_toplevel.unset_maximized for `window`. Qt sends it only for a
// state the compositor has confirmed, and a request Qt has just sent is not
// confirmed yet; both requests leave in the same batch, so the compositor
// takes them together and never asks the window to be maximised.
void WithdrawMaximise(QWindow* window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr) return;
  auto* toplevel = static_cast<wl_proxy*>(native->nativeResourceForWindow("xdg_toplevel", window));
  if (toplevel == nullptr) return;
  wl_proxy_marshal_flags(toplevel, kXdgToplevelUnsetMaximized, nullptr,
                         wl_proxy_get_version(toplevel), 0);
}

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
