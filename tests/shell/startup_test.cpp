// Start-up and shutdown: the windows are made in their fixed order, each
// completely before the next; an error while one is made is reported and
// start-up goes on; closing the main window ends the program and every
// window is destroyed in the reverse order.
#include <QtTest>
#include <stdexcept>

#include "app/startup.h"
#include "browse/archive_windows.h"
#include "dbf/errors.h"
#include "message_recorder.h"
#include "shell/about_box.h"
#include "shell/application.h"
#include "shell/form_menu.h"
#include "ui/entry_label.h"
#include "ui/error_report.h"

namespace {

// What the fake windows below did, in order.
QStringList journal;

// A window whose creation handler fails half-way: the first step is done,
// the error is reported, the rest is skipped and the window still exists.
class HalfMadeWindow : public QWidget {
 public:
  HalfMadeWindow() {
    journal << QStringLiteral("HalfMade created");
    ui::Guarded([this] {
      setWindowTitle(QStringLiteral("first step done"));
      OpenTable();
      setWindowTitle(QStringLiteral("second step done"));
    });
  }

 private:
  static void OpenTable() { throw dbf::EDatabaseError("Cannot open file /nowhere/patches.dbf"); }
};

template <const char* Name>
QWidget* MakeNamed() {
  journal << QString::fromLatin1(Name) + QStringLiteral(" created");
  return new QWidget;
}

constexpr char kFirst[] = "First";
constexpr char kThird[] = "Third";
constexpr char kLast[] = "Last";

constexpr shell::StartupWindow kFakeOrder[] = {
    {"First", &MakeNamed<kFirst>},
    {"Broken",
     []() -> QWidget* {
       journal << QStringLiteral("Broken attempted");
       throw std::runtime_error("Out of resources");
     }},
    {"Third", &MakeNamed<kThird>},
    {"HalfMade", []() -> QWidget* { return new HalfMadeWindow; }},
    {"Silent", []() -> QWidget* { throw dbf::EAbort(); }},
    {"Last", &MakeNamed<kLast>},
};

QStringList NamesOf(const std::vector<QWidget*>& windows) {
  QStringList names;
  for (const QWidget* w : windows) names << w->objectName();
  return names;
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { shell::PrepareApplication(); }
  void init() { journal.clear(); }

  // The program's own windows: six, in the fixed order, all hidden, each
  // reachable by its global reference; all gone again afterwards.
  void programWindowsInStartupOrder() {
    MessageRecorder boxes;
    {
      const shell::WindowSet windows(app::StartupWindows());
      QCOMPARE(NamesOf(windows.InCreationOrder()),
               (QStringList{"FormMenu", "FormCompany", "FormReviews", "FormDemo", "AboutBox",
                            "FormPatches"}));
      QCOMPARE(windows.MainWindow(), FormMenu);
      const std::vector<QWidget*> globals = {FormMenu, FormCompany, FormReviews,
                                             FormDemo, AboutBox,    FormPatches};
      QCOMPARE(windows.InCreationOrder(), globals);
      for (const QWidget* w : globals) QVERIFY(!w->isVisible());
      QVERIFY(boxes.shown.isEmpty());
    }
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             FormMenu, FormCompany, FormReviews, FormDemo, AboutBox, FormPatches}) {
      QCOMPARE(w, nullptr);
    }
  }

  // Each window is made completely before the next; a failure in one is
  // reported once and does not stop the others; destruction runs backwards.
  void creationErrorDoesNotStopTheOthers() {
    MessageRecorder boxes;
    QStringList destroyed;
    {
      const shell::WindowSet windows(kFakeOrder);
      QCOMPARE(journal, (QStringList{"First created", "Broken attempted", "Third created",
                                     "HalfMade created", "Last created"}));
      QCOMPARE(NamesOf(windows.InCreationOrder()),
               (QStringList{"First", "Third", "HalfMade", "Last"}));
      QCOMPARE(windows.MainWindow()->objectName(), QStringLiteral("First"));
      QCOMPARE(windows.InCreationOrder()[2]->windowTitle(), QStringLiteral("first step done"));

      QCOMPARE(boxes.shown.size(), 2);  // the silent abort shows nothing
      QCOMPARE(boxes.shown[0].caption, QStringLiteral("Quorvel DISC"));
      QCOMPARE(boxes.shown[0].kind, ui::MessageKind::Error);
      QCOMPARE(boxes.shown[0].text, QStringLiteral("Out of resources."));
      QCOMPARE(boxes.shown[1].text, QStringLiteral("Cannot open file /nowhere/patches.dbf."));

      for (QWidget* w : windows.InCreationOrder()) {
        connect(w, &QObject::destroyed, this,
                [&destroyed, name = w->objectName()] { destroyed << name; });
      }
    }
    QCOMPARE(destroyed, (QStringList{"Last", "HalfMade", "Third", "First"}));
  }

  // Without its main window the program does not run.
  void noMainWindowNoLoop() {
    MessageRecorder boxes;
    constexpr shell::StartupWindow kMainFails[] = {
        {"Main", []() -> QWidget* { throw std::runtime_error("Broken layout"); }},
        {"Other", &MakeNamed<kLast>},
    };
    const shell::WindowSet windows(kMainFails);
    QCOMPARE(windows.MainWindow(), nullptr);
    QCOMPARE(shell::RunEventLoop(windows), 1);
    QCOMPARE(boxes.shown.size(), 1);
  }

  // Closing the main menu ends the program by every way, with archive
  // windows and the About box still around; minimising it does not.
  void closingTheMenuEndsTheProgram_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit entry") << "exit";
    QTest::newRow("close box") << "close";
    QTest::newRow("Alt+F4") << "altf4";
    QTest::newRow("minimised first, then closed") << "minimise";
  }
  void closingTheMenuEndsTheProgram() {
    QFETCH(QString, how);
    MessageRecorder boxes;
    bool timedOut = false;
    bool stillRunningWhenMinimised = false;
    QStringList destroyed;
    int exitCode = -1;
    {
      const shell::WindowSet windows(app::StartupWindows());
      for (QWidget* w : windows.InCreationOrder()) {
        connect(w, &QObject::destroyed, this,
                [&destroyed, name = w->objectName()] { destroyed << name; });
      }
      QTimer::singleShot(0, this, [&] {
        QVERIFY(FormMenu->isVisible());
        FormMenu->LabReviewsClick();  // an archive window open beside the menu
        FormMenu->LabPatchesClick();
        QVERIFY(FormReviews->isVisible() && FormPatches->isVisible());
        if (how == QLatin1String("exit")) {
          QTest::mouseClick(FormMenu->LabExit, Qt::LeftButton);
        } else if (how == QLatin1String("close")) {
          FormMenu->close();  // what the close box and the system menu do
        } else if (how == QLatin1String("altf4")) {
          QTest::keyClick(FormMenu, Qt::Key_F4, Qt::AltModifier);
        } else {
          FormMenu->showMinimized();
          QTimer::singleShot(50, this, [&] {
            stillRunningWhenMinimised = true;
            FormMenu->close();
          });
        }
      });
      QTimer watchdog;
      watchdog.setSingleShot(true);
      connect(&watchdog, &QTimer::timeout, this, [&] {
        timedOut = true;
        QCoreApplication::exit(2);
      });
      watchdog.start(5000);
      exitCode = shell::RunEventLoop(windows);
      QVERIFY(!timedOut);
      QCOMPARE(exitCode, 0);
      QVERIFY(destroyed.isEmpty());
    }
    QCOMPARE(destroyed, (QStringList{"FormPatches", "AboutBox", "FormDemo", "FormReviews",
                                     "FormCompany", "FormMenu"}));
    QCOMPARE(stillRunningWhenMinimised, how == QLatin1String("minimise"));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(boxes.shown.isEmpty());
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
