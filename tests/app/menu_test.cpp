// The main menu: its layout and texts, the hover rule of the side-bar
// entries, and the entries that show the archive windows, by click and by key.
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

#include "app/startup.h"
#include "browse/archive_windows.h"
#include "message_recorder.h"
#include "shell/about_box.h"
#include "shell/application.h"
#include "shell/form_menu.h"
#include "shell/pictures.h"
#include "shell/texts.h"
#include "ui/auto_size_label.h"
#include "ui/entry_label.h"
#include "ui/fonts.h"
#include "ui/picture_box.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

}  // namespace

class MenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    shell::PrepareApplication();
    windows_ = std::make_unique<shell::WindowSet>(app::StartupWindows());
    FormMenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMenu));
  }
  void cleanupTestCase() { windows_.reset(); }

  void window() {
    QCOMPARE(FormMenu->windowTitle(), QStringLiteral("Quorvel DISC"));
    QCOMPARE(FormMenu->size(), QSize(632, 449));
    QCOMPARE(FormMenu->minimumSize(), FormMenu->maximumSize());
    QVERIFY(!(FormMenu->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(FormMenu->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Centred on the screen.
    const QRect screen = FormMenu->screen()->availableGeometry();
    QVERIFY(std::abs(FormMenu->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(std::abs(FormMenu->frameGeometry().center().y() - screen.center().y()) <= 1);
  }

  void backgroundPicture() {
    // The stored picture has 16 colours at most.
    const QImage stored = shell::BackgroundPicture();
    QVERIFY(stored.colorCount() > 0 && stored.colorCount() <= 16);
    const QImage picture = FormMenu->Image1->picture().toImage();
    QCOMPARE(picture.size(), QSize(632, 449));
    QCOMPARE(FormMenu->Image1->geometry(), QRect(0, 0, 632, 449));
    // The side bar is black from x 0 to 79 and y 56 to 394; the content
    // area is white from x 96 and y 33 to the right and bottom edges.
    for (const QPoint p : {QPoint(0, 56), QPoint(79, 56), QPoint(0, 394), QPoint(79, 394)}) {
      QCOMPARE(picture.pixelColor(p), QColor(Qt::black));
    }
    for (const QPoint p : {QPoint(96, 33), QPoint(631, 33), QPoint(96, 448), QPoint(631, 448)}) {
      QCOMPARE(picture.pixelColor(p), QColor(Qt::white));
    }
    QCOMPARE(picture.pixelColor(40, 55), kRed);                // the frame above the side bar
    QCOMPARE(picture.pixelColor(300, 5), kRed);                // the top band
    QCOMPARE(picture.pixelColor(300, 20), QColor(Qt::black));  // the stripe under it
  }

  // Side-bar entries: their texts, top to bottom, centred in the side bar.
  void sideBarEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("textId");
    QTest::newRow("LabReviews") << "LabReviews" << 72 << 2002;
    QTest::newRow("LabDemos") << "LabDemos" << 128 << 2003;
    QTest::newRow("LabPatches") << "LabPatches" << 184 << 2004;
    QTest::newRow("LabCompany") << "LabCompany" << 240 << 2005;
    QTest::newRow("LabAbout") << "LabAbout" << 328 << 2006;
    QTest::newRow("LabExit") << "LabExit" << 360 << 2007;
  }
  void sideBarEntries() {
    QFETCH(QString, entry);
    QFETCH(int, top);
    QFETCH(int, textId);
    const ui::EntryLabel* label = Entry(entry);
    QCOMPARE(label->text(), shell::LoadText(textId));
    QCOMPARE(label->y(), top);
    QCOMPARE(label->x(), (80 - label->width()) / 2);
    QVERIFY(label->width() > 0 && label->height() >= 17);
  }

  // Sized to their design texts, the menu's texts take the heights the layout
  // gives them: one line of Arial 15 px is 18 pixels high (the face's Windows
  // ascent and descent, each rounded up), two lines 36. (Widths are a matter
  // of the glyphs' advances, not of the line height.)
  void autoSizedTextsHaveTheLayoutsSizes_data() {
    QTest::addColumn<bool>("entry");  // a side-bar entry, or a plain label
    QTest::addColumn<QString>("designText");
    QTest::addColumn<QSize>("designSize");
    QTest::newRow("LabelMainMenu") << false << "Main Menu" << QSize(78, 18);
    QTest::newRow("LabAbout") << true << "About" << QSize(41, 18);
    QTest::newRow("LabExit") << true << "Exit" << QSize(27, 18);
    QTest::newRow("LabReviews") << true << "Reviews Database" << QSize(66, 36);
    QTest::newRow("LabDemos") << true << "Demos Database" << QSize(66, 36);
    QTest::newRow("LabPatches") << true << "Patches Database" << QSize(66, 36);
    QTest::newRow("LabCompany") << true << "Company Database" << QSize(66, 36);
  }
  void autoSizedTextsHaveTheLayoutsSizes() {
    QFETCH(bool, entry);
    QFETCH(QString, designText);
    QFETCH(QSize, designSize);
    QWidget window;
    QWidget* text = nullptr;
    if (entry) {
      auto* label = new ui::EntryLabel(designText, QRect(QPoint(8, 72), designSize), &window);
      label->SetTextAutoSized(designText);
      text = label;
    } else {
      text = ui::MakeAutoSizedLabel(&window, designText, QPoint(441, 2),
                                    ui::DesignFont(ui::kArial, 15, ui::FontStyle::Bold));
    }
    QCOMPARE(text->height(), designSize.height());
  }

  void titleHeadingAndWelcomeText() {
    QCOMPARE(FormMenu->Label1->text(), QStringLiteral("Quorvel CD Database"));
    QCOMPARE(FormMenu->Label1->pos(), QPoint(128, 72));
    QVERIFY(FormMenu->Label1->font().bold() && FormMenu->Label1->font().italic());
    QCOMPARE(FormMenu->Label1->font().pixelSize(), 23);

    QCOMPARE(FormMenu->LabelMainMenu->text(), QStringLiteral("Menu Principale"));
    QCOMPARE(FormMenu->LabelMainMenu->pos(), QPoint(441, 2));
    QCOMPARE(FormMenu->LabelMainMenu->font().pixelSize(), 15);

    const QTextEdit* text = FormMenu->RichEdit1;
    QCOMPARE(text->geometry(), QRect(127, 124, 473, 253));
    QVERIFY(!text->isEnabled());
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->font().pixelSize(), 17);
    QCOMPARE(text->toPlainText().split(QLatin1Char('\n')),
             (QStringList{
                 "Benvenuti nel database di Quorvel!",
                 "È qui che troverete tutte le informazioni possibili sulla vostra ",
                 "rivista preferita:",
                 "l'indice completo delle Recensioni, che include tutte le recensioni ",
                 "apparse su Quorvel;",
                 "l'archivio dei Demo, con tutti i demo inclusi nei CD; ",
                 "l'archivio delle patch, che vi aiuterà a trovare tutte le patch da noi ",
                 "pubblicate, nel caso vi trovaste a che fare con un gioco non più ",
                 "tanto nuovo; ",
                 "infine, l'archivio delle software house, che vi rivelerà ciò che ",
                 "volete sapere delle compagnie che realizzano e pubblicano i ",
                 "giochi per PC.",
             }));
    // Disabled, yet drawn in the window-text colour, not greyed.
    QCOMPARE(text->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
  }

  // Each paragraph of the welcome text was broken by hand to fill one line of
  // the box: at the box's size and the font's size, each stays one line
  // inside the margins, and all twelve fit in the box's height.
  void welcomeTextFitsItsBox() {
    const QTextEdit* text = FormMenu->RichEdit1;
    const QTextDocument* document = text->document();
    const qreal inside = text->viewport()->width() - 2 * document->documentMargin();
    QCOMPARE(inside, 471.0);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      const QTextLayout* layout = block.layout();
      const QString what = QStringLiteral("'%1': %2 lines, the first %3 px wide")
                               .arg(block.text())
                               .arg(layout->lineCount())
                               .arg(layout->lineAt(0).naturalTextWidth());
      QVERIFY2(layout->lineCount() == 1, qPrintable(what));
      QVERIFY2(layout->lineAt(0).naturalTextWidth() <= inside, qPrintable(what));
    }
    QCOMPARE(document->blockCount(), 12);
    QVERIFY(document->size().height() <= text->viewport()->height());
  }

  // The entry under the mouse is red and all others white; the title, the
  // heading and the welcome text leave the colours as they are; the
  // background picture turns them all white.
  void hoverRule() {
    MoveTo(CentreOf(FormMenu->LabReviews));
    QCOMPARE(Colours(), (QList<QColor>{kRed, kWhite, kWhite, kWhite, kWhite, kWhite}));
    MoveTo(CentreOf(FormMenu->LabDemos));
    QCOMPARE(Colours(), (QList<QColor>{kWhite, kRed, kWhite, kWhite, kWhite, kWhite}));
    for (const QWidget* keeps : std::initializer_list<const QWidget*>{
             FormMenu->Label1, FormMenu->LabelMainMenu, FormMenu->RichEdit1}) {
      MoveTo(CentreOf(keeps));
      QCOMPARE(Colours(), (QList<QColor>{kWhite, kRed, kWhite, kWhite, kWhite, kWhite}));
    }
    MoveTo(CentreOf(FormMenu->LabExit));
    QCOMPARE(Colours(), (QList<QColor>{kWhite, kWhite, kWhite, kWhite, kWhite, kRed}));
    MoveTo(QPoint(300, 420));  // the white area below the welcome text
    QCOMPARE(Colours(), (QList<QColor>(6, kWhite)));
    MoveTo(QPoint(40, 300));  // the side bar between two entries
    QCOMPARE(Colours(), (QList<QColor>(6, kWhite)));
  }

  // The entry is drawn in its colour: white text, red under the mouse.
  void hoverColourIsPainted() {
    MoveTo(CentreOf(FormMenu->LabAbout));
    QVERIFY(Holds(FormMenu->LabAbout->grab().toImage(), kRed));
    QVERIFY(!Holds(FormMenu->LabExit->grab().toImage(), kRed));
    QVERIFY(Holds(FormMenu->LabExit->grab().toImage(), kWhite));
  }

  // An archive entry shows its window beside the menu and brings it to the
  // front, restores it when minimised, and never makes a second one.
  void archiveEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("reviews") << "LabReviews"
                             << "FormReviews";
    QTest::newRow("demos") << "LabDemos"
                           << "FormDemo";
    QTest::newRow("patches") << "LabPatches"
                             << "FormPatches";
    QTest::newRow("software houses") << "LabCompany"
                                     << "FormCompany";
  }
  void archiveEntries() {
    QFETCH(QString, entry);
    QFETCH(QString, window);
    MessageRecorder boxes;
    QWidget* archive = ArchiveWindow(window);
    const int topLevels = static_cast<int>(QApplication::topLevelWidgets().size());
    QVERIFY(!archive->isVisible());

    QTest::mouseClick(Entry(entry), Qt::LeftButton);
    QVERIFY(archive->isVisible());
    QVERIFY(FormMenu->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), archive);

    archive->showMinimized();
    QVERIFY(archive->isMinimized());
    QTest::mouseClick(Entry(entry), Qt::LeftButton);
    QVERIFY(!archive->isMinimized());
    QVERIFY(archive->isVisible());
    QCOMPARE(static_cast<int>(QApplication::topLevelWidgets().size()), topLevels);
    QVERIFY(boxes.shown.isEmpty());
    archive->hide();
  }

  // Each entry's key does what a click does, from the keyboard alone. The
  // entries stay out of the focus chain and draw nothing for their keys.
  void entryKeys_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("opens");  // the window shown; empty: the menu closes
    QTest::newRow("Alt+R") << "LabReviews" << QKeySequence(Qt::ALT | Qt::Key_R) << "FormReviews";
    QTest::newRow("Alt+D") << "LabDemos" << QKeySequence(Qt::ALT | Qt::Key_D) << "FormDemo";
    QTest::newRow("Alt+P") << "LabPatches" << QKeySequence(Qt::ALT | Qt::Key_P) << "FormPatches";
    QTest::newRow("Alt+S") << "LabCompany" << QKeySequence(Qt::ALT | Qt::Key_S) << "FormCompany";
    QTest::newRow("Alt+I") << "LabAbout" << QKeySequence(Qt::ALT | Qt::Key_I) << "AboutBox";
    QTest::newRow("Alt+U") << "LabExit" << QKeySequence(Qt::ALT | Qt::Key_U) << "";
  }
  void entryKeys() {
    QFETCH(QString, entry);
    QFETCH(QKeySequence, key);
    QFETCH(QString, opens);
    MessageRecorder boxes;
    FormMenu->show();
    FormMenu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FormMenu));
    QCOMPARE(Entry(entry)->shortcut(), key);
    QList<QImage> entries;
    for (ui::EntryLabel* e : Entries()) {
      QCOMPARE(e->focusPolicy(), Qt::NoFocus);
      entries << e->grab().toImage();
    }

    // The modal About box runs a loop of its own: it is closed from inside.
    bool aboutShown = false;
    if (opens == "AboutBox") {
      QTimer::singleShot(0, [&] {
        aboutShown = AboutBox->isVisible() && QApplication::activeModalWidget() == AboutBox;
        AboutBox->reject();
      });
    }
    QTest::keyClick(FormMenu, key[0].key(), key[0].keyboardModifiers());

    if (opens.isEmpty()) {
      QVERIFY(!FormMenu->isVisible());
    } else if (opens == "AboutBox") {
      QVERIFY(aboutShown);
    } else {
      QWidget* archive = ArchiveWindow(opens);
      QVERIFY(archive->isVisible());
      QTRY_COMPARE(QApplication::activeWindow(), archive);
      archive->hide();
    }
    QList<QImage> after;
    for (ui::EntryLabel* e : Entries()) after << e->grab().toImage();
    QVERIFY(after == entries);
    QVERIFY(boxes.shown.isEmpty());
    FormMenu->show();
  }

 private:
  static QList<ui::EntryLabel*> Entries() {
    return {FormMenu->LabReviews, FormMenu->LabDemos, FormMenu->LabPatches,
            FormMenu->LabCompany, FormMenu->LabAbout, FormMenu->LabExit};
  }

  static ui::EntryLabel* Entry(const QString& name) {
    return FormMenu->findChild<ui::EntryLabel*>(name);
  }

  static QWidget* ArchiveWindow(const QString& name) {
    const QHash<QString, QWidget*> byName = {{"FormReviews", FormReviews},
                                             {"FormDemo", FormDemo},
                                             {"FormPatches", FormPatches},
                                             {"FormCompany", FormCompany}};
    return byName.value(name);
  }

  // Top to bottom: reviews, demos, patches, software houses, About, Exit.
  static QList<QColor> Colours() {
    QList<QColor> colours;
    for (const ui::EntryLabel* e : {FormMenu->LabReviews, FormMenu->LabDemos, FormMenu->LabPatches,
                                    FormMenu->LabCompany, FormMenu->LabAbout, FormMenu->LabExit}) {
      colours << e->textColor();
    }
    return colours;
  }

  static QPoint CentreOf(const QWidget* w) { return w->geometry().center(); }

  // A real mouse move through the window, as the window system delivers it.
  static void MoveTo(const QPoint& inMenu) {
    QTest::mouseMove(FormMenu->windowHandle(), inMenu);
    QCoreApplication::processEvents();
  }

  static bool Holds(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == colour) return true;
      }
    }
    return false;
  }

  std::unique_ptr<shell::WindowSet> windows_;
};

QTEST_MAIN(MenuTest)
#include "menu_test.moc"
