// The program's XPM reader against Qt's own: the same indexed image, colour
// table included, for the program's pictures and for small pictures in and
// out of the form the fast path reads.
#include <QTest>

#include "pictures/about_logo.xpm"
#include "pictures/background.xpm"
#include "pictures/icon.xpm"
#include "ui/xpm_image.h"

namespace {

// Runs each picture through QImage's XPM constructor and the program's readers and compares the
// results. Every row also says whether ReadOwnFormXpm should take the picture; where it should
// not, ReadXpm must still match Qt. The small arrays below each vary the form in one respect.
const char* const kWithTransparent[] = {
    "3 2 3 1", "  c None", ". c #FF0000", "X c #00FF80", " .X", "X. ",
};
// The header's last 2 is the characters per pixel, so "aabb" is one row of two pixels.
const char* const kTwoCharsPerPixel[] = {
    "2 1 2 2",
    "aa c #000000",
    "bb c #FFFFFF",
    "aabb",
};
const char* const kColourName[] = {
    "2 1 2 1",
    "a c red",
    "b c #FFFFFF",
    "ab",
};
// The trailing 0 0 in the header is the hot spot.
const char* const kWithHotSpot[] = {
    "2 1 2 1 0 0",
    "a c #000000",
    "b c #FFFFFF",
    "ab",
};

}  // namespace

// Lets QVariant, and so a QTest column, hold this pointer type.
Q_DECLARE_METATYPE(const char* const*)

class XpmImageTest : public QObject {
  Q_OBJECT

 private slots:
  void sameImageAsQt_data() {
    QTest::addColumn<const char* const*>("xpm");
    QTest::addColumn<bool>("ownForm");
    QTest::newRow("background") << static_cast<const char* const*>(background_xpm) << true;
    QTest::newRow("about logo, transparent")
        << static_cast<const char* const*>(about_logo_xpm) << true;
    QTest::newRow("icon") << static_cast<const char* const*>(icon_xpm) << true;
    QTest::newRow("None and colours") << static_cast<const char* const*>(kWithTransparent) << true;
    QTest::newRow("two characters per pixel")
        << static_cast<const char* const*>(kTwoCharsPerPixel) << false;
    QTest::newRow("colour name") << static_cast<const char* const*>(kColourName) << false;
    QTest::newRow("hot spot") << static_cast<const char* const*>(kWithHotSpot) << false;
  }

  void sameImageAsQt() {
    QFETCH(const char* const*, xpm);
    QFETCH(bool, ownForm);
    const QImage expected(xpm);
    // Without this, two null images could pass as equal.
    QVERIFY(!expected.isNull());
    // A null image is how ReadOwnFormXpm declines a picture.
    QCOMPARE(ui::ReadOwnFormXpm(xpm).isNull(), !ownForm);
    const QImage image = ui::ReadXpm(xpm);
    QCOMPARE(image.format(), expected.format());
    // Comparing the tables directly also pins entry order and unused entries.
    QCOMPARE(image.colorTable(), expected.colorTable());
    QCOMPARE(image, expected);
  }
};

QTEST_MAIN(XpmImageTest)
#include "xpm_image_test.moc"
