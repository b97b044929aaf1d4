// Captions measured once: the remembered widths are the ones Qt's own label
// and metrics give, for texts whose last glyph overhangs, kerned pairs and
// the fonts the layouts use; a label made or re-texted by the auto-size
// helpers takes the size Qt's label gives itself; a side-bar entry paints
// its design text as it was wrapped within the design width.
#include <QLabel>
#include <QtTest>

#include "ui/auto_size_label.h"
#include "ui/caption_width.h"
#include "ui/entry_label.h"
#include "ui/fonts.h"

namespace {

// Fonts of the layouts, by the names the layouts give them.
QList<QFont> LayoutFonts() {
  return {ui::DesignFont(ui::kArial, 23, ui::FontStyle::BoldItalic), ui::DesignFont(ui::kArial, 20),
          ui::DesignFont(ui::kArial, 15, ui::FontStyle::Bold), ui::DesignFont(ui::kArial, 13),
          ui::DesignFont(ui::kMsSansSerif, 11)};
}

// The width Qt's label gives itself for `text` in `font`.
int QtLabelWidth(const QFont& font, const QString& text) {
  QLabel label(text);
  label.setTextFormat(Qt::PlainText);
  label.setFont(font);
  label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label.adjustSize();
  return label.width();
}

}  // namespace

class CaptionWidthTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::InstallDesignFonts(); }

  void sameAsQt_data() {
    QTest::addColumn<QString>("text");
    // At 20 pixels "Cerca" ends in a glyph that overhangs its advance: the
    // label is a pixel wider than the advance.
    QTest::newRow("overhanging last glyph") << "Cerca";
    QTest::newRow("kerned pairs") << "AV To Ta We Y. LT";
    QTest::newRow("side-bar entry") << "Database Software House";
    QTest::newRow("accented") << QStringLiteral("Città più è");
    QTest::newRow("single character") << "%";
    QTest::newRow("blanks around") << " a  b ";
  }
  void sameAsQt() {
    QFETCH(QString, text);
    for (const QFont& font : LayoutFonts()) {
      // Twice: the second answer is the remembered one.
      for (int round = 0; round < 2; ++round) {
        QCOMPARE(ui::LabelTextWidth(font, text), QtLabelWidth(font, text));
        QCOMPARE(ui::TextAdvance(font, text), QFontMetrics(font).horizontalAdvance(text));
      }
    }
  }

  // The same text in two fonts is measured in each.
  void fontsAreKeptApart() {
    const QString text = QStringLiteral("Ricerca Avanzata");
    const QFont regular = ui::DesignFont(ui::kArial, 20);
    const QFont bold = ui::DesignFont(ui::kArial, 20, ui::FontStyle::Bold);
    QVERIFY(ui::LabelTextWidth(regular, text) < ui::LabelTextWidth(bold, text));
    QVERIFY(ui::TextAdvance(regular, text) < ui::TextAdvance(bold, text));
  }

  void autoSizedLabelsAsQtSizesThem_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("caption") << "Cerca Ancora";
    QTest::newRow("empty") << "";
    QTest::newRow("rich text shown as text") << "<b>Editore</b>";
  }
  void autoSizedLabelsAsQtSizesThem() {
    QFETCH(QString, text);
    QWidget parent;
    const QFont font = ui::DesignFont(ui::kArial, 20);
    const int lineHeight = ui::DesignLineHeight(font);
    QLabel* made = ui::MakeAutoSizedLabel(&parent, text, QPoint(5, 7), font);
    QCOMPARE(made->geometry(), QRect(5, 7, QtLabelWidth(font, text), lineHeight));

    // A label of Qt's defaults (rich text recognised, centred vertically).
    auto* plain = new QLabel(&parent);
    plain->setFont(font);
    plain->move(3, 4);
    ui::SetAutoSizedText(plain, text);
    QLabel reference(text);
    reference.setFont(font);
    reference.adjustSize();
    QCOMPARE(plain->geometry(), QRect(3, 4, reference.width(), lineHeight));
  }

  // An entry that keeps its design text shows it wrapped within its design
  // width, as one whose text is set to the same within the same width.
  void entryPaintsItsDesignTextWrapped() {
    const QString text = QStringLiteral("Reviews Database");
    const QRect design(8, 72, 66, 36);
    QWidget parent;
    parent.resize(100, 200);
    ui::EntryLabel kept(text, design, &parent);
    ui::EntryLabel retexted(QStringLiteral("x"), design, &parent);
    retexted.SetTextAutoSized(text);
    retexted.setGeometry(design);
    const QImage keptPicture = kept.grab().toImage();
    QCOMPARE(keptPicture, retexted.grab().toImage());
    // Two lines: the second line's band is not all black.
    const int lineHeight = ui::DesignLineHeight(kept.font());
    bool secondLineDrawn = false;
    for (int y = lineHeight; y < 2 * lineHeight && !secondLineDrawn; ++y) {
      for (int x = 0; x < keptPicture.width(); ++x) {
        if (keptPicture.pixelColor(x, y) != QColor(Qt::black)) secondLineDrawn = true;
      }
    }
    QVERIFY(secondLineDrawn);
  }
};

QTEST_MAIN(CaptionWidthTest)
#include "caption_width_test.moc"
