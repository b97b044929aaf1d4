// Alt+F4 closes a window also where no window manager takes the key (a bare
// X server, a kiosk session): the window handles it itself. The key reaches
// the window from whichever of its controls has the focus, as no control
// uses it.
#pragma once

class QWidget;

namespace ui {

// From now on Alt+F4 in `window` closes it, through a normal close (its
// close handler runs and may refuse).
void CloseOnAltF4(QWidget* window);

}  // namespace ui
