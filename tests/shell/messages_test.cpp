// The standard error report, the message-box interface and the engine's
// "Error"/"Warning" boxes.
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

#include "dbf/errors.h"
#include "dbf/message_sink.h"
#include "message_recorder.h"
#include "shell/application.h"
#include "ui/error_report.h"

// Checks how errors and notices turn into message boxes. Most box cases install a MessageRecorder,
// which collects the requests in a list to be compared field by field, and puts the previous
// handler back when it is destroyed; platformBoxHasOneOkButton installs none and drives a real
// QMessageBox. QTest runs initTestCase before the other slots and calls a slot with a _data
// partner once per row.
class MessagesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { shell::PrepareApplication(); }

  // The last character alone decides: "Why?" gets a stop after its question mark and "Oops " one
  // after its blank, which is not trimmed. The empty text stays empty instead of becoming a lone
  // stop.
  void reportTextEndsInAFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no full stop") << "Cannot open file /x/reviews.dbf"
                                  << "Cannot open file /x/reviews.dbf.";
    QTest::newRow("already one") << "No records."
                                 << "No records.";
    QTest::newRow("question mark") << "Why?"
                                   << "Why?.";
    QTest::newRow("trailing blank") << "Oops "
                                    << "Oops .";
    QTest::newRow("empty stays empty") << ""
                                       << "";
  }
  void reportTextEndsInAFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ui::ErrorReportText(message), shown);
  }

  // An error leaving a handler is shown once: the application's title as
  // caption, the error icon, its text with a full stop; the program goes on.
  void guardedHandlerReportsItsError_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("dataset error") << 0 << "Cannot find bookmark.";
    QTest::newRow("standard exception") << 1 << "bad thing.";
    QTest::newRow("not an exception class") << 2 << "Unknown error.";
  }
  // The column holds a number that picks the throw. Kind 2 passes both tests and reaches throw 42,
  // a value with no message to quote, so a fixed text is expected.
  void guardedHandlerReportsItsError() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    MessageRecorder boxes;
    ui::Guarded([&] {
      if (kind == 0) throw dbf::EDatabaseError("Cannot find bookmark");
      if (kind == 1) throw std::runtime_error("bad thing");
      throw 42;
    });
    // A failed QCOMPARE leaves the slot, so this check also keeps shown[0] from being read in an
    // empty list.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].kind, ui::MessageKind::Error);
    QCOMPARE(boxes.shown[0].caption, QStringLiteral("Quorvel DISC"));
    QCOMPARE(boxes.shown[0].text, text);
  }

  // The silent abort has been reported already: nothing is shown.
  void silentAbortShowsNothing() {
    MessageRecorder boxes;
    // The abort takes both routes: thrown through the guard, then handed straight to the reporter.
    ui::Guarded([] { throw dbf::EAbort(); });
    ui::ReportException(dbf::EAbort());
    QVERIFY(boxes.shown.isEmpty());
  }

  void informationBox() {
    MessageRecorder boxes;
    QWidget owner;
    ui::ShowInformation(&owner, QStringLiteral("Nessun record trovato"));
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].kind, ui::MessageKind::Information);
    QCOMPARE(boxes.shown[0].caption, QStringLiteral("Information"));
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Nessun record trovato"));
    QCOMPARE(boxes.shown[0].owner, &owner);
  }

  // The engine's texts without a receiver become boxes with no owner,
  // captioned "Error" or "Warning", their bytes decoded.
  void engineMessagesBecomeBoxes() {
    MessageRecorder boxes;
    // The byte C0 followed by a quote is not valid UTF-8; read as Windows-1252 it is À. Unlike a
    // reported exception, neither text gains a full stop.
    dbf::ShowEngineMessage(dbf::MessageSeverity::Warning, "Campo 'CITT\xC0' troncato");
    dbf::ShowEngineMessage(dbf::MessageSeverity::Error, "Invalid file");
    QCOMPARE(boxes.shown.size(), 2);
    QCOMPARE(boxes.shown[0].kind, ui::MessageKind::Warning);
    QCOMPARE(boxes.shown[0].caption, QStringLiteral("Warning"));
    QCOMPARE(boxes.shown[0].text, QStringLiteral("Campo 'CITTÀ' troncato"));
    QCOMPARE(boxes.shown[0].owner, nullptr);
    QCOMPARE(boxes.shown[1].kind, ui::MessageKind::Error);
    QCOMPARE(boxes.shown[1].caption, QStringLiteral("Error"));
    QCOMPARE(boxes.shown[1].text, QStringLiteral("Invalid file"));
  }

  // A real box: error icon, the caption, one OK button; OK closes it.
  void platformBoxHasOneOkButton() {
    QMessageBox* seen = nullptr;
    QString button;
    // Must be queued before ReportException, which does not return while the box is open; the
    // timer then fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
      seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (seen == nullptr) return;
      // A failure in here leaves just the lambda, with the box still open; the watchdog then
      // closes it.
      QCOMPARE(seen->buttons().size(), 1);
      // Copied while the box exists; after it has closed, seen is merely compared with null.
      button = seen->buttons().front()->text();
      QCOMPARE(seen->icon(), QMessageBox::Critical);
      QCOMPARE(seen->windowTitle(), QStringLiteral("Quorvel DISC"));
      QCOMPARE(seen->text(), QStringLiteral("No records."));
      QTest::keyClick(seen, Qt::Key_Return);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    watchdog.start(5000);
    ui::ReportException(dbf::EDatabaseError("No records"));
    QVERIFY(seen != nullptr);
    QCOMPARE(button, QStringLiteral("OK"));
  }
};

QTEST_MAIN(MessagesTest)
#include "messages_test.moc"
