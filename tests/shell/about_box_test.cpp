// The About box: modal; Enter closes it from any control, the close box and
// Alt+F4 close it, Escape does nothing; its caption bar; where it reopens.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "shell/about_box.h"
#include "shell/application.h"
#include "shell/archive_location.h"
#include "ui/gradient_caption.h"
#include "ui/system_colors.h"

namespace {

// The starting result of -1 is neither Accepted (1) nor Rejected (0), so it cannot pass for a real
// answer.
struct ModalRun {
  int result = -1;
  bool wasModal = false;
  bool timedOut = false;
};

// Shows the box modally and runs `whileOpen` inside its loop. A watchdog
// closes a box that stays open, so a failing test cannot hang.
ModalRun RunModal(TAboutBox& box, const std::function<void()>& whileOpen) {
  ModalRun run;
  QTimer::singleShot(0, &box, [&] {
    // Noted before whileOpen runs, since that usually closes the box.
    run.wasModal = QApplication::activeModalWidget() == &box;
    whileOpen();
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &box, [&] {
    run.timedOut = true;
    // Gives the same result as the close box does, so callers need timedOut to tell the two apart.
    box.done(QDialog::Rejected);
  });
  watchdog.start(3000);
  run.result = box.ShowModal();
  return run;
}

}  // namespace

class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { shell::PrepareApplication(); }

  void layout() {
    TAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.RxGradientCaption1->caption(), QStringLiteral("About"));
    // The size is taken from the button's parent, not from the box itself.
    QCOMPARE(box.OKButton->parentWidget()->size(), TAboutBox::kClientSize);
    QCOMPARE(box.Panel1->geometry(), QRect(10, 10, 346, 198));
    QCOMPARE(box.ProgramIcon->geometry(), QRect(10, 10, 147, 28));
    QVERIFY(!box.ProgramIcon->pixmap().isNull());
    QCOMPARE(box.ProductName->text(), QStringLiteral("Quorvel CD Database"));
    QCOMPARE(box.ProductName->pos(), QPoint(108, 44));
    QCOMPARE(box.Version->text(), QStringLiteral("Version 1.0"));
    QCOMPARE(box.Version->pos(), QPoint(108, 73));
    QCOMPARE(box.Label2->geometry(), QRect(21, 168, 303, 13));
    // The text must fit the label's 303 pixels in the font actually in use, or it would be cut
    // off.
    QVERIFY(QFontMetrics(box.Label2->font()).horizontalAdvance(box.Label2->text()) <= 303);
    QCOMPARE(box.OKButton->geometry(), QRect(137, 222, 92, 30));
    QVERIFY(box.OKButton->isDefault());
    // Building the box must not show it.
    QVERIFY(!box.isVisible());
  }

  // Enter presses OK whichever control has the focus.
  // The folder the archives are read from, on the free line above the
  // credit: a short one as it is, a long one cut in the middle to the
  // line's width, whole in the tooltip; the other texts stay where they are.
  void showsTheArchivesFolder() {
    // A folder as the system writes one: from its root, with its separators.
#if defined(_WIN32)
    const QString root = QStringLiteral("C:/");
#else
    const QString root = QStringLiteral("/");
#endif
    const QString shortFolder = root + QStringLiteral("media/utente/QRV55/DATABASE");
    const QString longFolder =
        root + QStringLiteral("media/utente/QRV55/") + QString(20, QLatin1Char('x')) +
        QStringLiteral("/una cartella dal nome molto lungo/e poi ancora un'altra/DATABASE");
    for (const QString& folder : {shortFolder, longFolder}) {
      shell::UseArchiveFolder(std::filesystem::path(QFile::encodeName(folder).toStdString()));
      TAboutBox box;
      const QString full = QStringLiteral("Archivi: ") + QDir::toNativeSeparators(folder);
      QCOMPARE(box.LabelArchives->toolTip(), full);
      QCOMPARE(box.LabelArchives->geometry(), QRect(21, 148, 303, 13));
      const QString shown = box.LabelArchives->text();
      QVERIFY(box.LabelArchives->fontMetrics().horizontalAdvance(shown) <= 303);
      if (folder == shortFolder) {
        QCOMPARE(shown, full);
      } else {
        QVERIFY(shown.startsWith(QStringLiteral("Archivi: ") +
                                 QDir::toNativeSeparators(root + QStringLiteral("media/"))) &&
                shown.endsWith(QDir::toNativeSeparators(QStringLiteral("/DATABASE"))) &&
                shown.contains(QChar(0x2026)));
      }
      QVERIFY(box.LabelArchives->geometry().bottom() < box.Label2->geometry().top());
      QVERIFY(box.LabelArchives->geometry().top() > box.Version->geometry().bottom());
    }
    shell::UseArchiveFolder(std::nullopt);
  }

  // Enter presses OK whichever control has the focus.
  void enterClosesFromAnyControl_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("OK button") << "OKButton";
    QTest::newRow("panel") << "Panel1";
    QTest::newRow("product name") << "ProductName";
    QTest::newRow("caption bar") << "RxGradientCaption1";
  }
  void enterClosesFromAnyControl() {
    QFETCH(QString, target);
    TAboutBox box;
    QWidget* control = Control(box, target);
    // The key is sent straight to the control, so panel, label and caption bar are tried even if
    // the focus is elsewhere.
    const ModalRun run = RunModal(box, [&] { QTest::keyClick(control, Qt::Key_Return); });
    QVERIFY(run.wasModal);
    QVERIFY(!run.timedOut);
    QCOMPARE(run.result, int(QDialog::Accepted));
    QVERIFY(!box.isVisible());
  }

  void escapeDoesNothing() {
    TAboutBox box;
    bool openAfterEscape = false;
    const ModalRun run = RunModal(box, [&] {
      QTest::keyClick(box.OKButton, Qt::Key_Escape);
      QTest::keyClick(box.Panel1, Qt::Key_Escape);
      // Lets a close that Escape might have queued take effect before visibility is read.
      QCoreApplication::processEvents();
      openAfterEscape = box.isVisible();
      // The loop still has to end, and OK ends it. Accepted afterwards shows that the click closed
      // the box and not Escape.
      QTest::mouseClick(box.OKButton, Qt::LeftButton);
    });
    QVERIFY(openAfterEscape);
    QVERIFY(!run.timedOut);
    QCOMPARE(run.result, int(QDialog::Accepted));
  }

  // The close box and Alt+F4 close the box with Cancel; it can be shown again.
  void closeBoxAndAltF4() {
    TAboutBox box;
    // Both runs use the same box, so the second also shows that a box closed with Cancel can open
    // again.
    ModalRun run = RunModal(box, [&] {
      const QPoint closeBox = box.RxGradientCaption1->closeBoxRect().center();
      QTest::mouseClick(box.RxGradientCaption1, Qt::LeftButton, {}, closeBox);
    });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.result, int(QDialog::Rejected));
    run = RunModal(box, [&] { QTest::keyClick(box.OKButton, Qt::Key_F4, Qt::AltModifier); });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.result, int(QDialog::Rejected));
    QVERIFY(!box.isVisible());
  }

  // Centred at its first show; later where it was when last closed.
  void reopensWhereItWasClosed() {
    TAboutBox box;
    QPoint firstCentre;
    RunModal(box, [&] {
      firstCentre = box.frameGeometry().center();
      // Moved while open, then closed. The next show must centre at the first centre plus (-57,
      // 33), not in the middle of the screen.
      box.move(box.pos() + QPoint(-57, 33));
      box.accept();
    });
    const QRect screen = box.screen()->availableGeometry();
    // One pixel of tolerance, because the centre of an even width or height falls between two
    // pixels and is rounded.
    QVERIFY(std::abs(firstCentre.x() - screen.center().x()) <= 1);
    QVERIFY(std::abs(firstCentre.y() - screen.center().y()) <= 1);
    QPoint secondCentre;
    RunModal(box, [&] {
      secondCentre = box.frameGeometry().center();
      box.accept();
    });
    QCOMPARE(secondCentre, firstCentre + QPoint(-57, 33));
  }

  // Active: 64 bands from the window-text colour to the active-caption
  // colour; inactive: flat in the inactive-caption colour.
  void captionBar() {
    // Bands count from 0 to 63: the first is exactly the start colour, the last exactly the end
    // colour.
    QCOMPARE(ui::GradientCaption::BandColor(Qt::black, ui::system_colors::kActiveCaption, 0),
             QColor(Qt::black));
    QCOMPARE(ui::GradientCaption::BandColor(Qt::black, ui::system_colors::kActiveCaption, 63),
             ui::system_colors::kActiveCaption);
    TAboutBox box;
    QImage active, inactive;
    RunModal(box, [&] {
      // Activation arrives through the event loop, so the test waits for it; a picture taken too
      // early would show the inactive colours.
      QTRY_VERIFY(box.isActiveWindow());
      active = box.RxGradientCaption1->grab().toImage();
      box.accept();
    });
    inactive = box.RxGradientCaption1->grab().toImage();  // hidden: not active
    QVERIFY(!active.isNull());
    const int w = active.width();
    const int bottom = active.height() - 1;
    const QColor windowText = box.palette().color(QPalette::WindowText);
    QCOMPARE(active.pixelColor(0, bottom), windowText);
    QCOMPARE(active.pixelColor(w - 1, 0), ui::system_colors::kActiveCaption);
    const QColor middle = active.pixelColor(w / 2, bottom);
    // A flat bar would match one of the two end colours here, so the middle has to differ from
    // both.
    QVERIFY(middle != windowText && middle != ui::system_colors::kActiveCaption);
    QCOMPARE(inactive.pixelColor(0, bottom), ui::system_colors::kInactiveCaption);
    QCOMPARE(inactive.pixelColor(w / 2, bottom), ui::system_colors::kInactiveCaption);
  }

 private:
  // Turns the control name of a table row into the widget of this box; a name not listed gives a
  // null pointer, so a new row needs an entry here.
  static QWidget* Control(TAboutBox& box, const QString& name) {
    const QHash<QString, QWidget*> byName = {{"OKButton", box.OKButton},
                                             {"Panel1", box.Panel1},
                                             {"ProductName", box.ProductName},
                                             {"RxGradientCaption1", box.RxGradientCaption1}};
    return byName.value(name);
  }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
