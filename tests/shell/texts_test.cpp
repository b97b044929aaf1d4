// Interface texts: the string table, side-bar sizing and centring, the
// platform label's word wrap, the right-alignment of the search label, and
// Windows-1252 text at the widget boundary.
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "shell/application.h"
#include "shell/side_bar_caption.h"
#include "shell/texts.h"
#include "ui/cp1252_text.h"
#include "ui/entry_label.h"
#include "ui/fonts.h"
#include "ui/label_alignment.h"
#include "ui/word_wrap.h"

// Checks the interface texts from the string table to their place on a widget: lookup by id,
// wrapping, measuring, centring, and conversion to and from Windows-1252. Expected text widths are
// measured with QFontMetrics at run time, so they follow whatever font the machine supplies, while
// line heights are fixed numbers such as 18 for the entry font. Slots with a _data partner run
// once per row, and the wrapping cases share EntryFont so that text is measured and wrapped in the
// same face.
class TextsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { shell::PrepareApplication(); }

  void lookup_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("first id") << 2001 << "Menu Principale";
    QTest::newRow("side-bar entry") << 2005 << "Database Software House";
    QTest::newRow("the only colon") << 2010 << "Digita una stringa:";
    QTest::newRow("notice") << 2014 << "Nessun altro record trovato";
    QTest::newRow("lower case") << 2027 << "e-mail";
    QTest::newRow("after the gap") << 2031 << "Patch del gioco";
    QTest::newRow("last id") << 2039 << "Ricerca Recensioni";
    // An id without a text gives an empty string, not an error, both for this hole in the range
    // and for the ids outside it below.
    QTest::newRow("the gap 2030") << 2030 << "";
    QTest::newRow("just below") << 2000 << "";
    QTest::newRow("just above") << 2040 << "";
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("negative") << -2001 << "";
    // 67537 has the same low 16 bits as 2001, so a lookup that cut the id to 16 bits would return
    // "Menu Principale" here.
    QTest::newRow("beyond 16 bits") << 2001 + 65536 << "";
  }
  void lookup() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(shell::LoadText(id), text);
  }

  // Every id of the range has its text, except 2030.
  void everyIdOfTheRangeHasItsText() {
    for (int id = 2001; id <= 2039; ++id) {
      QCOMPARE(shell::LoadText(id).isEmpty(), id == 2030);
    }
  }

  void wrap_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits on one line") << "Database Demo" << 200 << QStringList{"Database Demo"};
    QTest::newRow("one word a line")
        << "Database Software House" << 66 << QStringList{"Database", "Software", "House"};
    // The limit is exactly the width of "Ab Cd", so a line that just fills it must still count as
    // fitting; a strict comparison would put each word on its own line.
    QTest::newRow("words fill a line")
        << "Ab Cd Ef Gh" << WidthOf("Ab Cd") << QStringList{"Ab Cd", "Ef Gh"};
    // A word is neither split nor dropped when it exceeds the limit, so the reported width can be
    // larger than the width asked for.
    QTest::newRow("word wider than the width") << "Uscita" << 27 << QStringList{"Uscita"};
    // Blanks at both ends vanish and inner runs shrink to one, so they add nothing to the measured
    // width either.
    QTest::newRow("runs of blanks")
        << "  Menu   Principale " << 500 << QStringList{"Menu Principale"};
    QTest::newRow("line break kept")
        << "Menu\nPrincipale" << 500 << QStringList{"Menu", "Principale"};
  }
  void wrap() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    const QFontMetrics metrics(EntryFont());
    const ui::WrappedText wrapped = ui::WrapWords(text, EntryFont(), width);
    QCOMPARE(wrapped.lines, lines);
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The width is that of the widest line, not the limit passed in: "Database Demo" within 200
    // reports its own advance.
    QCOMPARE(wrapped.width, widest);
    // Lines are stacked without extra spacing: three lines give 54.
    QCOMPARE(wrapped.height, static_cast<int>(lines.size()) * 18);
  }

  // One line is the face's Windows ascent plus descent, each scaled to the
  // pixel size and rounded up (Arial's 1854 and 434 of 2048 units).
  void designLineHeight_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("height");
    // 15 * 1854 / 2048 is 13.6, rounded up to 14, and 15 * 434 / 2048 is 3.2, rounded up to 4.
    // Rounding once, after adding, would give 17 instead of 18.
    QTest::newRow("Arial 15: 14 + 4") << ui::DesignFont(ui::kArial, 15) << 18;
    QTest::newRow("Arial 15 bold") << ui::DesignFont(ui::kArial, 15, ui::FontStyle::Bold) << 18;
    QTest::newRow("Arial 23 bold italic: 21 + 5")
        << ui::DesignFont(ui::kArial, 23, ui::FontStyle::BoldItalic) << 26;
    QTest::newRow("Arial 13: 12 + 3") << ui::DesignFont(ui::kArial, 13) << 15;
    QTest::newRow("MS Sans Serif 11: 10 + 3") << ui::DesignFont(ui::kMsSansSerif, 11) << 13;
  }
  void designLineHeight() {
    QFETCH(QFont, font);
    QFETCH(int, height);
    QCOMPARE(ui::DesignLineHeight(font), height);
  }

  // An empty text measures as one blank, one line high.
  void emptyTextIsOneBlankHigh() {
    const QFontMetrics metrics(EntryFont());
    const ui::WrappedText wrapped = ui::WrapWords(QString(), EntryFont(), 66);
    QCOMPARE(wrapped.width, metrics.horizontalAdvance(QLatin1Char(' ')));
    QCOMPARE(wrapped.height, 18);
  }

  // The expected Left is (80 - width) / 2 in integer division, 80 being the width of the side bar:
  // 66 gives 14 / 2 = 7, and 27 gives 53 / 2 = 26.
  void sideBarLeftTruncatesTowardZero_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    QTest::newRow("66") << 66 << 7;
    QTest::newRow("odd 27") << 27 << 26;
    QTest::newRow("80") << 80 << 0;
    // Rounding down, as a right shift does, would give -1 here and -2 for 83. These two rows tell
    // the roundings apart, since even widths leave no remainder.
    QTest::newRow("81: -0.5 becomes 0") << 81 << 0;
    QTest::newRow("82") << 82 << -1;
    QTest::newRow("83: -1.5 becomes -1") << 83 << -1;
  }
  void sideBarLeftTruncatesTowardZero() {
    QFETCH(int, width);
    QFETCH(int, left);
    QCOMPARE(shell::SideBarLeft(width), left);
  }

  // A side-bar entry takes its text, sizes itself to it and is centred;
  // its Top stays where the layout put it.
  void sideBarCaption_data() {
    // The rectangle is the label's geometry before the call. Its width is the limit for wrapping
    // and its y must survive, while x, width and height are replaced.
    QTest::addColumn<QRect>("design");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("two lines in 66")
        << QRect(8, 72, 66, 36) << 2002 << QStringList{"Database", "Recensioni"};
    QTest::newRow("three lines in 66")
        << QRect(8, 240, 66, 36) << 2005 << QStringList{"Database", "Software", "House"};
    QTest::newRow("narrower than the design")
        << QRect(21, 328, 41, 18) << 2006 << QStringList{"Info"};
    QTest::newRow("one word wider than the design")
        << QRect(28, 360, 27, 18) << 2007 << QStringList{"Uscita"};
    // 2030 has no text, so the entry shrinks to one blank, one line high, and is still centred.
    QTest::newRow("empty text") << QRect(8, 72, 66, 36) << 2030 << QStringList{""};
  }
  void sideBarCaption() {
    QFETCH(QRect, design);
    QFETCH(int, id);
    QFETCH(QStringList, lines);
    QWidget window;
    ui::EntryLabel label(QStringLiteral("Design text"), design, &window);
    shell::SetSideBarCaption(&label, id);
    const QFontMetrics metrics(label.font());
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The loop leaves 0 for an empty line, but an empty text is measured as one blank.
    if (lines == QStringList{""}) widest = metrics.horizontalAdvance(QLatin1Char(' '));
    QCOMPARE(label.text(), shell::LoadText(id));
    QCOMPARE(label.width(), widest);
    QCOMPARE(label.height(), static_cast<int>(lines.size()) * 18);
    QCOMPARE(label.x(), (80 - widest) / 2);
    QCOMPARE(label.y(), design.y());
  }

  // A word wider than the side bar: the entry widens past 80 pixels and gets
  // a negative Left, truncated toward zero.
  void entryWiderThanTheSideBar() {
    QWidget window;
    ui::EntryLabel label(QStringLiteral("Close"), QRect(20, 360, 41, 18), &window);
    const QString word = QStringLiteral("Sovrapprezzatissimamente");
    const int wordWidth = QFontMetrics(label.font()).horizontalAdvance(word);
    // Makes sure the word really overflows in the font at hand: at 81 the Left would still be 0,
    // and the check for a negative x would fail.
    QVERIFY2(wordWidth > 83, qPrintable(QString::number(wordWidth)));
    shell::SetSideBarText(&label, word);
    QCOMPARE(label.width(), wordWidth);
    QVERIFY(label.x() < 0);
    // Negating after the division equals (80 - width) / 2, because integer division truncates
    // toward zero: a width of 85 gives -2 either way.
    QCOMPARE(label.x(), -((wordWidth - 80) / 2));
  }

  // The entry paints each line centred: the text's first column in a
  // one-line entry wider than its text is the same on both sides.
  void entryTextIsCentredInItsLabel() {
    QWidget window;
    window.resize(200, 100);
    ui::EntryLabel label(QStringLiteral("Uscita"), QRect(0, 0, 120, 18), &window);
    // The scan takes every pixel that is not black as part of the text, so it relies on the label
    // being painted on black. Going column by column makes first the leftmost and last the
    // rightmost such column.
    const QImage image = label.grab().toImage();
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) != QColor(Qt::black)) {
          if (first < 0) first = x;
          last = x;
        }
      }
    }
    // Fails both when nothing was painted, which leaves -1, and when the text touches the left
    // edge.
    QVERIFY(first > 0);
    QVERIFY2(
        std::abs(first - (image.width() - 1 - last)) <= 2,
        qPrintable(QStringLiteral("left %1 right %2").arg(first).arg(image.width() - 1 - last)));
  }

  // "Digita una stringa:" ends two pixels before the search box, whatever
  // the width of its text.
  void labelEndsTwoPixelsBeforeTheBox_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("Italian") << shell::LoadText(2010);
    QTest::newRow("short") << "Cerca:";
    QTest::newRow("long") << "Digita una stringa da cercare nell'archivio:";
  }
  void labelEndsTwoPixelsBeforeTheBox() {
    QFETCH(QString, text);
    QWidget window;
    QLineEdit edit(&window);
    edit.setGeometry(204, 422, 188, 25);
    QLabel label(QStringLiteral("Type a string:"), &window);
    label.setFont(ui::DesignFont(ui::kArial, 13));
    label.move(100, 426);
    // The text is set before aligning, since the label's width and position are worked out from
    // it.
    label.setText(text);
    ui::AlignRightBefore(&label, &edit);
    QCOMPARE(label.width(), QFontMetrics(label.font()).horizontalAdvance(text));
    // QRect::right() is the last column inside the label, so adding 1 gives its outer edge: 204 -
    // 2 = 202 here.
    QCOMPARE(label.geometry().right() + 1, edit.x() - 2);
    QCOMPARE(label.y(), 426);
    // The whole text fits: the label does not cut it off.
    QVERIFY(label.sizeHint().width() <= label.width());
  }

  void cp1252ToText() {
    QCOMPARE(ui::FromCp1252("\xC8 qui, aiuter\xE0, pi\xF9"), QStringLiteral("È qui, aiuterà, più"));
    // 80 and 9F map to characters far from their byte values; 81 has no character in Windows-1252
    // and passes through as the control U+0081.
    QCOMPARE(ui::FromCp1252("\x80\x9F\x81"), QStringLiteral("\u20AC\u0178\u0081"));
    // The length is given because a plain C string would end at the zero byte; the zero must come
    // through as a character.
    QCOMPARE(ui::FromCp1252(std::string_view("a\0b", 3)), QString::fromUtf16(u"a\0b", 3));
  }

  void textToCp1252() {
    QCOMPARE(ui::ToCp1252(QStringLiteral("È €")), std::optional<std::string>("\xC8 \x80"));
    // Empty text converts to an empty string, which differs from nullopt, the sign that a text
    // cannot be converted.
    QCOMPARE(ui::ToCp1252(QString()), std::optional<std::string>(""));
    // One character without a Windows-1252 byte rejects the whole text, even though é alone would
    // convert; no substitute is put in.
    QCOMPARE(ui::ToCp1252(QStringLiteral("caf\u00e9 \u65e5")), std::nullopt);
    QCOMPARE(ui::ToCp1252(QString::fromUtf8("\xF0\x9F\x8E\xAE")),
             std::nullopt);  // outside the plane
  }

  // The engine's texts are UTF-8 unless they quote archive bytes.
  void engineText() {
    QCOMPARE(ui::FromEngineText("Cannot open file /tmp/citt\xC3\xA0.dbf"),
             QStringLiteral("Cannot open file /tmp/città.dbf"));
    // The same à is the single byte E0 here and C3 A0 above. E0 before a quote is not valid UTF-8,
    // so the text is read as Windows-1252.
    QCOMPARE(ui::FromEngineText("'citt\xE0' is not a valid date"),
             QStringLiteral("'città' is not a valid date"));
  }

 private:
  static QFont EntryFont() { return ui::DesignFont(ui::kArial, 15, ui::FontStyle::Bold); }
  static int WidthOf(const QString& text) {
    return QFontMetrics(EntryFont()).horizontalAdvance(text);
  }
};

// Supplies the QApplication that the widgets and font metrics need.
QTEST_MAIN(TextsTest)
#include "texts_test.moc"
