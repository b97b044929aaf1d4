#include <wayland-client-core.h>

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QWindow>

#include "ui/maximise_withdrawal.h"

namespace ui {
namespace {

// xdg_toplevel.unset_maximized: request 10 of the xdg-shell protocol's
// xdg_toplevel interface (stable since its first version).
constexpr uint32_t kXdgToplevelUnsetMaximized = 10;

// Sends xdg_toplevel.unset_maximized for `window`. Qt sends it only for a
// state the compositor has confirmed, and a request Qt has just sent is not
// confirmed yet; both requests leave in the same batch, so the compositor
// takes them together and never asks the window to be maximised.
}  // namespace

void WithdrawMaximise(QWindow* window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr) return;
  auto* toplevel = static_cast<wl_proxy*>(native->nativeResourceForWindow("xdg_toplevel", window));
  if (toplevel == nullptr) return;
  wl_proxy_marshal_flags(toplevel, kXdgToplevelUnsetMaximized, nullptr,
                         wl_proxy_get_version(toplevel), 0);
}

}  // namespace ui
