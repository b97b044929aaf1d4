#include "ui/fonts.h"

#include <QFontDatabase>
#include <QResource>

namespace ui {
namespace {

// The faces the layouts use: regular, bold, and bold italic (the product's
// name in the menu and the About box).
constexpr const char* kBundledFontFiles[] = {
    ":/fonts/LiberationSans-Regular.ttf",
    ":/fonts/LiberationSans-Bold.ttf",
    ":/fonts/LiberationSans-BoldItalic.ttf",
};

const QString kBundledFamily = QStringLiteral("Liberation Sans");

}  // namespace

void InstallDesignFonts() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const char* file : kBundledFontFiles) {
    const QResource font(QString::fromLatin1(file));
    // The font files are stored uncompressed, so the font database can read
    // them where they lie in the program instead of a copy.
    if (font.compressionAlgorithm() == QResource::NoCompression) {
      QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
          reinterpret_cast<const char*>(font.data()), static_cast<qsizetype>(font.size())));
    } else {
      QFontDatabase::addApplicationFontFromData(font.uncompressedData());
    }
  }
  // Without a fontconfig alias (or with another font under the name) "Arial"
  // would fall back to a much wider face.
  QFont::insertSubstitution(kArial, kBundledFamily);
  QFont::insertSubstitution(kMsSansSerif, kBundledFamily);
}

QFont DesignFont(const QString& family, int pixelHeight, FontStyle style) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  font.setBold(style == FontStyle::Bold || style == FontStyle::BoldItalic);
  font.setItalic(style == FontStyle::BoldItalic);
  // Full hinting gives whole-pixel glyph advances, as the layouts were
  // measured with; the choice is fixed so widths never depend on the desktop.
  font.setHintingPreference(QFont::PreferFullHinting);
  // Glyphs from the bundled face only: a fallback face would change widths.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

}  // namespace ui
