// The application's title: the caption of the standard error report and of
// every window that shows the product's name in its title bar.
#pragma once

#include <QString>

namespace ui {

inline QString ApplicationTitle() {
  return QStringLiteral("Quorvel DISC");
}

}  // namespace ui
