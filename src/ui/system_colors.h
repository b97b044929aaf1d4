// System colours that Qt's palette has no role for: the caption bar of a
// window that draws its own (the About box). The classic desktop scheme.
#pragma once

#include <QColor>

namespace ui::system_colors {

inline const QColor kActiveCaption = QColor(0, 0, 128);
inline const QColor kCaptionText = QColor(255, 255, 255);
inline const QColor kInactiveCaption = QColor(128, 128, 128);
inline const QColor kInactiveCaptionText = QColor(192, 192, 192);

}  // namespace ui::system_colors
