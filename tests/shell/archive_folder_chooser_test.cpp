// The folder chooser a run can start with: Qt's standard directory dialog,
// opened where it is told to start; a folder typed and confirmed is the
// result, Escape gives none.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "shell/archive_folder_chooser.h"
#include "shell/qt_translations.h"

namespace {

namespace fs = std::filesystem;

struct ChooserRun {
  std::optional<fs::path> chosen;
  QString startedIn;
  bool seen = false;
};

// Opens the chooser at `start` and, once it is the modal window, hands it to
// `act`. A chooser that never shows, or stays open, is closed by a watchdog
// so that a failing test cannot hang.
ChooserRun RunChooser(const fs::path& start, const std::function<void(QFileDialog*)>& act) {
  ChooserRun run;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || run.seen) return;
    run.seen = true;
    run.startedIn = dialog->directory().absolutePath();
    act(dialog);
  });
  poll.start(10);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  watchdog.start(5000);
  run.chosen = shell::ChooseArchiveFolder(start);
  return run;
}

fs::path PathOf(const QString& folder) {
  return fs::path(QFile::encodeName(folder).toStdString());
}

}  // namespace

class ArchiveFolderChooserTest : public QObject {
  Q_OBJECT

 private slots:
  void typedFolderIsChosen() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("home")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Disco Quorvel")));
    const QString disc = root.filePath(QStringLiteral("Disco Quorvel"));
    const ChooserRun run =
        RunChooser(PathOf(root.filePath(QStringLiteral("home"))), [&](QFileDialog* dialog) {
          auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          QVERIFY(name != nullptr);
          name->setText(disc);
          QTest::keyClick(name, Qt::Key_Return);
        });
    QVERIFY(run.seen);
    QCOMPARE(run.startedIn, root.filePath(QStringLiteral("home")));
    QVERIFY(run.chosen.has_value());
    QCOMPARE(*run.chosen, PathOf(disc));
  }

  void escapeChoosesNothing() {
    QTemporaryDir root;
    const ChooserRun run = RunChooser(
        PathOf(root.path()), [](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QVERIFY(run.seen);
    QVERIFY(!run.chosen.has_value());
  }

  // With Qt's translations loaded, as the program loads them, the chooser
  // speaks the program's language whatever the desktop's. Last: the
  // translations stay for the rest of the run.
  void chooserSpeaksItalian() {
#ifdef _WIN32
    // A known gap: the Windows build and its packages do not ship Qt's
    // Italian translations yet, so its dialogs speak English.
    QSKIP("Qt's Italian translations are not deployed in the Windows build");
#endif
    QVERIFY(shell::InstallQtTranslations());
    QTemporaryDir root;
    QStringList texts;
    const ChooserRun run = RunChooser(PathOf(root.path()), [&](QFileDialog* dialog) {
      if (auto* lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))) {
        texts << lookIn->text();
      }
      if (auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        texts << buttons->button(QDialogButtonBox::Open)->text()
              << buttons->button(QDialogButtonBox::Cancel)->text();
      }
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(run.seen);
    QCOMPARE(texts, (QStringList{"Cerca in:", "S&cegli", "Annulla"}));
  }
};

QTEST_MAIN(ArchiveFolderChooserTest)
#include "archive_folder_chooser_test.moc"
