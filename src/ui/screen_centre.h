// Where the program puts its top-level windows on the desktop. One rule,
// used by the main menu, the About box and the windows that remember their
// placement (shell/form_placement.h):
//
//  - Centred: a window that opens centred has its frame (title bar and
//    borders included) centred on the whole primary screen, its full
//    geometry, not the area left by panels and docks. The centre is taken
//    with the frame: where a window manager frames a window only once it is
//    on screen, the window is centred again as soon as its frame is known.
//  - Bounded: a size that comes from outside the program (a stored
//    placement) is at most the primary screen's available area, frame
//    included.
//  - On screen: a window whose title bar (without a frame, its top 20
//    pixels) is not wholly within the available areas of the screens is
//    moved into the primary screen's available area, so that the user can
//    always take hold of it (a screen made smaller, or scaled up, since the
//    place was stored).
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// Whether the program may put its windows where it wants. A Wayland client
// may not: the compositor places its windows, ignores the positions it is
// given and does not tell it where they are.
bool WindowsCanBePlaced();

// The frame around a top-level window's client area: the desktop's own
// figure while the window has a native window, otherwise what the widget
// kept from its last time on screen. Zero where the desktop draws no frame
// or has not drawn it yet.
QMargins FrameMargins(const QWidget* window);

// Puts the window's frame at `frameTopLeft` around a client area of `client`.
void PlaceFrame(QWidget* window, QPoint frameTopLeft, QSize client);

// Where a frame of `frameSize` goes when centred on the primary screen.
QPoint CentredFrameTopLeft(QSize frameSize);

// `frameSize` bounded by the primary screen's available area.
QSize BoundedToScreen(QSize frameSize);

// `frame`'s top-left corner after the on-screen rule; `titleBarHeight` is
// the frame's top margin, 0 where the desktop draws no frame.
QPoint KeptOnScreen(const QRect& frame, int titleBarHeight);

// Centres the window's normal frame now; a minimised or maximised window
// stays so. When the desktop has not told the window's frame yet, the
// window is centred once more when it does (at an exposure of the window
// before it is next hidden).
void CentreOnScreen(QWidget* window);

}  // namespace ui
