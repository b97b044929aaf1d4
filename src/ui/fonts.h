// The fonts the window layouts name ("Arial", "MS Sans Serif") at pixel
// heights. Both names map to the bundled Liberation Sans, which has Arial's
// metrics, so that text widths (and with them side-bar centring and the
// right-alignment of labels) are the same on every machine, whatever fonts
// the machine has.
#pragma once

#include <QFont>
#include <QString>

namespace ui {

inline const QString kArial = QStringLiteral("Arial");
inline const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

// The faces bundled: the layouts use no plain italic.
enum class FontStyle { Regular, Bold, BoldItalic };

// Registers the bundled font files and maps the layout names to them.
// Call once after the application object exists; later calls do nothing.
void InstallDesignFonts();

// A layout font: `family` as the layout names it, a character height of
// `pixelHeight` pixels (never scaled with the desktop's font size) and the
// hinting every width in the program is measured with.
QFont DesignFont(const QString& family, int pixelHeight, FontStyle style = FontStyle::Regular);

// The height of one line of text in `font` as the layouts were made with it:
// the face's Windows ascent and descent (its OS/2 table, in font units) scaled
// to the font's pixel size and each rounded up to whole pixels. Arial and
// Liberation Sans give 18 at 15 px, 26 at 23 px and 15 at 13 px, where Qt's
// own line height is a pixel or so less. Every label that sizes itself or
// wraps its text uses it.
int DesignLineHeight(const QFont& font);

}  // namespace ui
