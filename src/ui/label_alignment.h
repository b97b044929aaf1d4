// Placing a one-line label right before an input box: used for the
// "Digita una stringa:" label in front of an archive window's search box.
#pragma once

class QLabel;
class QWidget;

namespace ui {

// The label takes the width of its text on one line in its own font and the
// font's design line height, and its Left becomes the box's Left minus that width minus `gap`, so
// its right edge ends `gap` pixels before the box. Its Top does not change.
void AlignRightBefore(QLabel* label, const QWidget* box, int gap = 2);

}  // namespace ui
