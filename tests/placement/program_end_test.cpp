// The placement written when the program ends: the real windows, started as
// the program starts them and ended through the menu's Exit and the event
// loop. Run offscreen (one 800 x 800 screen, windows framed by 2 pixels).
#include <QtTest>

#include "app/startup.h"
#include "browse/archive_windows.h"
#include "browse/form_ricerca.h"
#include "placement_test_support.h"
#include "shell/application.h"
#include "shell/form_menu.h"
#include "ui/entry_label.h"

using placement_test::ConfigFolder;
using placement_test::MessageRecorder;

class ProgramEndTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { shell::PrepareApplication(); }

  // An archive window and its search dialog still open at Exit are written
  // as open ("Visible" "1"), the window's section before its dialog's; a
  // window closed before Exit keeps what its close wrote.
  void exitWritesOpenWindowsAsVisibleWindowBeforeDialog() {
    ConfigFolder config;
    MessageRecorder messages;
    int exitCode = -1;
    {
      const shell::WindowSet windows(app::StartupWindows());
      QTimer::singleShot(0, this, [&] {
        QTest::mouseClick(FormMenu->LabReviews, Qt::LeftButton);
        QTest::mouseClick(FormMenu->LabDemos, Qt::LeftButton);
        QVERIFY(FormReviews->isVisible() && FormDemo->isVisible());
        FormReviews->move(40, 30);  // off the menu, as a user drags it
        QTest::mouseClick(FormReviews->LabSearch, Qt::LeftButton);
        QVERIFY(FormReviews->SearchDialog != nullptr && FormReviews->SearchDialog->isVisible());
        QTest::mouseClick(FormDemo->LabClose, Qt::LeftButton);
        QVERIFY(!FormDemo->isVisible());
        QTest::mouseClick(FormMenu->LabExit, Qt::LeftButton);
      });
      QTimer watchdog;
      watchdog.setSingleShot(true);
      connect(&watchdog, &QTimer::timeout, this, [] { QCoreApplication::exit(2); });
      watchdog.start(5000);
      exitCode = shell::RunEventLoop(windows);
      // Nothing is written before the windows are destroyed.
      QCOMPARE(config.StoredValue("FormReviews", "Visible"), QStringLiteral("<missing>"));
    }
    QCOMPARE(exitCode, 0);
    QCOMPARE(messages.TakeErrorReports(), QStringList());

    const QString text = config.StoreText();
    QCOMPARE(config.StoredValue("FormDemo", "Visible"), QStringLiteral("0"));
    QCOMPARE(config.StoredValue("FormReviews", "Visible"), QStringLiteral("1"));
    QCOMPARE(config.StoredValue("FormReviews", "NormPos"), QStringLiteral("40,30,676,483"));
    QCOMPARE(config.StoredValue("SearchReview", "Visible"), QStringLiteral("1"));
    QVERIFY2(text.indexOf(QLatin1String("[FormReviews]")) <
                 text.indexOf(QLatin1String("[SearchReview]")),
             qPrintable(text));
  }
};

QTEST_MAIN(ProgramEndTest)
#include "program_end_test.moc"
