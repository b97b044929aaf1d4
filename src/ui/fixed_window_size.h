// A top-level window of one fixed size, which the desktop must not maximise.
//
// On X11 the window manager reads the fixed size (minimum equal to maximum)
// and offers no maximise. A native Wayland client draws its own title bar,
// and Qt 6.4's title bar has a maximise button on every window, whatever
// its flags and size limits; the compositor may grant the request (weston
// does) and then end the connection when the window keeps its size ("does
// not match the configured maximized state", a protocol error that ends the
// program). There, the request is taken back before the compositor answers
// it, and a maximised state coming from elsewhere (a stored placement) is
// dropped before the window appears.
#pragma once

#include <QSize>

class QWidget;

namespace ui {

// Gives `window` the client size `size`, for good, and keeps it out of the
// maximised state where the desktop would otherwise let it in.
void FixWindowSize(QWidget* window, QSize size);

}  // namespace ui
