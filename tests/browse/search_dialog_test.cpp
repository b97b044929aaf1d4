// The search dialog: its layout and set-up, the search with its history,
// the jump to a line's record, no match, the error path, and the table
// cursor it shares with the archive window's display controls.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>
#include <memory>

#include "browse/form_ricerca.h"
#include "browse/search_result_model.h"
#include "dbf/data_source.h"
#include "dbf/mdbf_table.h"
#include "dbf_test_support.h"
#include "message_recorder.h"
#include "shell/application.h"
#include "shell/form_placement.h"
#include "shell/texts.h"
#include "ui/uniform_list_view.h"

using dbf::test::DbfFixture;

namespace {

std::string Padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

// TITLE C8, A C6, B C6, WHEN D8. Record 2's date gives no date.
std::string Record(const std::string& title, const std::string& a, const std::string& b,
                   const std::string& when = "19980619") {
  return " " + Padded(title, 8) + Padded(a, 6) + Padded(b, 6) + Padded(when, 8);
}

DbfFixture Reviews(std::vector<std::string> records) {
  DbfFixture fixture;
  fixture.fields = {{"TITLE", 'C', 8, 0}, {"A", 'C', 6, 0}, {"B", 'C', 6, 0}, {"WHEN", 'D', 8, 0}};
  fixture.records = std::move(records);
  return fixture;
}

// The default table: two records with the same title, a record matching in
// two fields, one with an empty title, a Windows-1252 letter.
DbfFixture Standard() {
  return Reviews({Record("Doom", "word", "word"), Record("Doom", "", "WORD"),
                  Record("Myst", "", ""), Record("", "Word", ""), Record("Citt\xE0", "what?", "")});
}

// What the archive window's display controls hear.
class DisplayLog : public dbf::TDataObserver {
 public:
  void RecordChanged() override { ++records; }
  int records = 0;
};

}  // namespace

class SearchDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A placement store of this run only: the dialog must open at its
    // designed size, whatever an earlier run left.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    shell::PrepareApplication();
  }

  void init() { Open(Standard()); }
  void cleanup() {
    messages_.reset();
    dialog_.reset();
    source_.reset();
    table_.reset();
    dir_.reset();
  }

  void layoutAndSetup() {
    TFormRicerca& d = *dialog_;
    QCOMPARE(d.windowTitle(), QStringLiteral("Ricerca Recensioni"));
    QCOMPARE(d.ListField, QStringLiteral("TITLE"));
    QCOMPARE(d.Table, table_.get());
    QCOMPARE(d.PlacementInfo->IniSection(), QStringLiteral("SearchReview"));
    QVERIFY(d.isWindow());
    QCOMPARE(d.parentWidget(), owner_.get());
    QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(d.minimumSize() != d.maximumSize());  // resizable
    QCOMPARE(d.size(), QSize(270, 421));          // the outer 278 x 448 less the frame and caption
    QCOMPARE(d.palette().color(QPalette::Window), QColor(Qt::red));
    QCOMPARE(d.font().pixelSize(), 15);

    QCOMPARE(d.Panel1->geometry(), QRect(0, 0, d.width(), 63));
    QCOMPARE(d.LabelTypeStr->text(), QStringLiteral("Digita una stringa:"));
    QCOMPARE(d.LabelTypeStr->pos(), QPoint(7, 7));
    QVERIFY(d.LabelTypeStr->font().bold());
    QCOMPARE(d.EditSearch->geometry(), QRect(7, 30, 170, 25));
    QVERIFY(d.EditSearch->isEditable());
    QCOMPARE(d.BtnSearch->geometry(), QRect(187, 30, 75, 25));
    QCOMPARE(d.BtnSearch->text(), QStringLiteral("Cerca"));
    QCOMPARE(d.StatusBar1->geometry(), QRect(0, d.height() - 19, d.width(), 19));
    QCOMPARE(d.StatusBar1->currentMessage(), QString());
    QCOMPARE(d.OutputSearch->geometry(), QRect(0, 63, d.width(), d.height() - 63 - 19));
    // The lines are one below the other, all of one height.
    Search("word");
    const QRect line1 = d.OutputSearch->visualRect(d.Results()->index(0));
    QCOMPARE(line1.topLeft(), QPoint(0, 0));
    QVERIFY(line1.height() > 0);
    QCOMPARE(d.OutputSearch->visualRect(d.Results()->index(2)),
             line1.translated(0, 2 * line1.height()));

    // Keyboard order: the result list, the button, the edit box.
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.OutputSearch->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.BtnSearch));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() == d.EditSearch ||
            d.EditSearch->isAncestorOf(QApplication::focusWidget()));

    // The list keeps its place between the panel and the status bar when resized.
    d.resize(400, 600);
    QCOMPARE(d.OutputSearch->geometry(), QRect(0, 63, 400, 600 - 63 - 19));
  }

  void searchListsOneLinePerRecordAndPutsTheCursorBack() {
    MoveTo(3);
    const int heardBefore = display_.records;
    Type("word");
    QTest::keyClick(FocusOnEditBox(), Qt::Key_Return);
    QCOMPARE(Lines(), (QList<Line>{{1, "Doom"}, {2, "Doom"}, {4, ""}}));
    QCOMPARE(table_->RecordNumber(), 3);
    // The walk drew nothing; the restored record was drawn once.
    QCOMPARE(display_.records - heardBefore, 1);
    QVERIFY(messages_->shown.isEmpty());
  }

  void enterWithModifiersAndTheButtonSearch() {
    for (const auto modifiers : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
      dialog_->Results()->Clear();
      Type("myst");
      QTest::keyClick(FocusOnEditBox(), Qt::Key_Enter, modifiers);
      QCOMPARE(Lines(), (QList<Line>{{3, "Myst"}}));
    }
    dialog_->Results()->Clear();
    QTest::mouseClick(dialog_->BtnSearch, Qt::LeftButton);
    QCOMPARE(Lines(), (QList<Line>{{3, "Myst"}}));
    // Other keys only edit.
    QTest::keyClick(FocusOnEditBox(), Qt::Key_X);
    QCOMPARE(dialog_->EditSearch->currentText(), QStringLiteral("mystx"));
    QCOMPARE(Lines(), (QList<Line>{{3, "Myst"}}));
  }

  void emptyTextChangesNothing() {
    Search("myst");
    Type("");
    dialog_->BtnSearchClick();
    QCOMPARE(Lines(), (QList<Line>{{3, "Myst"}}));
    QCOMPARE(History(), QStringList{"myst"});
    QVERIFY(messages_->shown.isEmpty());
  }

  void historyKeepsDistinctTextsAsFirstTyped() {
    Search("Word");
    const QList<Line> first = Lines();
    Search("WORD");
    QCOMPARE(Lines(), first);
    Search("citt\u00E0");
    Search("CITT\u00C0");  // differs only in case, accented letter included
    Search("doom");
    QCOMPARE(History(), (QStringList{"Word", "citt\u00E0", "doom"}));
    // Choosing an entry, with the arrow keys too, puts its text in the edit
    // box and searches nothing.
    dialog_->EditSearchClick(0);
    QCOMPARE(dialog_->EditSearch->currentText(), QStringLiteral("Word"));
    QCOMPARE(Lines(), (QList<Line>{{1, "Doom"}, {2, "Doom"}}));
    QTest::keyClick(FocusOnEditBox(), Qt::Key_Down);
    QCOMPARE(dialog_->EditSearch->currentText(), QStringLiteral("citt\u00E0"));
    QCOMPARE(Lines(), (QList<Line>{{1, "Doom"}, {2, "Doom"}}));
  }

  void noMatchEmptiesTheListAndTellsAfterRestoring() {
    Search("myst");
    MoveTo(4);
    int recordWhenTold = 0;
    bool controlsSuspendedWhenTold = true;
    messages_.reset();
    ui::SetMessageHandler([&](const ui::MessageRequest& r) {
      told << r;
      recordWhenTold = table_->RecordNumber();
      controlsSuspendedWhenTold = table_->ControlsDisabled();
    });
    // "what‽" holds a character the code page lacks: it must not find "what?".
    for (const QString& text : {QStringLiteral("kyrandor"), QStringLiteral("what\u203D")}) {
      told.clear();
      Search(text);
      QVERIFY(Lines().isEmpty());
      QCOMPARE(told.size(), 1);
      QCOMPARE(told[0].kind, ui::MessageKind::Information);
      QCOMPARE(told[0].text, QStringLiteral("Nessun record trovato"));
      QCOMPARE(recordWhenTold, 4);
      QVERIFY(!controlsSuspendedWhenTold);
      QCOMPARE(table_->RecordNumber(), 4);
    }
    Search("what?");
    QCOMPARE(Lines(), (QList<Line>{{5, "Citt\u00E0"}}));
    ui::SetMessageHandler({});
  }

  void emptyTableGivesNoLinesAndTheNotice() {
    Open(Reviews({}));
    Search("a");
    QVERIFY(Lines().isEmpty());
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown[0].text, QStringLiteral("Nessun record trovato"));
  }

  void selectingALineJumpsToItsRecord() {
    Search("word");
    MoveTo(5);
    const int heardBefore = display_.records;
    Click(1);
    QCOMPARE(table_->RecordNumber(), 2);
    QVERIFY(display_.records > heardBefore);  // the archive window shows it at once
    Click(2);                                 // the empty title still jumps
    QCOMPARE(table_->RecordNumber(), 4);
    Click(0);  // the first line: First alone
    QCOMPARE(table_->RecordNumber(), 1);
    QVERIFY(table_->Bof());
    // Arrow keys move record by record along the matches.
    QTest::keyClick(dialog_->OutputSearch, Qt::Key_Down);
    QCOMPARE(table_->RecordNumber(), 2);
    QTest::keyClick(dialog_->OutputSearch, Qt::Key_Down);
    QCOMPARE(table_->RecordNumber(), 4);
    QTest::keyClick(dialog_->OutputSearch, Qt::Key_Up);
    QCOMPARE(table_->RecordNumber(), 2);
  }

  void errorKeepsTheLinesFoundAndReportsIt() {
    Open(Reviews(
        {Record("Doom", "x", ""), Record("Myst", "", "", "19981319"), Record("Dune", "x", "")}));
    MoveTo(3);
    Search("x");
    QCOMPARE(Lines(), (QList<Line>{{1, "Doom"}}));
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown[0].kind, ui::MessageKind::Error);
    QCOMPARE(messages_->shown[0].text, QStringLiteral("Invalid argument to date encode."));
    QVERIFY(!table_->ControlsDisabled());
    QCOMPARE(table_->RecordNumber(), 2);  // where the walk stopped
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // A match before the bad date in the same record never reads it.
    Search("myst");
    QCOMPARE(Lines(), (QList<Line>{{2, "Myst"}}));

    // A table that is not open: the dataset's error, no notice.
    table_->Close();
    messages_->shown.clear();
    Search("doom");
    QVERIFY(Lines().isEmpty());
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown[0].text,
             QStringLiteral("Cannot perform this operation on a closed dataset."));
  }

  // The history neither completes nor replaces what is typed: the text
  // searched is the text typed, also after the focus has left the box.
  void searchedTextIsExactlyWhatWasTyped_data() {
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leaveTheBox");
    QTest::addColumn<QList<int>>("records");
    QTest::addColumn<QStringList>("history");
    QTest::newRow("prefix of an entry, Enter")
        << QStringList{"Ottobit"} << "o" << false << QList<int>{1, 2, 3}
        << QStringList{"Ottobit", "o"};
    QTest::newRow("prefix of an entry, focus out")
        << QStringList{"Ottobit"} << "ott" << true << QList<int>{1}
        << QStringList{"Ottobit", "ott"};
    QTest::newRow("entry in other letter case, focus out")
        << QStringList{"modalit\u00E0"} << "MODALIT\u00C0" << true << QList<int>{3}
        << QStringList{"modalit\u00E0"};
    QTest::newRow("entry in other letter case, Enter")
        << QStringList{"modalit\u00E0"} << "MODALIT\u00C0" << false << QList<int>{3}
        << QStringList{"modalit\u00E0"};
  }
  void searchedTextIsExactlyWhatWasTyped() {
    QFETCH(QStringList, earlier);
    QFETCH(QString, typed);
    QFETCH(bool, leaveTheBox);
    QFETCH(QList<int>, records);
    QFETCH(QStringList, history);
    Open(HistoryTable());
    for (const QString& text : earlier) Search(text);

    TypeKeys(typed);
    if (leaveTheBox) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QVERIFY(!dialog_->EditSearch->hasFocus());
      QCOMPARE(dialog_->EditSearch->currentText(), typed);
      QTest::mouseClick(dialog_->BtnSearch, Qt::LeftButton);
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(dialog_->EditSearch->currentText(), typed);
    QCOMPARE(RecordsListed(), records);
    QCOMPARE(History(), history);
  }

  // Typed text has no current history entry: either arrow then takes the
  // first entry, and the arrows go on from there, stopping at the ends.
  // "v" is Down, "^" is Up, any other character is typed.
  void historyByArrowKeys_data() {
    QTest::addColumn<QStringList>("earlier");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    const QStringList two{"Rally", "Kart"};
    QTest::newRow("Down from typed text") << two << "xv"
                                          << "Rally";
    QTest::newRow("Up from typed text") << two << "x^"
                                        << "Rally";
    QTest::newRow("Down twice") << two << "xvv"
                                << "Kart";
    QTest::newRow("Down twice, Up") << two << "xvv^"
                                    << "Rally";
    QTest::newRow("Down past the last") << two << "xvvv"
                                        << "Kart";
    QTest::newRow("Up past the first") << two << "xv^^"
                                       << "Rally";
    QTest::newRow("typing after a choice") << two << "xvvyv"
                                           << "Rally";
    QTest::newRow("one entry, Down") << QStringList{"Rally"} << "xv"
                                     << "Rally";
    QTest::newRow("one entry, Up") << QStringList{"Rally"} << "x^"
                                   << "Rally";
    QTest::newRow("one entry, emptied box, Down") << QStringList{"Rally"} << "v"
                                                  << "Rally";
  }
  void historyByArrowKeys() {
    QFETCH(QStringList, earlier);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    for (const QString& text : earlier) Search(text);
    const QList<Line> lines = Lines();
    QWidget* box = FocusOnEditBox();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar key : keys) {
      if (key == u'v') {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      } else if (key == u'^') {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
      } else {
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
      }
    }
    QCOMPARE(dialog_->EditSearch->currentText(), shown);
    QCOMPARE(Lines(), lines);  // choosing searches nothing
    QCOMPARE(History(), earlier);
  }

  // Tabbing into the result list makes line 1 current but selects nothing:
  // the first key that moves selects line 1 and jumps there; then the keys
  // move line by line. The lines of "word" are records 1, 2 and 4.
  void resultListByKeys_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("record");
    QTest::newRow("Down first") << QList<int>{Qt::Key_Down} << 1;
    QTest::newRow("Home first") << QList<int>{Qt::Key_Home} << 1;
    QTest::newRow("Up first") << QList<int>{Qt::Key_Up} << 1;
    QTest::newRow("End first") << QList<int>{Qt::Key_End} << 4;
    QTest::newRow("Down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("Down three times") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 4;
    QTest::newRow("Down past the last")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 4;
    QTest::newRow("Down, Down, Up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1;
    QTest::newRow("Down, Down, Home") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Home} << 1;
  }
  void resultListByKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, record);
    TypeKeys("word");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(RecordsListed(), (QList<int>{1, 2, 4}));
    MoveTo(5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // wraps round to the list
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog_->OutputSearch));
    for (const int key : keys) QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(table_->RecordNumber(), record);
    const QModelIndexList selected = dialog_->OutputSearch->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(dialog_->Results()->RecordNumber(selected.first().row()), record);
  }

  // The focused button is pressed by Enter as by Space, as in the archive windows.
  void keysPressTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void keysPressTheFocusedButton() {
    QFETCH(int, key);
    TypeKeys("myst");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog_->BtnSearch));
    QVERIFY(Lines().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(Lines(), (QList<Line>{{3, "Myst"}}));
  }

  // Escape and Alt+F4 close the dialog from whichever control has the
  // focus (Alt+F4 also without a window manager, as here), keeping its
  // lines; Escape in the open history list closes only the list.
  void escapeAndAltF4CloseTheDialog_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char* control : {"EditSearch", "BtnSearch", "OutputSearch"}) {
      QTest::addRow("Escape, %s", control) << control << int(Qt::Key_Escape) << int(Qt::NoModifier);
      QTest::addRow("Alt+F4, %s", control) << control << int(Qt::Key_F4) << int(Qt::AltModifier);
    }
  }
  void escapeAndAltF4CloseTheDialog() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Search("doom");
    FocusOnEditBox();
    QWidget* control = dialog_->findChild<QWidget*>(focused);
    control->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(dialog_->isHidden());
    QCOMPARE(Lines(), (QList<Line>{{1, "Doom"}, {2, "Doom"}}));
  }
  void escapeInTheHistoryListClosesOnlyTheList() {
    Search("doom");
    QWidget* box = FocusOnEditBox();
    dialog_->EditSearch->showPopup();
    QWidget* popup = dialog_->EditSearch->view();
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(dialog_->isVisible());
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(dialog_->isHidden());
  }

  void closingKeepsResultsAndHistory() {
    Search("doom");
    QVERIFY(shell::CloseForm(dialog_.get()));
    QVERIFY(dialog_->isHidden());
    dialog_->show();
    QCOMPARE(Lines(), (QList<Line>{{1, "Doom"}, {2, "Doom"}}));
    QCOMPARE(History(), QStringList{"doom"});
  }

 private:
  struct Line {
    int record;
    QString text;
    bool operator==(const Line& o) const { return record == o.record && text == o.text; }
  };
  friend char* toString(const Line& l) {
    return QTest::toString(QStringLiteral("{%1 '%2'}").arg(l.record).arg(l.text));
  }

  void Open(const DbfFixture& fixture) {
    cleanup();
    dir_ = std::make_unique<dbf::test::TempDir>();
    const std::string path = dir_->File("reviews.dbf");
    dbf::test::WriteFile(path, dbf::test::BuildDbf(fixture));
    table_ = std::make_unique<dbf::TMDBFTable>();
    table_->SetName("TableReviews");
    table_->SetFileName(path);
    table_->SetActive(true);
    source_ = std::make_unique<dbf::TDataSource>(table_.get());
    source_->AddObserver(&display_);
    owner_ = std::make_unique<QWidget>();
    dialog_ = std::make_unique<TFormRicerca>(owner_.get());
    dialog_->SetupSearch(shell::LoadText(2039), QStringLiteral("TITLE"),
                         QStringLiteral("SearchReview"), table_.get());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    messages_ = std::make_unique<MessageRecorder>();
  }

  // The search history's texts: a prefix of one, the same word in both
  // cases of an accented letter (a different text to the match rule).
  static DbfFixture HistoryTable() {
    return Reviews({Record("Ottobit", "", ""), Record("modalit\xE0", "", ""),
                    Record("MODALIT\xC0", "", ""), Record("Kart", "", ""),
                    Record("Rally", "", "")});
  }

  void MoveTo(int record) {
    table_->First();
    table_->MoveBy(record - 1);
    QCOMPARE(table_->RecordNumber(), record);
  }
  // The widget that receives the keys typed into the edit box.
  QWidget* FocusOnEditBox() {
    dialog_->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(dialog_.get())); }();
    dialog_->EditSearch->setFocus();
    return QApplication::focusWidget();
  }
  // Replaces the edit box's text by typing `text` into it, key by key.
  void TypeKeys(const QString& text) {
    QWidget* box = FocusOnEditBox();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(QApplication::focusWidget(), text);
  }
  void Type(const QString& text) { dialog_->EditSearch->setEditText(text); }
  void Search(const QString& text) {
    Type(text);
    dialog_->BtnSearchClick();
  }
  void Click(int row) {
    QAbstractItemView* view = dialog_->OutputSearch;
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  }

  QList<Line> Lines() const {
    QList<Line> lines;
    const browse::TSearchResultModel* model = dialog_->Results();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      lines.append({model->data(index, browse::TSearchResultModel::RecordNumberRole).toInt(),
                    model->data(index).toString()});
    }
    return lines;
  }
  QList<int> RecordsListed() const {
    QList<int> records;
    for (const Line& line : Lines()) records << line.record;
    return records;
  }
  QStringList History() const {
    QStringList entries;
    for (int i = 0; i < dialog_->EditSearch->count(); ++i)
      entries << dialog_->EditSearch->itemText(i);
    return entries;
  }

  QTemporaryDir config_;
  std::unique_ptr<dbf::test::TempDir> dir_;
  std::unique_ptr<dbf::TMDBFTable> table_;
  std::unique_ptr<dbf::TDataSource> source_;
  DisplayLog display_;
  std::unique_ptr<QWidget> owner_;
  std::unique_ptr<TFormRicerca> dialog_;
  std::unique_ptr<MessageRecorder> messages_;
  QList<ui::MessageRequest> told;
};

QTEST_MAIN(SearchDialogTest)
#include "search_dialog_test.moc"
