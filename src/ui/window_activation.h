// Showing a window non-modally from another one: make it visible, restore it
// when it is minimised and bring it to the front.
#pragma once

class QWidget;

namespace ui {

void ShowAndBringToFront(QWidget* window);

}  // namespace ui
