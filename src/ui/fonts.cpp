#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QResource>
#include <QtEndian>
#include <cmath>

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

// The OS/2 table: usWinAscent and usWinDescent, big-endian 16-bit unsigned
// numbers at these offsets (the same in every version of the table).
constexpr qsizetype kOs2WinAscent = 74;
constexpr qsizetype kOs2WinDescent = 76;

int MeasuredLineHeight(const QFont& font) {
  const QRawFont face = QRawFont::fromFont(font);
  const QByteArray os2 = face.isValid() ? face.fontTable("OS/2") : QByteArray();
  const qreal unitsPerEm = face.isValid() ? face.unitsPerEm() : 0;
  // A face without the table (none of the bundled ones): Qt's own height.
  if (os2.size() < kOs2WinDescent + 2 || unitsPerEm <= 0) return QFontMetrics(font).height();
  const auto unitsAt = [&os2](qsizetype offset) {
    return qFromBigEndian<quint16>(os2.constData() + offset);
  };
  const qreal scale = face.pixelSize() / unitsPerEm;
  return static_cast<int>(std::ceil(unitsAt(kOs2WinAscent) * scale)) +
         static_cast<int>(std::ceil(unitsAt(kOs2WinDescent) * scale));
}

// The family the font database is asked for: the bundled face for the names
// the layouts use, by its own name. A name the database does not hold would
// first have the system asked for a sorted list of fallback faces (a few
// million instructions for each name and style at start-up) before the
// substitute below is tried; the face found is the same.
QString FaceOf(const QString& layoutFamily) {
  for (const QString& name : {kArial, kMsSansSerif}) {
    if (layoutFamily == name) return kBundledFamily;
  }
  return layoutFamily;
}

// FreeType's TrueType hinting as the classic interpreter (version 35) runs
// it: the faces' own instructions also set each glyph's advance at a pixel
// size, as Windows draws Arial, whose advances at each size the bundled
// faces' instructions reproduce (their header says instructions may alter
// advances). The default interpreter (version 40) leaves advances at their
// unhinted width rounded, up to 3 % wider: the menu's welcome text, whose
// lines were broken by hand to fill its box, measured 485, 487 and 472 pixels
// on the three longest lines against the 471 pixels inside the box (473 less
// a 1-pixel margin on each side), and 471, 470 and 461 with the faces' own
// advances. FreeType reads the setting once, when Qt starts its library on
// the first font the program loads: this runs before that. A setting of the
// user's is kept, with this one after it.
void UseFacesOwnAdvances() {
  constexpr char kVariable[] = "FREETYPE_PROPERTIES";
  constexpr char kClassicInterpreter[] = "truetype:interpreter-version=35";
  QByteArray properties = qgetenv(kVariable);
  if (properties.contains(kClassicInterpreter)) return;
  if (!properties.isEmpty()) properties += ' ';
  qputenv(kVariable, properties + kClassicInterpreter);
}

}  // namespace

void InstallDesignFonts() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  UseFacesOwnAdvances();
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
  QFont font(FaceOf(family));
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

int DesignLineHeight(const QFont& font) {
  // Read from the face once per font: labels ask at every text change.
  static QHash<QString, int> heights;
  const QString key = font.key();
  const auto known = heights.constFind(key);
  if (known != heights.constEnd()) return *known;
  const int height = MeasuredLineHeight(font);
  heights.insert(key, height);
  return height;
}

}  // namespace ui
