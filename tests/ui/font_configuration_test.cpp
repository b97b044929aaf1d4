// The program's font configuration: the system's rules, none of the system's
// font files. Only the bundled faces are offered, every family name finds
// one of them, each draws every character of the code page (there is no
// other face to fall back on), and a match is given the rendering options
// the system's own configuration gives the same request.
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QtTest>
#include <memory>

#include "dbf/cp1252.h"
#include "ui/font_configuration.h"
#include "ui/fonts.h"

namespace {

using FcPatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// fontconfig's best match in `config` for `request`, as Qt asks for a face's
// rendering options: the request substituted by the configuration's rules,
// then matched.
FcPatternPtr Match(FcConfig* config, const char* request) {
  FcPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(request)), FcPatternDestroy);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  return FcPatternPtr(FcFontMatch(config, pattern.get(), &result), FcPatternDestroy);
}

// One property of a match, printed ("<none>" when the match has none).
QByteArray Property(FcPattern* match, const char* object) {
  FcValue value;
  if (FcPatternGet(match, object, 0, &value) != FcResultMatch) return "<none>";
  switch (value.type) {
    case FcTypeBool:
      return value.u.b ? "true" : "false";
    case FcTypeInteger:
      return QByteArray::number(value.u.i);
    case FcTypeDouble:
      return QByteArray::number(value.u.d);
    default:
      return "<other>";
  }
}

// Every printable character of Windows-1252.
QString PrintableCp1252() {
  QString text;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte == 0x7F) continue;
    const char32_t cp = dbf::cp1252::ToCodePoint(static_cast<unsigned char>(byte));
    if (cp >= 0x7F && cp < 0xA0) continue;  // the bytes the code page leaves undefined
    text.append(QChar(static_cast<char16_t>(cp)));
  }
  return text;
}

}  // namespace

class FontConfigurationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::InstallDesignFonts(); }

  void offersOnlyTheBundledFaces() {
    const FcFontSet* system = FcConfigGetFonts(nullptr, FcSetSystem);
    QCOMPARE(system == nullptr ? 0 : system->nfont, 0);
    const FcFontSet* application = FcConfigGetFonts(nullptr, FcSetApplication);
    QVERIFY(application != nullptr);
    QCOMPARE(application->nfont, 3);
    // Qt's own generic names aside, the font database holds the bundled family alone.
    QStringList families = QFontDatabase::families();
    for (const char* generic : {"Serif", "Sans Serif", "Monospace"}) families.removeAll(generic);
    QCOMPARE(families, QStringList{QStringLiteral("Liberation Sans")});
  }

  void everyFamilyFindsABundledFace_data() {
    QTest::addColumn<QString>("family");
    QTest::newRow("layout name") << ui::kArial;
    QTest::newRow("other layout name") << ui::kMsSansSerif;
    QTest::newRow("bundled name") << QStringLiteral("Liberation Sans");
    QTest::newRow("a system family") << QStringLiteral("DejaVu Sans");
    QTest::newRow("generic") << QStringLiteral("monospace");
  }

  void everyFamilyFindsABundledFace() {
    QFETCH(QString, family);
    QFont font(family);
    font.setPixelSize(13);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    const QByteArray request = family.toUtf8() + ":pixelsize=13";
    const FcPatternPtr match = Match(nullptr, request.constData());
    QVERIFY(match != nullptr);
    FcChar8* file = nullptr;
    QCOMPARE(FcPatternGetString(match.get(), FC_FILE, 0, &file), FcResultMatch);
    // The bundled faces lie in memory, under names that are not paths.
    QVERIFY2(file[0] != '/', reinterpret_cast<const char*>(file));
  }

  void bundledFacesDrawTheWholeCodePage() {
    const QString text = PrintableCp1252();
    QCOMPARE(text.size(), 0x5F + 27 + 0x60);
    for (const ui::FontStyle style :
         {ui::FontStyle::Regular, ui::FontStyle::Bold, ui::FontStyle::BoldItalic}) {
      const QFont font = ui::DesignFont(ui::kArial, 13, style);
      const QRawFont face = QRawFont::fromFont(font);
      QVERIFY(face.isValid());
      QCOMPARE(QFontInfo(font).bold(), style != ui::FontStyle::Regular);
      QCOMPARE(QFontInfo(font).italic(), style == ui::FontStyle::BoldItalic);
      for (const QChar ch : text) {
        QVERIFY2(face.supportsCharacter(ch), qPrintable(QStringLiteral("U+%1 in style %2")
                                                            .arg(ch.unicode(), 4, 16, QChar('0'))
                                                            .arg(static_cast<int>(style))));
      }
    }
  }

  void keepsTheSystemsRenderingRules_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("regular, small") << QByteArray("Liberation Sans:pixelsize=11");
    QTest::newRow("regular") << QByteArray("Liberation Sans:pixelsize=13");
    QTest::newRow("bold") << QByteArray("Liberation Sans:bold:pixelsize=15");
    QTest::newRow("bold italic, large") << QByteArray("Liberation Sans:bold:italic:pixelsize=23");
  }

  void keepsTheSystemsRenderingRules() {
    QFETCH(QByteArray, request);
    // The system's configuration, as it is without the program's rule.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> system(FcInitLoadConfigAndFonts(),
                                                                 FcConfigDestroy);
    QVERIFY(system != nullptr);
    const FcPatternPtr ours = Match(nullptr, request.constData());
    const FcPatternPtr theirs = Match(system.get(), request.constData());
    QVERIFY(ours != nullptr);
    QVERIFY(theirs != nullptr);
    for (const char* option : {FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA,
                               FC_LCD_FILTER, FC_EMBEDDED_BITMAP}) {
      QCOMPARE(Property(ours.get(), option) + " " + option,
               Property(theirs.get(), option) + " " + option);
    }
  }
};

// The configuration is loaded before the application object, as the program
// loads it.
int main(int argc, char** argv) {
  ui::LoadFontConfiguration();
  QApplication app(argc, argv);
  FontConfigurationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "font_configuration_test.moc"
