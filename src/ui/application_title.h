// The application's title: the caption of the standard error report and of
// every window that shows the product's name in its title bar.
#pragma once

#include <QString>

namespace ui {

inline QString ApplicationTitle() {
  return QStringLiteral("Quorvel DISC");
}

// The name assistive technology gives a window whose title bar shows only
// the application's title, so that each window is told apart: what the
// window holds, then the title ("Database Recensioni \u2014 Quorvel DISC").
inline QString AccessibleWindowName(const QString& what) {
  return what + QStringLiteral(" \u2014 ") + ApplicationTitle();
}

}  // namespace ui
