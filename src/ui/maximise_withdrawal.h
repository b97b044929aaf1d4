// Taking back a maximise request a window's own title bar has just made:
// Wayland's native title bars offer maximise on every window
// (fixed_window_size.h says why it must be taken back). One file per
// system: maximise_withdrawal_linux.cpp sends the Wayland request, and on
// Windows the system's title bar offers no maximise on a fixed-size window.
#pragma once

class QWindow;

namespace ui {

void WithdrawMaximise(QWindow* window);

}  // namespace ui
