// Centring a top-level window on the screen it is on (or the primary one).
#pragma once

class QWidget;

namespace ui {

// Moves the window so that its frame, as far as the window system has told
// its size yet, is centred in the screen's available area.
void CentreOnScreen(QWidget* window);

}  // namespace ui
