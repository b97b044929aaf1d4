// What assistive technology is told about the program's own windows, plain
// widgets made top-level windows (the main menu, the archive windows, the
// search dialogs): a frame, or a dialog for a window marked as one, named
// by its accessible name or else its title. Without this they would be
// role-less fillers, and a screen reader finds no window title to speak.
// Qt's own windows (message boxes, the About box) keep Qt's interfaces.
#pragma once

#include <QAccessibleWidget>

namespace ui {

// Makes `window` a dialog to assistive technology; before it is first shown.
void MarkAsDialog(QWidget* window);

// Whether `object` is such a window: a top-level widget whose class derives
// from QWidget itself rather than from one of Qt's window classes.
bool IsPlainWindow(const QObject* object);

class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window);
};

}  // namespace ui
