// The archive windows: set-up, a table that fails to open, Search and Search
// Again, the Enter and record keys, closing, the search dialogs and the hover
// highlight. Tables are DBF files written beside this test's executable, where
// the windows look for them.

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "browse/archive_windows.h"
#include "browse/form_ricerca.h"
#include "browse/search_result_model.h"
#include "browse_test_support.h"
#include "message_recorder.h"
#include "shell/application.h"
#include "shell/archive_location.h"
#include "shell/form_menu.h"
#include "shell/form_placement.h"
#include "ui/db_memo.h"
#include "ui/db_navigator.h"
#include "ui/db_text.h"
#include "ui/entry_label.h"
#include "ui/picture_box.h"
#include "ui/screen_cursor.h"
#include "ui/uniform_list_view.h"

using browse::test::DbfBytes;
using browse::test::FileBesideExecutable;
using browse::test::TableFixture;
using dbf::test::FieldDef;

namespace {

// Search and Search Again each have a text of their own for finding nothing. The tests compare the
// whole text, so the constant used also proves which of the two ran.
const QString kNoRecordFound = QStringLiteral("Nessun record trovato");
const QString kNoOtherRecordFound = QStringLiteral("Nessun altro record trovato");
const QString kClosedDataset = QStringLiteral("Cannot perform this operation on a closed dataset.");

// Records in these tests are plain lists of values matched to the fields by position, so the order
// here fixes what records[i][0] means: the title. A field added in the middle would shift the
// values that Reviews() writes; the date test therefore adds its field at the end.
const std::vector<FieldDef> kReviewFields = {
    {"TITLE", 'C', 40},      {"RATING", 'N', 3},      {"CATEGORY", 'C', 20},
    {"ISSUE_PAGE", 'C', 20}, {"CONAME", 'C', 30},     {"HIGHS", 'C', 60},
    {"LOWS", 'C', 60},       {"BOTTOMLINE", 'C', 60}, {"EDITOR_S_C", 'C', 20},
};

// `count` reviews titled "Review 1" ... whose HIGHS hold `word` in the
// records numbered in `matches`.
TableFixture Reviews(int count, std::vector<int> matches = {},
                     const std::string& word = "zeldoria") {
  // The records start empty, so a count of 0 gives a table that has its nine fields and no record,
  // which searchOnAnEmptyTable relies on.
  TableFixture table{kReviewFields, {}};
  for (int i = 1; i <= count; ++i) {
    // `matches` holds record numbers as the table counts them, from 1, not indexes into `records`.
    // Reviews(9, {3, 7}) puts the word into records[2] and records[6].
    const bool match = std::find(matches.begin(), matches.end(), i) != matches.end();
    // Nine values, one for each of kReviewFields in that order. The word goes into HIGHS between
    // other words, so a test that finds it shows that a search reads fields besides the title and
    // matches inside a text. The title carries the record number, which lets a test read from the
    // display which record is shown.
    table.records.push_back({"Review " + std::to_string(i), "80", "Corse", "N. 1", "Ottobit",
                             match ? "con " + word + " dentro" : "niente", "poco", "buono", ""});
  }
  return table;
}

// The four windows, made by start-up's rule: each class's default constructor.
struct WindowKind {
  const char* name;
  // The name under which the window looks for its table. Tests write a file of this name before
  // calling `make`, because the table is opened while the window is being constructed.
  QString file;
  // Returns a new window that belongs to the caller; the tests put it into a unique_ptr at once.
  std::function<TArchiveForm*()> make;
};

// The position in this array is the `window` number in the test data: 0 reviews, 1 demos, 2
// patches, 3 company. The headings and label lists of the set-up test are read with the same
// index, so a change of order here has to be made there and in the data rows too.
const WindowKind kWindows[] = {
    {"reviews", "reviews.dbf", [] { return new TFormReviews; }},
    {"demos", "cd_demos.dbf", [] { return new TFormDemo; }},
    {"patches", "patches.dbf", [] { return new TFormPatches; }},
    {"company", "company.dbf", [] { return new TFormCompany; }},
};

// A one-record table with one field, enough for a window to open.
std::string OneRecordTable(const std::string& field) {
  // One field of 20 characters and one record holding "Uno". The set-up test opens all four
  // windows on such a table and expects no message, so a window comes up quietly even when the
  // table lacks the other fields it displays.
  return DbfBytes({{{field, 'C', 20}}, {{"Uno"}}});
}

QString FieldTextOf(const TArchiveForm& window, const char* name) {
  // Reads what the control displays, not what the table holds, so a comparison also proves that
  // the display followed the record. The name must be that of an existing ui::DBText, since the
  // result is used without a check.
  return window.Control<ui::DBText>(name)->Text();
}

// Keyboard focus exists for the application only while one of its windows is active, so tests that
// send keys or ask for the focus widget call this first. A QVERIFY that fails here marks the test
// as failed but returns from this helper alone; the caller goes on.
void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Delivers the move straight to the widget at a point just inside its corner. The window need not
// be shown and the real pointer stays where it is. sendEvent returns after the event is handled,
// so the colours can be checked on the next line.
void MoveMouseOver(QWidget* widget) {
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

}  // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, and calls each `_data` slot to fill
// the rows for the slot of the same name. The tests share the menu but make their own table files
// and windows. The file is written before the window that opens it is made, and as locals go in
// reverse order the window is destroyed before the file object.
class ArchiveFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();

  void setUpPutsTheTextsInPlace_data();
  void setUpPutsTheTextsInPlace();
  void tableComesFromTheExecutablesFolder();
  void tableComesFromTheNamedFolderOnly();
  void tableThatFailsToOpenLeavesTheWindowUsable_data();
  void tableThatFailsToOpenLeavesTheWindowUsable();

  void searchStartsAtRecordOneAndAgainResumesAfterTheLastMatch();
  void failedSearchGoesBackToTheRecordShown_data();
  void failedSearchGoesBackToTheRecordShown();
  void emptySearchTextIsIgnoredButSearchAgainReportsIt();
  void searchOnAnEmptyTable();
  void errorWhileSearchingRestoresControlsAndKeepsTheSearchState();

  void enterKeysInTheSearchBox_data();
  void enterKeysInTheSearchBox();
  void recordKeysDependOnTheFocusedControl_data();
  void recordKeysDependOnTheFocusedControl();
  void tabFollowsEachWindowsTabOrder_data();
  void tabFollowsEachWindowsTabOrder();

  void closingHidesWindowAndDialogAndKeepsEverything();
  void searchDialogOpensForTyping();
  void fieldTextsAreSelectedAndCopied();
  void eachWindowOpensItsOwnDialog_data();
  void eachWindowOpensItsOwnDialog();
  void hoverHighlightsTheEntryUnderTheMouse_data();
  void hoverHighlightsTheEntryUnderTheMouse();
  void altF4ClosesTheWindowFromAnyControl_data();
  void altF4ClosesTheWindowFromAnyControl();
  void mainMenuEntryRestoresAMinimisedMenu();
  void sideBarKeysActAsClicks_data();
  void sideBarKeysActAsClicks();

 private:
  // Owns the menu that the global FormMenu points to for the whole run. The archive windows are
  // compared with its picture and bring it forward from their "Menu Principale" entry.
  std::unique_ptr<TFormMenu> menu_;
};

// The application is prepared before the first window exists. The global is then set by hand,
// since no start-up code makes the menu here, and it must be set before an archive window is made
// or its menu entry is clicked.
void ArchiveFormTest::initTestCase() {
  shell::PrepareApplication();
  menu_ = std::make_unique<TFormMenu>();
  FormMenu = menu_.get();
}

// Runs after the last test, when the archive windows, which live inside single tests, are already
// gone.
void ArchiveFormTest::cleanupTestCase() {
  menu_.reset();
}

// --- set-up -----------------------------------------------------------------------

void ArchiveFormTest::setUpPutsTheTextsInPlace_data() {
  QTest::addColumn<int>("window");
  QTest::addColumn<QString>("heading");
  QTest::addColumn<QStringList>("labels");  // name, text, name, text, ...
  for (int i = 0; i < 4; ++i) {
    // Each list is flat, a control's object name followed by the text it must show, and is read
    // two items at a time. An odd number of items would make the reader step past the end.
    static const QStringList labels[] = {
        {"LabelTitle", "Titolo", "LabelRating", "Punteggio", "Label4", "%", "LabelCategory",
         "Categoria", "LabelIssue", "Numero Rivista", "LabelPublisher", "Editore", "LabelHighs",
         "Pro", "LabelLows", "Contro", "LabelBottomLine", "Giudizio"},
        {"Label2", "Demo:", "LabelCategory", "Categoria", "LabelInstallCmd",
         "Comando di installazione", "LabelPublisher", "Editore", "LabelTechNumber",
         "Numero supporto tecnico", "LabelIssue", "Numero Rivista", "LabelOpSys",
         "Sistema Operativo"},
        {"LabelGamePatch", "Patch del gioco", "LabelPublisher", "Editore", "LabelFileName",
         "Nome file", "LabelIssue", "Numero Rivista", "LabelWebSite", "Web Site", "LabelNotes",
         "Note"},
        {"LabelCompany", "Software House", "LabelAddress", "Indirizzo", "LabelTechNumber",
         "Numero supporto tecnico", "LabelOrderNumber", "Ordini telefonici", "LabelContactNumber",
         "Contatto", "LabelWebSite", "Web Site", "LabelEmail", "e-mail", "LabelNotes", "Note"},
    };
    static const char* const headings[] = {"Database Recensioni", "Database Demo", "Database Patch",
                                           "Database Software House"};
    QTest::newRow(kWindows[i].name) << i << QString::fromLatin1(headings[i]) << labels[i];
  }
}

// Makes one window on a minimal table and checks the state its constructor leaves: table open,
// Italian texts in place, nothing shown, no search done. It is the counterpart of
// tableThatFailsToOpenLeavesTheWindowUsable, where the same texts keep their English design
// values.
void ArchiveFormTest::setUpPutsTheTextsInPlace() {
  QFETCH(int, window);
  QFETCH(QString, heading);
  QFETCH(QStringList, labels);
  const WindowKind& kind = kWindows[window];
  const FileBesideExecutable table(kind.file, OneRecordTable("TITLE"));
  MessageRecorder messages;
  // The recorder is already in place at this point, so a message raised inside the constructor is
  // caught and would fail the next check.
  std::unique_ptr<TArchiveForm> form(kind.make());

  QVERIFY(messages.Messages().empty());
  QVERIFY(!form->isVisible());
  QVERIFY(form->Table.Active());
  QCOMPARE(form->Heading->text(), heading);
  // The file shown, named by the heading's tooltip.
  QCOMPARE(form->Heading->toolTip(),
           QStringLiteral("Archivio: ") + QDir::toNativeSeparators(table.Path()));
  // Names and texts alternate, so i is the name and i + 1 the text. The label is checked for null
  // before it is used, which makes a renamed control fail with its name in the report.
  for (qsizetype i = 0; i < labels.size(); i += 2) {
    const QLabel* label = form->Control<QLabel>(labels[i].toLatin1().constData());
    QVERIFY2(label != nullptr, qPrintable(labels[i]));
    QCOMPARE(label->text(), labels[i + 1]);
    QCOMPARE(label->width(), label->sizeHint().width());  // sized to the new text
  }
  // Side-bar entries centred in the 80-pixel bar, one under the other.
  const std::pair<ui::EntryLabel*, QString> entries[] = {{form->LabMenu, "Menu Principale"},
                                                         {form->LabSearch, "Ricerca Avanzata"},
                                                         {form->LabClose, "Chiudi"}};
  for (const auto& [entry, text] : entries) {
    QCOMPARE(entry->text(), text);
    // The division is between integers: an entry 66 pixels wide stands at (80 - 66) / 2 = 7, and
    // one 27 pixels wide at 26, not 26.5.
    QCOMPARE(entry->x(), (80 - entry->width()) / 2);
  }
  QVERIFY(form->LabMenu->y() < form->LabSearch->y() && form->LabSearch->y() < form->LabClose->y());
  // "Digita una stringa:" ends 2 pixels before the edit box, on the box's row.
  QCOMPARE(form->LabelTypeStr->text(), QStringLiteral("Digita una stringa:"));
  // QRect::right() is the last column inside the rectangle, one less than left plus width, hence
  // the + 1. With the box at x 200 the label's last column is 197, and 197 + 1 equals 200 - 2. The
  // label is thus aligned by its right edge, whatever the width of its text.
  QCOMPARE(form->LabelTypeStr->geometry().right() + 1, form->EditSearch->x() - 2);
  QCOMPARE(form->LabelTypeStr->y(), form->EditSearch->y() + 4);
  QCOMPARE(form->BtnSearch->text(), QStringLiteral("Cerca"));
  QCOMPARE(form->BtnSearchAgain->text(), QStringLiteral("Cerca Ancora"));
  // The starting state of a search: no match remembered, written as -1, and Search Again disabled
  // because there is nothing to resume from. A search that fails returns to this same state.
  QVERIFY(!form->BtnSearchAgain->isEnabled());
  QCOMPARE(form->FoundRecord, -1);
  // The dialog is not part of set-up. It is made at the first use of the search entry and kept
  // from then on.
  QVERIFY(form->SearchDialog == nullptr);
  // The background picture is the menu's.
  QCOMPARE(form->Image1->picture().toImage(), FormMenu->Image1->picture().toImage());
}

// A folder named by the user is the only place looked in: an upper-case name
// there is taken, a table beside the executable is not, and a missing one is
// reported with the folder's full path.
void ArchiveFormTest::tableComesFromTheNamedFolderOnly() {
  // Both decoys are readable tables, so a window that fell back on the executable's folder would
  // open without complaint: the reviews would show "Decoy" and the demos would raise no message.
  // The checks below would catch either.
  const FileBesideExecutable decoyReviews("reviews.dbf", DbfBytes({kReviewFields, {{"Decoy"}}}));
  const FileBesideExecutable decoyDemos("cd_demos.dbf", OneRecordTable("TITLE"));
  QTemporaryDir disc;
  QVERIFY(disc.isValid());
  // The window asks for "reviews.dbf". On a file system that tells upper from lower case, this
  // name is found only if the folder is searched without regard to case.
  QFile reviews(disc.filePath("REVIEWS.DBF"));
  QVERIFY(reviews.open(QIODevice::WriteOnly));
  // The table is binary and may contain zero bytes, so it is written with its explicit size
  // instead of as a C string. Closing the file before the windows are made puts the whole table on
  // disk.
  const std::string bytes = DbfBytes(Reviews(2));
  reviews.write(bytes.data(), static_cast<qint64>(bytes.size()));
  reviews.close();

  // encodeName turns the path into the bytes the file system uses, which the std::string then
  // carries unchanged.
  shell::UseArchiveFolder(QFile::encodeName(disc.path()).toStdString());
  MessageRecorder messages;
  // Both windows are made while the folder is set, since a window picks its file during
  // construction. The folder setting is global and is cleared right afterwards, before the first
  // check: a failing check returns from the test and would otherwise leave later tests looking in
  // a deleted folder.
  TFormReviews withReviews;
  TFormDemo withoutDemos;
  shell::UseArchiveFolder(std::nullopt);

  // The same file, as the system compares names (Windows: in any case).
  QVERIFY(QFileInfo(QString::fromStdString(withReviews.Table.FileName())) ==
          QFileInfo(reviews.fileName()));
  QCOMPARE(FieldTextOf(withReviews, "DBText1"), QStringLiteral("Review 1"));
  QCOMPARE(messages.Texts(),
           QStringList{QStringLiteral("Cannot open file %1.")
                           .arg(QDir::toNativeSeparators(disc.filePath("cd_demos.dbf")))});
  // The demos window exists although its table did not open. The single message above belongs to
  // it, which also shows that the reviews window raised none.
  QVERIFY(!withoutDemos.Table.Active());
}

// The current directory plays no part: a table of the same name there is ignored.
void ArchiveFormTest::tableComesFromTheExecutablesFolder() {
  // The real table's first title is "Review 1" and the decoy's is "Decoy", so the text on display
  // tells which file was opened.
  const FileBesideExecutable table("reviews.dbf", DbfBytes(Reviews(2)));
  QTemporaryDir elsewhere;
  QVERIFY(elsewhere.isValid());
  QFile decoy(elsewhere.filePath("reviews.dbf"));
  QVERIFY(decoy.open(QIODevice::WriteOnly));
  const std::string decoyBytes = DbfBytes({kReviewFields, {{"Decoy"}}});
  decoy.write(decoyBytes.data(), static_cast<qint64>(decoyBytes.size()));
  decoy.close();
  // The current directory belongs to the whole process. It is put back as soon as the window has
  // been constructed, ahead of the checks, so that a failure cannot leave it changed for the tests
  // that follow.
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(elsewhere.path()));
  MessageRecorder messages;
  TFormReviews form;
  QDir::setCurrent(previous);

  // FileName() must be the full path in the system's own notation. A bare file name would depend
  // on the current directory.
  QCOMPARE(QString::fromStdString(form.Table.FileName()), QDir::toNativeSeparators(table.Path()));
  QCOMPARE(FieldTextOf(form, "DBText1"), QStringLiteral("Review 1"));
  QVERIFY(messages.Messages().empty());
}

void ArchiveFormTest::tableThatFailsToOpenLeavesTheWindowUsable_data() {
  QTest::addColumn<bool>("missing");
  // The two rows fail at different stages, and so with different messages: the first cannot open a
  // file at all, the second opens one and finds that it is not a table.
  QTest::newRow("missing file") << true;
  QTest::newRow("malformed file") << false;
}

// The error is reported at creation, the set-up stops after opening, and
// every later move or search reports an error and leaves the window usable.
void ArchiveFormTest::tableThatFailsToOpenLeavesTheWindowUsable() {
  QFETCH(bool, missing);
  std::unique_ptr<FileBesideExecutable> file;
  // The pointer keeps the malformed file in place for the whole test, and stays null in the other
  // row, where the executable's folder must hold no reviews.dbf.
  if (!missing) file = std::make_unique<FileBesideExecutable>("reviews.dbf", std::string(40, 'x'));
  MessageRecorder messages;
  TFormReviews form;

  // The report names the archive's file, once: the open error already does.
  // The engine's own box adds no full stop.
  const QString path = QDir::toNativeSeparators(browse::test::ExecutableFolder() + "/reviews.dbf");
  // Exactly one message: the failure must not be reported a second time by a later step of the
  // set-up.
  QCOMPARE(messages.Messages().size(), 1u);
  QCOMPARE(messages.Messages()[0].kind, ui::MessageKind::Error);
  QCOMPARE(messages.Texts()[0], missing ? QStringLiteral("Cannot open file %1.").arg(path)
                                        : QStringLiteral("%1: Incorrect DBF file").arg(path));
  QVERIFY(!form.Table.Active());
  // Steps after the open were not carried out; the heading's tooltip names
  // the file that could not be read.
  QCOMPARE(form.Heading->text(), QStringLiteral("Reviews Database"));
  QCOMPARE(form.Heading->toolTip(), QStringLiteral("Archivio: ") + path);
  QCOMPARE(form.LabMenu->text(), QStringLiteral("Main Menu"));
  QCOMPARE(form.BtnSearch->text(), QStringLiteral("Search"));
  // Enabled here, yet disabled after a normal set-up. The step that disables it comes after the
  // open and is not reached, which is why the button can be clicked in the attempts below.
  QVERIFY(form.BtnSearchAgain->isEnabled());
  QCOMPARE(FieldTextOf(form, "DBText1"), QString());
  // With no open table there is no record to move to, so the navigator offers none of its buttons.
  // The same holds for a table without records.
  for (int button = 0; button < ui::DBNavigator::kButtonCount; ++button) {
    QVERIFY(!form.Navigator->ButtonEnabled(ui::DBNavigator::Button(button)));
  }

  ShowActive(form);
  // Five ways to reach the closed table: a record key, the Search button, the Search Again button,
  // Ctrl+Enter in the search box, and a search from the dialog. They run in this order on the same
  // window, so each one also shows that the attempt before it left the window working.
  const std::function<void()> attempts[] = {
      [&] {
        form.Navigator->setFocus();
        QTest::keyClick(form.Navigator, Qt::Key_Right);
      },
      [&] {
        form.EditSearch->setText("Review");
        QTest::mouseClick(form.BtnSearch, Qt::LeftButton);
      },
      [&] { QTest::mouseClick(form.BtnSearchAgain, Qt::LeftButton); },
      [&] {
        form.EditSearch->setFocus();
        QTest::keyClick(form.EditSearch, Qt::Key_Return, Qt::ControlModifier);
      },
      [&] {
        // The dialog opens even without a table; the error comes when its search is started. A
        // failed QVERIFY in this lambda ends the lambda, not the test function.
        form.LabSearchClick();
        QVERIFY(form.SearchDialog != nullptr);
        form.SearchDialog->EditSearch->setEditText("Review");
        form.SearchDialog->BtnSearchClick();
      },
  };
  for (const auto& attempt : attempts) {
    // Cleared before each attempt, so that the count of 1 means one error for this attempt and not
    // a sum over the earlier ones.
    messages.Clear();
    attempt();
    QCOMPARE(messages.Messages().size(), 1u);
    QCOMPARE(messages.Messages()[0].kind, ui::MessageKind::Error);
    // A search switches the controls off and shows a waiting cursor while it walks the table. Both
    // must be undone on the error path too, or the display would stop following the table and the
    // hourglass would stay.
    QVERIFY(!form.Table.ControlsDisabled());
    QCOMPARE(ui::CurrentScreenCursor(), ui::ScreenCursor::Default);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }
  QCOMPARE(messages.Texts()[0].isEmpty(), false);
  QVERIFY(form.isVisible());
}

// --- search -------------------------------------------------------------------------

void ArchiveFormTest::searchStartsAtRecordOneAndAgainResumesAfterTheLastMatch() {
  const FileBesideExecutable table("reviews.dbf", DbfBytes(Reviews(9, {3, 7})));
  TFormReviews form;
  // Standing on the last record first makes the start visible: a search that went on from record 9
  // could not reach the match at 3.
  form.Table.Last();
  QCOMPARE(form.Table.RecordNumber(), 9);
  // Typed in capitals while the table holds "zeldoria", so the match at record 3 also shows that
  // case is ignored.
  form.EditSearch->setText("ZELDORIA");

  MessageRecorder messages;
  form.BtnSearchClick();
  QCOMPARE(form.Table.RecordNumber(), 3);
  QCOMPARE(FieldTextOf(form, "DBText1"), QStringLiteral("Review 3"));
  QCOMPARE(form.FoundRecord, 3);
  QVERIFY(form.BtnSearchAgain->isEnabled());

  // Search Again resumes after the last match, not after the record shown.
  form.Table.FirstThenMoveBy(7);
  // Moving 7 on from the first record gives 8, beyond both matches. Search Again must still find
  // 7, because it goes on from FoundRecord 3 and reads 4, 5, 6, 7. Starting after the record shown
  // would read 9 alone and find nothing.
  QCOMPARE(form.Table.RecordNumber(), 8);
  form.BtnSearchAgainClick();
  QCOMPARE(form.Table.RecordNumber(), 7);
  QCOMPARE(form.FoundRecord, 7);
  QVERIFY(messages.Messages().empty());

  // Nothing further: back to the record shown when Search Again was pressed,
  // which stays on screen while the message is open.
  form.Table.FirstThenMoveBy(4);
  // Filled in by the callback below while the message is open. The flag starts as true, the value
  // that fails, so the test cannot pass if the callback never runs.
  QString shownDuringMessage;
  bool hourglassDuringMessage = true;
  // A second recorder while the first still exists: the message has to reach the newer one. Its
  // callback runs before the message is answered, which is the one moment when the display and the
  // cursor can be seen as the user sees them.
  MessageRecorder whileOpen([&](const ui::MessageRequest&) {
    shownDuringMessage = FieldTextOf(form, "DBText1");
    hourglassDuringMessage = QApplication::overrideCursor() != nullptr;
  });
  // The last match is 7, so only records 8 and 9 are read. Neither holds the word, and the table
  // goes back to record 5, where it stood when the button was pressed.
  form.BtnSearchAgainClick();
  QCOMPARE(whileOpen.Texts(), QStringList{kNoOtherRecordFound});
  QCOMPARE(whileOpen.Messages()[0].kind, ui::MessageKind::Information);
  QCOMPARE(whileOpen.Messages()[0].caption, QStringLiteral("Information"));
  QCOMPARE(shownDuringMessage, QStringLiteral("Review 5"));
  QVERIFY(!hourglassDuringMessage);
  QCOMPARE(form.Table.RecordNumber(), 5);
  QCOMPARE(FieldTextOf(form, "DBText1"), QStringLiteral("Review 5"));
  // A failed Search Again forgets the last match and disables its button, so the next search has
  // to begin at record 1 with Search.
  QCOMPARE(form.FoundRecord, -1);
  QVERIFY(!form.BtnSearchAgain->isEnabled());
  QVERIFY(!form.Table.ControlsDisabled());
}

void ArchiveFormTest::failedSearchGoesBackToTheRecordShown_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("word in no record") << QStringLiteral("kyrandor");
  // The record holds "?"; a character the code page cannot hold must not
  // become one.
  QTest::newRow("character outside the code page") << QStringLiteral("\u0141");
}

// A successful search comes first, so that FoundRecord and the button have something to lose. The
// failed one must clear both and yet leave the record shown unchanged.
void ArchiveFormTest::failedSearchGoesBackToTheRecordShown() {
  QFETCH(QString, typed);
  TableFixture reviews = Reviews(9, {2});
  // The index counts from 0, so this is the title of record 7. If the typed character were turned
  // into "?" on its way to the code page, the search would stop here instead of reporting that
  // nothing was found.
  reviews.records[6][0] = "Review ?";
  const FileBesideExecutable table("reviews.dbf", DbfBytes(reviews));
  TFormReviews form;
  form.EditSearch->setText("zeldoria");
  form.BtnSearchClick();
  QCOMPARE(form.FoundRecord, 2);
  // First plus 4 is record 5. It differs from the old match at 2 and from the record with "?" at
  // 7, so ending on 5 can only mean that the search went back.
  form.Table.FirstThenMoveBy(4);

  MessageRecorder messages;
  form.EditSearch->setText(typed);
  form.BtnSearchClick();
  QCOMPARE(messages.Texts(), QStringList{kNoRecordFound});
  QCOMPARE(form.Table.RecordNumber(), 5);
  QCOMPARE(FieldTextOf(form, "DBText1"), QStringLiteral("Review 5"));
  QCOMPARE(form.FoundRecord, -1);
  QVERIFY(!form.BtnSearchAgain->isEnabled());
}

// The two buttons treat an empty text differently: Search returns without touching anything, while
// Search Again handles it as a search without a match, with the message and the reset that go with
// one.
void ArchiveFormTest::emptySearchTextIsIgnoredButSearchAgainReportsIt() {
  const FileBesideExecutable table("reviews.dbf", DbfBytes(Reviews(5, {2})));
  TFormReviews form;
  form.EditSearch->setText("zeldoria");
  form.BtnSearchClick();
  // From the match at 2 on to record 3, so that the record shown and FoundRecord differ and each
  // can be checked by itself.
  form.Table.Next();

  MessageRecorder messages;
  form.EditSearch->clear();
  form.BtnSearchClick();
  QVERIFY(messages.Messages().empty());
  QCOMPARE(form.Table.RecordNumber(), 3);
  QCOMPARE(form.FoundRecord, 2);
  QVERIFY(form.BtnSearchAgain->isEnabled());

  form.BtnSearchAgainClick();
  QCOMPARE(messages.Texts(), QStringList{kNoOtherRecordFound});
  QCOMPARE(form.Table.RecordNumber(), 3);
  QVERIFY(!form.BtnSearchAgain->isEnabled());
}

void ArchiveFormTest::searchOnAnEmptyTable() {
  const FileBesideExecutable table("reviews.dbf", DbfBytes(Reviews(0)));
  TFormReviews form;
  // The buttons are checked before the search, since the navigator has to recognise the empty
  // table from the opening alone.
  for (int button = 0; button < ui::DBNavigator::kButtonCount; ++button) {
    QVERIFY(!form.Navigator->ButtonEnabled(ui::DBNavigator::Button(button)));
  }
  MessageRecorder messages;
  form.EditSearch->setText("zeldoria");
  form.BtnSearchClick();
  QCOMPARE(messages.Texts(), QStringList{kNoRecordFound});
  // An empty table has record number 0 and stands at its beginning and its end at once. The failed
  // search has to restore that state, although there is no record to go back to.
  QCOMPARE(form.Table.RecordNumber(), 0);
  QVERIFY(form.Table.Eof() && form.Table.Bof());
  QCOMPARE(FieldTextOf(form, "DBText1"), QString());
}

// A stored date that gives no date makes the walk fail on record 4: the error
// is reported, the controls and the cursor come back, and FoundRecord and
// Search Again keep what the last successful search gave them.
void ArchiveFormTest::errorWhileSearchingRestoresControlsAndKeepsTheSearchState() {
  TableFixture reviews = Reviews(9, {2, 7});
  // The field is added last and the loop gives each record its value at the end as well, which
  // keeps the order of fields and values equal.
  reviews.fields.push_back({"REV_DATE", 'D', 8});
  for (auto& record : reviews.records) record.push_back("20030119");
  // Record 4, with month 13 and day 99. The eight digits look like a stored date, so the error
  // arises when the value is turned into a date during the walk and not when the table is opened.
  reviews.records[3].back() = "20031399";
  const FileBesideExecutable table("reviews.dbf", DbfBytes(reviews));
  TFormReviews form;
  // Found on the first record, so the walk ends before it reaches the bad date and leaves
  // FoundRecord 1 as the state to be kept.
  form.EditSearch->setText("Review 1");
  form.BtnSearchClick();
  QCOMPARE(form.FoundRecord, 1);

  MessageRecorder messages;
  // The match would be on record 5, one beyond the bad date. The walk from record 1 therefore has
  // to read record 4 and fails there.
  form.EditSearch->setText("Review 5");
  form.BtnSearch->click();  // as the button runs it: an error goes to the standard report
  QCOMPARE(messages.Messages().size(), 1u);
  QCOMPARE(messages.Messages()[0].kind, ui::MessageKind::Error);
  QCOMPARE(messages.Texts()[0], QStringLiteral("Invalid argument to date encode."));
  // Unlike a search that finds nothing, one that breaks off with an error does not reset
  // FoundRecord to -1 or disable Search Again.
  QCOMPARE(form.FoundRecord, 1);
  QVERIFY(form.BtnSearchAgain->isEnabled());
  QVERIFY(!form.Table.ControlsDisabled());
  QCOMPARE(ui::CurrentScreenCursor(), ui::ScreenCursor::Default);
  QVERIFY(QApplication::overrideCursor() == nullptr);
  // The cursor stays where the walk stopped, and the display shows it.
  QCOMPARE(form.Table.RecordNumber(), 4);
  QCOMPARE(FieldTextOf(form, "DBText1"), QStringLiteral("Review 4"));
}

// --- keys ---------------------------------------------------------------------------

void ArchiveFormTest::enterKeysInTheSearchBox_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("shift");
  QTest::addColumn<bool>("againEnabledBefore");
  QTest::addColumn<int>("expectedRecord");
  QTest::addColumn<bool>("expectedAgainEnabled");
  // Search finds record 3 and enables Search Again; Search Again finds 7
  // (after an earlier match at 3) and leaves the button as it was.
  const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
            alt = Qt::AltModifier;
  // For the rows that expect 3, the walk begins at record 1. The rows that expect 7 go on from the
  // match at 3, so the record reached tells which of the two searches the key started.
  QTest::newRow("Enter") << int(Qt::Key_Return) << none << true << 3 << true;
  QTest::newRow("Ctrl+Enter, Search Again enabled")
      << int(Qt::Key_Return) << ctrl << true << 7 << true;
  // With Search Again disabled, Ctrl+Enter falls back to a plain Search: it finds record 3 and
  // thereby enables the button, which is why the last column is true here.
  QTest::newRow("Ctrl+Enter, Search Again disabled")
      << int(Qt::Key_Return) << ctrl << false << 3 << true;
  // Ctrl has to be held alone to mean Search Again. Together with Shift, or with another modifier
  // in its place, Enter is a plain Search.
  QTest::newRow("Ctrl+Shift+Enter") << int(Qt::Key_Return) << (ctrl | shift) << true << 3 << true;
  QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << shift << true << 3 << true;
  QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << alt << true << 3 << true;
  // The keypad's Enter is a key code of its own and comes with KeypadModifier set. That flag must
  // not count as a further modifier, or Ctrl+Enter on the keypad would be taken for a plain
  // Search.
  QTest::newRow("keypad Ctrl+Enter")
      << int(Qt::Key_Enter) << int(ctrl | Qt::KeypadModifier) << true << 7 << true;
}

// The key is sent to the search box itself, so the test covers the whole way from the key event to
// the search rather than calling the handler.
void ArchiveFormTest::enterKeysInTheSearchBox() {
  QFETCH(int, key);
  QFETCH(int, shift);
  QFETCH(bool, againEnabledBefore);
  QFETCH(int, expectedRecord);
  QFETCH(bool, expectedAgainEnabled);
  const FileBesideExecutable table("reviews.dbf", DbfBytes(Reviews(9, {3, 7})));
  TFormReviews form;
  ShowActive(form);
  form.EditSearch->setText("zeldoria");
  // An ordinary search is what enables Search Again and sets FoundRecord to 3. Without it the
  // button stays disabled as set-up left it.
  if (againEnabledBefore) {
    form.BtnSearchClick();
    QCOMPARE(form.FoundRecord, 3);
  }
  // Back to record 1 after the preparing search, so that an expected 3 means the key found the
  // record anew and did not merely leave the table there.
  form.Table.First();

  MessageRecorder messages;
  form.EditSearch->setFocus();
  QTest::keyClick(form.EditSearch, Qt::Key(key), Qt::KeyboardModifiers(shift));
  QCOMPARE(form.Table.RecordNumber(), expectedRecord);
  QCOMPARE(form.BtnSearchAgain->isEnabled(), expectedAgainEnabled);
  QVERIFY(messages.Messages().empty());
  QCOMPARE(form.EditSearch->text(), QStringLiteral("zeldoria"));
}

void ArchiveFormTest::recordKeysDependOnTheFocusedControl_data() {
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("shift");
  // Each row starts on record 5, so a step back gives 4, a step on 6, Home 1 and End 9, and a
  // result of 5 means that the key left the record alone.
  QTest::addColumn<int>("expectedRecord");  // from record 5 of 9
  QTest::addColumn<QString>("expectedFocus");
  const struct {
    const char* focused;
    const char* keyName;
    int key;
    int shift;
    int record;
    const char* focusAfter;
  } rows[] = {
      // The navigator and a memo take the keys after the window moved the record.
      {"ReviewsNavigator", "Left", Qt::Key_Left, 0, 4, "ReviewsNavigator"},
      {"ReviewsNavigator", "Right", Qt::Key_Right, 0, 6, "ReviewsNavigator"},
      {"ReviewsNavigator", "Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, 6, "ReviewsNavigator"},
      {"ReviewsNavigator", "Home", Qt::Key_Home, 0, 1, "ReviewsNavigator"},
      {"ReviewsNavigator", "End", Qt::Key_End, 0, 9, "ReviewsNavigator"},
      {"ReviewsNavigator", "Up", Qt::Key_Up, 0, 5, "ReviewsNavigator"},
      {"ReviewsNavigator", "Down", Qt::Key_Down, 0, 5, "ReviewsNavigator"},
      {"DBMemo2", "Left", Qt::Key_Left, 0, 4, "DBMemo2"},
      {"DBMemo2", "Right", Qt::Key_Right, 0, 6, "DBMemo2"},
      {"DBMemo2", "Home", Qt::Key_Home, 0, 1, "DBMemo2"},
      {"DBMemo2", "End", Qt::Key_End, 0, 9, "DBMemo2"},
      {"DBMemo2", "Down", Qt::Key_Down, 0, 5, "DBMemo2"},
      // The edit box keeps every key to itself.
      {"EditSearch", "Left", Qt::Key_Left, 0, 5, "EditSearch"},
      {"EditSearch", "Right", Qt::Key_Right, 0, 5, "EditSearch"},
      {"EditSearch", "Home", Qt::Key_Home, 0, 5, "EditSearch"},
      {"EditSearch", "End", Qt::Key_End, 0, 5, "EditSearch"},
      // On a button the arrows move the focus; Home and End move the record.
      {"BtnSearch", "Left", Qt::Key_Left, 0, 5, "EditSearch"},
      {"BtnSearch", "Right", Qt::Key_Right, 0, 5, "BtnSearchAgain"},
      {"BtnSearch", "Up", Qt::Key_Up, 0, 5, "EditSearch"},
      {"BtnSearch", "Down", Qt::Key_Down, 0, 5, "BtnSearchAgain"},
      {"BtnSearch", "Home", Qt::Key_Home, 0, 1, "BtnSearch"},
      {"BtnSearch", "End", Qt::Key_End, 0, 9, "BtnSearch"},
  };
  // The name of a row is made from the control and the key, such as "BtnSearch Left", so each pair
  // may occur once if the reports are to stay distinct.
  for (const auto& row : rows) {
    QTest::addRow("%s %s", row.focused, row.keyName)
        << QString::fromLatin1(row.focused) << row.key << row.shift << row.record
        << QString::fromLatin1(row.focusAfter);
  }
}

// Two effects of one key are checked separately: what the window does with the record, and what
// the focused control does with the same key.
void ArchiveFormTest::recordKeysDependOnTheFocusedControl() {
  QFETCH(QString, focused);
  QFETCH(int, key);
  QFETCH(int, shift);
  QFETCH(int, expectedRecord);
  QFETCH(QString, expectedFocus);
  const FileBesideExecutable table("reviews.dbf", DbfBytes(Reviews(9)));
  TFormReviews form;
  ShowActive(form);
  // Both buttons enabled, so focus can move between them.
  form.BtnSearchAgain->setEnabled(true);
  // setText leaves the caret behind the last character, at 3. Left must then take it to 2 and Home
  // to 0, so both movements can be told from no movement.
  form.EditSearch->setText("abc");
  form.Table.FirstThenMoveBy(4);
  QWidget* target = form.Control<QWidget>(focused.toLatin1().constData());
  target->setFocus();
  QCOMPARE(form.focusWidget(), target);
  // Taken before the key is sent, since the checks at the end compare with the position the
  // control had then.
  const int navigatorButton = form.Navigator->FocusedButton();
  const int editCaret = form.EditSearch->cursorPosition();

  MessageRecorder messages;
  QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(shift));
  QCOMPARE(form.Table.RecordNumber(), expectedRecord);
  QCOMPARE(form.focusWidget()->objectName(), expectedFocus);
  QVERIFY(messages.Messages().empty());
  // The key was not used up: the focused control got it too.
  if (focused == "ReviewsNavigator" && key == Qt::Key_Right) {
    // The record has already gone from 5 to 6, and the navigator's own focus moves one button on
    // as well: the window acts on the key and still lets it through.
    QCOMPARE(form.Navigator->FocusedButton(), navigatorButton + 1);
  }
  if (focused == "EditSearch" && key == Qt::Key_Home)
    QCOMPARE(form.EditSearch->cursorPosition(), 0);
  if (focused == "EditSearch" && key == Qt::Key_Left) {
    QCOMPARE(form.EditSearch->cursorPosition(), editCaret - 1);
  }
}

void ArchiveFormTest::tabFollowsEachWindowsTabOrder_data() {
  QTest::addColumn<int>("window");
  QTest::addColumn<QStringList>("order");
  QTest::newRow("reviews") << 0 << QStringList{"ReviewsNavigator", "DBMemo1",    "DBMemo2",
                                               "DBMemo3",          "EditSearch", "BtnSearch",
                                               "BtnSearchAgain"};
  QTest::newRow("demos") << 1
                         << QStringList{"DemosNavigator", "EditSearch", "BtnSearch",
                                        "BtnSearchAgain"};
  // The memo made before the navigator comes last.
  QTest::newRow("patches") << 2
                           << QStringList{"PatchesNavigator", "EditSearch", "BtnSearch",
                                          "BtnSearchAgain", "DBMemo1"};
  QTest::newRow("company") << 3
                           << QStringList{"CompanyNavigator", "EditSearch", "BtnSearch",
                                          "BtnSearchAgain"};
}

// The window comes up with the focus on the first control of its tab order;
// Tab walks the order and wraps, Backtab walks it back; a disabled button is
// passed over.
void ArchiveFormTest::tabFollowsEachWindowsTabOrder() {
  QFETCH(int, window);
  QFETCH(QStringList, order);
  const FileBesideExecutable table(kWindows[window].file, OneRecordTable("TITLE"));
  std::unique_ptr<TArchiveForm> form(kWindows[window].make());
  ShowActive(*form);
  // Asks the application, not the form, so it also notices a focus that left the window. It needs
  // a focused widget to exist, which holds once the window is active.
  const auto focusedName = [&] { return QApplication::focusWidget()->objectName(); };

  form->BtnSearchAgain->setEnabled(true);
  // Begins with the control that has the focus on opening and adds one name for each Tab. Four
  // controls give five names, the last being the first control again, so one comparison covers the
  // starting focus, the order and the wrap.
  QStringList forward{focusedName()};
  for (qsizetype i = 0; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward << focusedName();
  }
  QCOMPARE(forward, order + QStringList{order.front()});
  // The walk ended on the first control, so one step back must wrap to the last.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCOMPARE(focusedName(), order.back());

  form->BtnSearchAgain->setEnabled(false);
  form->BtnSearch->setFocus();
  QTest::keyClick(form->BtnSearch, Qt::Key_Tab);
  // Where Search Again is the last in the order, skipping it wraps to the first control. In the
  // patches window the memo comes after it, so there the focus goes on to the last control
  // instead.
  QCOMPARE(focusedName(),
           order.indexOf("BtnSearchAgain") == order.size() - 1 ? order.front() : order.back());
}

// --- closing and the search dialog ----------------------------------------------------

void ArchiveFormTest::closingHidesWindowAndDialogAndKeepsEverything() {
  const FileBesideExecutable table("reviews.dbf", DbfBytes(Reviews(9, {3, 7})));
  TFormReviews form;
  ShowActive(form);
  form.EditSearch->setText("zeldoria");
  // The match at 3 and the step to 4 give the window a state to lose: FoundRecord and the record
  // shown differ, the button is enabled and the box holds a text.
  form.BtnSearchClick();
  form.Table.Next();
  form.LabSearchClick();
  TFormRicerca* dialog = form.SearchDialog;
  QVERIFY(dialog != nullptr && dialog->isVisible());

  QTest::mouseClick(form.LabClose, Qt::LeftButton);
  QVERIFY(!form.isVisible());
  QVERIFY(!dialog->isVisible());

  form.show();
  // Showing the window again does not bring the dialog back; that takes another click on the
  // search entry.
  QVERIFY(!dialog->isVisible());
  QCOMPARE(form.Table.RecordNumber(), 4);
  QCOMPARE(FieldTextOf(form, "DBText1"), QStringLiteral("Review 4"));
  QCOMPARE(form.FoundRecord, 3);
  QVERIFY(form.BtnSearchAgain->isEnabled());
  QCOMPARE(form.EditSearch->text(), QStringLiteral("zeldoria"));

  QTest::mouseClick(form.LabSearch, Qt::LeftButton);
  // The same pointer as before: closing hid the dialog and did not delete it, so what the user
  // left in it is still there.
  QCOMPARE(form.SearchDialog, dialog);
  QVERIFY(dialog->isVisible());
}

// Opened by its key, the dialog takes what is typed at once, in its search
// box; opened again, it keeps the control the user left it in.
void ArchiveFormTest::searchDialogOpensForTyping() {
  const FileBesideExecutable table("reviews.dbf", DbfBytes(Reviews(9, {3, 7})));
  TFormReviews form;
  ShowActive(form);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
  TFormRicerca* dialog = form.SearchDialog;
  QVERIFY(dialog != nullptr && dialog->isVisible());
  // Active for the keys: the focus has moved into the dialog.
  QTRY_COMPARE(QApplication::activeWindow(), dialog);
  // The keys go to whichever widget has the focus at that moment. Had the dialog not become active
  // first, they would land in the archive window.
  QTest::keyClicks(QApplication::focusWidget(), "zeldoria");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCOMPARE(dialog->EditSearch->currentText(), QStringLiteral("zeldoria"));
  // One row for each of the records 3 and 7.
  QCOMPARE(dialog->Results()->rowCount(), 2);

  // The focus is moved off the search box before Escape, so that the second opening can tell a
  // kept focus from one set to the search box again.
  dialog->OutputSearch->setFocus();
  QTest::keyClick(dialog, Qt::Key_Escape);
  QVERIFY(!dialog->isVisible());
  ShowActive(form);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
  QTRY_COMPARE(QApplication::activeWindow(), dialog);
  QCOMPARE(QApplication::focusWidget(), dialog->OutputSearch);
}

// A field text is selected by mouse and keys and copied with Ctrl+C or its
// menu's "Copia", through the application's clipboard; it takes no tab stop,
// and without a selection the window looks as it did.
void ArchiveFormTest::fieldTextsAreSelectedAndCopied() {
  const FileBesideExecutable table("reviews.dbf", DbfBytes(Reviews(9)));
  TFormReviews form;
  ShowActive(form);
  auto* title = form.Control<ui::DBText>("DBText1");
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  // Grabs the window over the title's area rather than the title alone, so the picture includes
  // what lies behind the text. Comparing it with the picture taken at the start shows whether a
  // selection is drawn.
  const auto shown = [&] { return form.grab(title->geometry()).toImage(); };
  const QImage unselected = shown();
  // Builds the events by hand because a drag needs the button held during the move. `buttons` is
  // what is down after the event: Left for press and move, none for the release. A move names no
  // button of its own.
  const auto mouse = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
    const QPointF at(x, title->height() / 2);
    QMouseEvent event(type, at, title->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QApplication::sendEvent(title, &event);
  };
  // The width of the word in the title's own font. A drag from 0 to this x ends between "Review"
  // and the blank that follows it.
  const int afterReview = title->fontMetrics().horizontalAdvance(QStringLiteral("Review"));

  // A drag over "Review": the focus, the selection drawn.
  QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(1, title->height() / 2));
  // A plain click gives the title the focus and selects nothing, so the picture is still the one
  // from the start.
  QCOMPARE(QApplication::focusWidget(), title);
  QCOMPARE(shown(), unselected);
  mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
  mouse(QEvent::MouseMove, afterReview, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, afterReview, Qt::NoButton);
  QCOMPARE(title->SelectedText(), QStringLiteral("Review"));
  QVERIFY(shown() != unselected);
  QTest::keyClick(title, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("Review"));

  // Shift+End extends it to the end; the record stays.
  QTest::keyClick(title, Qt::Key_End, Qt::ShiftModifier);
  QCOMPARE(title->SelectedText(), QStringLiteral("Review 1"));
  // Record 9 would be shown if the window had taken End as a record key; with Shift it belongs to
  // the text.
  QCOMPARE(form.Table.RecordNumber(), 1);
  // Ctrl+Insert is the second copy key. The clipboard held "Review" until now, so the longer text
  // proves that this key copied too.
  QTest::keyClick(title, Qt::Key_Insert, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("Review 1"));

  // Right pages on; the new text comes unselected, and "Copia" copies it whole.
  QTest::keyClick(title, Qt::Key_Right);
  QCOMPARE(form.Table.RecordNumber(), 2);
  QCOMPARE(title->SelectedText(), QString());
  QString offered;
  // Queued before the menu is asked for, because the event that opens it returns only after the
  // menu has closed. The timer fires inside the menu's own loop, picks the entry and closes the
  // menu; without the close that loop would go on.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 1);
    offered = actions.front()->text();
    actions.front()->trigger();
    menu->close();
  });
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2),
                            title->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(title, &menuKey);
  QCOMPARE(offered, QStringLiteral("Copia"));
  // With nothing selected, "Copia" takes the whole text of the new record.
  QCOMPARE(clipboard->text(), QStringLiteral("Review 2"));

  // Ctrl+A, then the focus elsewhere: the selection ends, nothing drawn.
  form.Table.First();
  ShowActive(form);  // offscreen, the window stays inactive after the menu
  QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(1, title->height() / 2));
  QCOMPARE(QApplication::focusWidget(), title);
  QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(title->SelectedText(), QStringLiteral("Review 1"));
  // Losing the focus to another control of the window ends the selection, and the picture must be
  // exactly the one from the start again.
  form.EditSearch->setFocus(Qt::MouseFocusReason);
  QCOMPARE(title->SelectedText(), QString());
  QCOMPARE(shown(), unselected);
  // The title takes the focus from a click but is not a Tab stop, which agrees with the tab orders
  // checked above.
  QVERIFY((title->focusPolicy() & Qt::TabFocus) == 0);
}

void ArchiveFormTest::eachWindowOpensItsOwnDialog_data() {
  QTest::addColumn<int>("window");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("listField");
  QTest::addColumn<QString>("section");
  QTest::newRow("reviews") << 0 << "Ricerca Recensioni"
                           << "TITLE"
                           << "SearchReview";
  QTest::newRow("demos") << 1 << "Ricerca Demo"
                         << "TITLE"
                         << "SearchDemo";
  // The list field is the one the dialog shows its results by: the title in three windows, the
  // company name in the fourth.
  QTest::newRow("patches") << 2 << "Ricerca patch"
                           << "TITLE"
                           << "SearchPatches";
  QTest::newRow("company") << 3 << "Ricerca Software House"
                           << "CONAME"
                           << "SearchCompany";
}

void ArchiveFormTest::eachWindowOpensItsOwnDialog() {
  QFETCH(int, window);
  QFETCH(QString, caption);
  QFETCH(QString, listField);
  QFETCH(QString, section);
  // A second window alongside, with a dialog of its own.
  const int other = (window + 1) % 4;
  // The table's one field is the list field expected for this window, so the dialog finds it in
  // the table. The other window is the next one in kWindows, and company, 3, wraps round to
  // reviews, 0.
  const FileBesideExecutable table(kWindows[window].file, OneRecordTable(listField.toStdString()));
  const FileBesideExecutable otherTable(kWindows[other].file, OneRecordTable("TITLE"));
  std::unique_ptr<TArchiveForm> form(kWindows[window].make());
  std::unique_ptr<TArchiveForm> otherForm(kWindows[other].make());

  form->LabSearchClick();
  otherForm->LabSearchClick();
  TFormRicerca* dialog = form->SearchDialog;
  // Each window keeps a dialog of its own. A shared one would carry the caption, list field and
  // table of whichever window opened it last.
  QVERIFY(dialog != nullptr && dialog != otherForm->SearchDialog);
  QCOMPARE(dialog->windowTitle(), caption);
  QCOMPARE(dialog->ListField, listField);
  QCOMPARE(dialog->PlacementInfo->IniSection(), section);
  // The dialog works on the very table object of its window, not on a second one opened on the
  // same file, so both share the current record.
  QCOMPARE(dialog->Table, &form->Table);
  QVERIFY(dialog->isVisible() && form->SearchDialog->isWindow());

  // A second click while the dialog is open brings up the same one and makes no other.
  form->LabSearchClick();
  QCOMPARE(form->SearchDialog, dialog);
}

void ArchiveFormTest::hoverHighlightsTheEntryUnderTheMouse_data() {
  QTest::addColumn<int>("window");
  // Whether moving onto the background picture turns the entries white. In the patches window it
  // does not, and the entry last pointed at stays red.
  QTest::addColumn<bool>("pictureTurnsWhite");
  QTest::newRow("reviews") << 0 << true;
  QTest::newRow("demos") << 1 << true;
  QTest::newRow("patches") << 2 << false;
  QTest::newRow("company") << 3 << true;
}

void ArchiveFormTest::hoverHighlightsTheEntryUnderTheMouse() {
  QFETCH(int, window);
  QFETCH(bool, pictureTurnsWhite);
  const FileBesideExecutable table(kWindows[window].file, OneRecordTable("TITLE"));
  std::unique_ptr<TArchiveForm> form(kWindows[window].make());
  const QColor red(255, 0, 0), white(255, 255, 255);

  // The moves build on one another: the menu entry turns red, then the close entry takes the red
  // over and the menu entry goes back to white, and at last the picture decides what becomes of
  // the close entry.
  MoveMouseOver(form->LabMenu);
  QCOMPARE(form->LabMenu->textColor(), red);
  QCOMPARE(form->LabSearch->textColor(), white);
  MoveMouseOver(form->LabClose);
  QCOMPARE(form->LabMenu->textColor(), white);
  QCOMPARE(form->LabClose->textColor(), red);
  MoveMouseOver(form->Image1);
  QCOMPARE(form->LabClose->textColor(), pictureTurnsWhite ? white : red);
  QCOMPARE(form->LabMenu->textColor(), white);
}

void ArchiveFormTest::altF4ClosesTheWindowFromAnyControl_data() {
  QTest::addColumn<int>("window");
  QTest::addColumn<QString>("focused");  // empty: no control has the focus
  QTest::newRow("reviews, navigator") << 0 << "ReviewsNavigator";
  QTest::newRow("reviews, memo") << 0 << "DBMemo2";
  QTest::newRow("demos, search box") << 1 << "EditSearch";
  QTest::newRow("patches, button") << 2 << "BtnSearch";
  QTest::newRow("company, no focus") << 3 << "";
}

// Without a window manager (as here, offscreen) the window takes Alt+F4
// itself, from whichever control has the focus, and closes as the Close
// entry does: hidden, with its dialog.
void ArchiveFormTest::altF4ClosesTheWindowFromAnyControl() {
  QFETCH(int, window);
  QFETCH(QString, focused);
  const FileBesideExecutable table(kWindows[window].file, OneRecordTable("TITLE"));
  std::unique_ptr<TArchiveForm> form(kWindows[window].make());
  ShowActive(*form);
  // The dialog is opened so that its closing can be checked too. That may take the activation away
  // from the window, so the window is made active again before the key is sent.
  form->LabSearchClick();
  ShowActive(*form);
  QWidget* target = form.get();
  if (focused.isEmpty()) {
    // With the focus cleared, the key goes to the window itself, which shows that closing does not
    // depend on a control passing the key up.
    if (form->focusWidget() != nullptr) form->focusWidget()->clearFocus();
  } else {
    target = form->Control<QWidget>(focused.toLatin1().constData());
    target->setFocus();
    QCOMPARE(form->focusWidget(), target);
  }

  QTest::keyClick(target, Qt::Key_F4, Qt::AltModifier);
  QVERIFY(!form->isVisible());
  QVERIFY(!form->SearchDialog->isVisible());
}

// "Menu Principale" shows the menu and brings it to the front, also when the
// menu was minimised.
void ArchiveFormTest::mainMenuEntryRestoresAMinimisedMenu() {
  const FileBesideExecutable table("reviews.dbf", OneRecordTable("TITLE"));
  TFormReviews form;
  // The order matters: the menu is shown and minimised first and the archive window activated
  // last, so the click has to restore the menu as well as take the front from another window.
  ShowActive(*menu_);
  menu_->showMinimized();
  QVERIFY(menu_->isMinimized());
  ShowActive(form);

  QTest::mouseClick(form.LabMenu, Qt::LeftButton);
  QVERIFY(menu_->isVisible());
  QVERIFY(!menu_->isMinimized());
  QTRY_COMPARE(QApplication::activeWindow(), menu_.get());
  // The menu is shared by the tests. Left visible, it would make the check for a shown menu in
  // sideBarKeysActAsClicks pass without the key doing anything.
  menu_->hide();
}

void ArchiveFormTest::sideBarKeysActAsClicks_data() {
  QTest::addColumn<int>("window");
  QTest::addColumn<QString>("focused");
  QTest::addColumn<QKeySequence>("key");
  QTest::addColumn<QString>("does");  // "menu", "dialog" or "close"
  // The initials of "Menu Principale", "Ricerca Avanzata" and "Chiudi".
  const QKeySequence menu(Qt::ALT | Qt::Key_M), dialog(Qt::ALT | Qt::Key_R),
      close(Qt::ALT | Qt::Key_C);
  QTest::newRow("reviews, navigator, Alt+M") << 0 << "ReviewsNavigator" << menu << "menu";
  QTest::newRow("reviews, memo, Alt+R") << 0 << "DBMemo3" << dialog << "dialog";
  QTest::newRow("reviews, search box, Alt+C") << 0 << "EditSearch" << close << "close";
  QTest::newRow("demos, search box, Alt+R") << 1 << "EditSearch" << dialog << "dialog";
  QTest::newRow("patches, button, Alt+M") << 2 << "BtnSearch" << menu << "menu";
  QTest::newRow("patches, memo, Alt+C") << 2 << "DBMemo1" << close << "close";
  QTest::newRow("company, navigator, Alt+R") << 3 << "CompanyNavigator" << dialog << "dialog";
}

// Alt and the initial of each side-bar entry act as its click from
// whichever control has the focus. The focus stays where it was, the
// focused control takes nothing from the key, and the entries draw nothing.
void ArchiveFormTest::sideBarKeysActAsClicks() {
  QFETCH(int, window);
  QFETCH(QString, focused);
  QFETCH(QKeySequence, key);
  QFETCH(QString, does);
  const FileBesideExecutable table(kWindows[window].file, OneRecordTable("TITLE"));
  std::unique_ptr<TArchiveForm> form(kWindows[window].make());
  ShowActive(*form);
  QWidget* target = form->Control<QWidget>(focused.toLatin1().constData());
  target->setFocus();
  // Some text in the search box, so that a letter typed into it or a replacement of the text would
  // show up at the end, whichever control has the focus.
  form->EditSearch->setText("abc");
  QList<QImage> entries;
  for (ui::EntryLabel* entry : {form->LabMenu, form->LabSearch, form->LabClose}) {
    QCOMPARE(entry->focusPolicy(), Qt::NoFocus);
    // Pictures taken before the key is pressed, to be compared with those after it: neither an
    // underlined letter nor a changed colour may appear.
    entries << entry->grab().toImage();
  }

  // The row's sequence holds a single combination, which is split into the key and its modifiers
  // as keyClick expects them.
  QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());

  if (does == "menu") {
    QVERIFY(menu_->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), menu_.get());
    // Showing the menu leaves the archive window open behind it.
    QVERIFY(form->isVisible());
  } else if (does == "dialog") {
    QVERIFY(form->SearchDialog != nullptr && form->SearchDialog->isVisible());
  } else {
    QVERIFY(!form->isVisible());
  }
  // Asks the form rather than the application: a window remembers its focused control even when
  // another window is active or the window itself is hidden, so this one check serves all three
  // outcomes.
  QCOMPARE(form->focusWidget(), target);
  QCOMPARE(form->EditSearch->text(), QStringLiteral("abc"));
  QList<QImage> after;
  for (ui::EntryLabel* entry : {form->LabMenu, form->LabSearch, form->LabClose}) {
    after << entry->grab().toImage();
  }
  QVERIFY(after == entries);
  menu_->hide();
}

// Makes the application object and runs the slots. The class is declared in this source file, so
// the meta-object code generated for it is included below, after the class is complete.
QTEST_MAIN(ArchiveFormTest)
#include "archive_form_test.moc"
