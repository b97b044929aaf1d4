// The data-aware controls on a table of their own: the navigator's buttons
// and keys, the field text's sizing and Windows-1252 decoding, the memo that
// cannot be edited, and the bindings' lifetimes.

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

#include "browse_test_support.h"
#include "dbf/mdbf_table.h"
#include "ui/db_data_source.h"
#include "ui/db_memo.h"
#include "ui/db_navigator.h"
#include "ui/db_text.h"
#include "ui/fonts.h"

using browse::test::DbfBytes;
using browse::test::TableFixture;
using Nav = ui::DBNavigator;

namespace {

// A table open on `fixture`, written into a temporary folder.
struct OpenTable {
  explicit OpenTable(const TableFixture& fixture) {
    const QString path = folder.filePath("t.dbf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the table");
    const std::string bytes = DbfBytes(fixture);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    table.SetFileName(path.toStdString());
    table.SetActive(true);
  }
  QTemporaryDir folder;
  dbf::TMDBFTable table;
};

TableFixture Names(std::vector<std::string> names) {
  TableFixture fixture{{{"NAME", 'C', 60}}, {}};
  for (auto& name : names) fixture.records.push_back({std::move(name)});
  return fixture;
}

// Which buttons are enabled, as "FPNL" with "-" for a disabled one.
QString Enabled(const Nav& navigator) {
  QString state;
  const char letters[] = "FPNL";
  for (int b = 0; b < Nav::kButtonCount; ++b) {
    state += navigator.ButtonEnabled(Nav::Button(b)) ? QLatin1Char(letters[b]) : QLatin1Char('-');
  }
  return state;
}

}  // namespace

class DBControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::InstallDesignFonts(); }

  void navigatorButtonsFollowBofAndEof();
  void navigatorClicksAndKeys();
  void navigatorOnEmptyAndClosedTables();
  void fieldTextDecodesAndSizesItself();
  void fieldTextWaitsWhileControlsAreSuspended();
  void memoShowsTheFieldAndCannotBeEdited();
  void memoBreaksAWordWiderThanItself();
  void bindingsSurviveAnyOrderOfDestruction();
};

void DBControlsTest::navigatorButtonsFollowBofAndEof() {
  OpenTable t(Names({"uno", "due", "tre"}));
  QWidget window;
  ui::DBDataSource source(&window);
  source.SetDataSet(&t.table);
  auto* navigator = new Nav(&window);
  navigator->SetDataSource(&source);

  QCOMPARE(Enabled(*navigator), QStringLiteral("--NL"));  // opened: on the first record, Bof
  t.table.Next();
  QCOMPARE(Enabled(*navigator), QStringLiteral("FPNL"));
  t.table.Last();
  QCOMPARE(Enabled(*navigator), QStringLiteral("FP--"));
  t.table.Prior();
  QCOMPARE(Enabled(*navigator), QStringLiteral("FPNL"));
  t.table.First();
  QCOMPARE(Enabled(*navigator), QStringLiteral("--NL"));

  QCOMPARE(Nav::Hint(Nav::nbFirst), QStringLiteral("First record"));
  QCOMPARE(Nav::Hint(Nav::nbPrior), QStringLiteral("Prior record"));
  QCOMPARE(Nav::Hint(Nav::nbNext), QStringLiteral("Next record"));
  QCOMPARE(Nav::Hint(Nav::nbLast), QStringLiteral("Last record"));
}

void DBControlsTest::navigatorClicksAndKeys() {
  OpenTable t(Names({"uno", "due", "tre", "quattro"}));
  QWidget window;
  ui::DBDataSource source(&window);
  source.SetDataSet(&t.table);
  auto* navigator = new Nav(&window);
  navigator->setGeometry(0, 0, 188, 20);
  navigator->SetDataSource(&source);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  const auto click = [&](Nav::Button button) {
    QTest::mouseClick(navigator, Qt::LeftButton, {}, navigator->ButtonRect(button).center());
  };
  QCOMPARE(navigator->ButtonRect(Nav::nbLast), QRect(141, 0, 47, 20));
  click(Nav::nbLast);
  QCOMPARE(t.table.RecordNumber(), 4);
  click(Nav::nbPrior);
  QCOMPARE(t.table.RecordNumber(), 3);
  click(Nav::nbFirst);
  QCOMPARE(t.table.RecordNumber(), 1);
  click(Nav::nbPrior);  // disabled on the first record
  QCOMPARE(t.table.RecordNumber(), 1);
  click(Nav::nbNext);
  QCOMPARE(t.table.RecordNumber(), 2);
  // A click gives the navigator the focus, on the clicked button.
  QVERIFY(navigator->hasFocus());
  QCOMPARE(navigator->FocusedButton(), Nav::nbNext);
  // A press released away from the button is no click.
  QTest::mousePress(navigator, Qt::LeftButton, {}, navigator->ButtonRect(Nav::nbNext).center());
  QTest::mouseRelease(navigator, Qt::LeftButton, {}, navigator->ButtonRect(Nav::nbLast).center());
  QCOMPARE(t.table.RecordNumber(), 2);

  // Left and Right move the focused button, stopping at the ends; Space presses it.
  QTest::keyClick(navigator, Qt::Key_Right);
  QTest::keyClick(navigator, Qt::Key_Right);
  QCOMPARE(navigator->FocusedButton(), Nav::nbLast);
  QCOMPARE(t.table.RecordNumber(), 2);
  QTest::keyClick(navigator, Qt::Key_Space);
  QCOMPARE(t.table.RecordNumber(), 4);
  for (int i = 0; i < 5; ++i) QTest::keyClick(navigator, Qt::Key_Left);
  QCOMPARE(navigator->FocusedButton(), Nav::nbFirst);
  QTest::keyClick(navigator, Qt::Key_Space);
  QCOMPARE(t.table.RecordNumber(), 1);
}

void DBControlsTest::navigatorOnEmptyAndClosedTables() {
  OpenTable empty(Names({}));
  dbf::TMDBFTable closed;
  for (dbf::TMDBFTable* table : {&empty.table, &closed}) {
    QWidget window;
    ui::DBDataSource source(&window);
    source.SetDataSet(table);
    auto* navigator = new Nav(&window);
    navigator->SetDataSource(&source);
    QCOMPARE(Enabled(*navigator), QStringLiteral("----"));
    navigator->BtnClick(Nav::nbLast);  // a disabled button does nothing, raises nothing
  }
  // Unbound: nothing to move.
  Nav unbound(nullptr);
  QCOMPARE(Enabled(unbound), QStringLiteral("----"));
}

void DBControlsTest::fieldTextDecodesAndSizesItself() {
  // "Caffè a 2 €" in Windows-1252, then a long title.
  OpenTable t(
      Names({"Caff\xE8 a 2 \x80", "Un titolo molto lungo che non entra in una riga sola", ""}));
  QWidget window;
  ui::DBDataSource source(&window);
  source.SetDataSet(&t.table);
  auto* autoSized = new ui::DBText(&window);
  autoSized->setFont(ui::DesignFont(ui::kArial, 15, ui::FontStyle::Bold));
  autoSized->move(120, 176);
  autoSized->SetAutoSize(true);
  autoSized->SetDataField("name");  // field names match without regard to case
  autoSized->SetDataSource(&source);
  auto* wrapped = new ui::DBText(&window);
  wrapped->setGeometry(120, 84, 100, 40);
  wrapped->SetWordWrap(true);
  wrapped->SetDataField("NAME");
  wrapped->SetDataSource(&source);

  const QString caffe = QString::fromUtf8("Caff\u00E8 a 2 \u20AC");
  QCOMPARE(autoSized->Text(), caffe);
  const QFontMetrics metrics(autoSized->font());
  // One line of bold 15 px: the design line height, 18.
  QCOMPARE(autoSized->geometry(), QRect(120, 176, metrics.horizontalAdvance(caffe), 18));

  t.table.Next();
  QVERIFY(autoSized->width() > metrics.horizontalAdvance(caffe));
  QCOMPARE(wrapped->Text(), autoSized->Text());
  QCOMPARE(wrapped->geometry(), QRect(120, 84, 100, 40));  // fixed: wraps and clips instead

  t.table.Next();  // an empty field: nothing shown, one blank's width
  QCOMPARE(autoSized->Text(), QString());
  QCOMPARE(autoSized->width(), metrics.horizontalAdvance(QLatin1Char(' ')));

  // A field the table does not have shows nothing.
  auto* missing = new ui::DBText(&window);
  missing->SetDataField("NOPE");
  missing->SetDataSource(&source);
  QCOMPARE(missing->Text(), QString());
}

void DBControlsTest::fieldTextWaitsWhileControlsAreSuspended() {
  OpenTable t(Names({"uno", "due", "tre"}));
  QWidget window;
  ui::DBDataSource source(&window);
  source.SetDataSet(&t.table);
  auto* text = new ui::DBText(&window);
  text->SetDataField("NAME");
  text->SetDataSource(&source);
  {
    const dbf::TControlsDisabled quiet(t.table);
    t.table.Last();
    QCOMPARE(text->Text(), QStringLiteral("uno"));
  }
  QCOMPARE(text->Text(), QStringLiteral("tre"));
  t.table.Close();
  QCOMPARE(text->Text(), QString());
}

void DBControlsTest::memoShowsTheFieldAndCannotBeEdited() {
  OpenTable t(Names({"Quaranta tappe su sterrato, neve e asfalto.", "La modalit\xE0 carriera"}));
  QWidget window;
  ui::DBDataSource source(&window);
  source.SetDataSet(&t.table);
  auto* memo = new ui::DBMemo(&window);
  memo->setGeometry(0, 0, 160, 130);
  memo->SetDataField("NAME");
  memo->SetDataSource(&source);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  QCOMPARE(memo->toPlainText(), QStringLiteral("Quaranta tappe su sterrato, neve e asfalto."));
  QCOMPARE(memo->focusPolicy(), Qt::StrongFocus);
  QVERIFY(!memo->verticalScrollBar()->isVisible() && !memo->horizontalScrollBar()->isVisible());
  memo->setFocus();
  QTest::keyClicks(memo, "xyz");
  QTest::keyClick(memo, Qt::Key_Backspace);
  QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(memo->toPlainText(), QStringLiteral("Quaranta tappe su sterrato, neve e asfalto."));
  // The caret moves and selects by keyboard.
  QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(memo->textCursor().hasSelection());

  t.table.Next();
  QCOMPARE(memo->toPlainText(), QString::fromUtf8("La modalit\u00E0 carriera"));
}

// A word as long as a character field can hold (254 characters, such as a
// long address) is broken at the memo's width: every line fits, the lines
// hold the whole word, and the caret brings its end into view.
void DBControlsTest::memoBreaksAWordWiderThanItself() {
  std::string word;
  for (int i = 0; word.size() < 254; ++i) word += "abcdefghijklmnopqrstuvwxyz0123456789"[i % 36];
  OpenTable t({{{"NOTES", 'C', 254}}, {{word}}});
  QWidget window;
  ui::DBDataSource source(&window);
  source.SetDataSet(&t.table);
  auto* memo = new ui::DBMemo(&window);
  memo->setGeometry(0, 0, 160, 130);
  memo->setFont(ui::DesignFont(ui::kArial, 13));
  memo->SetDataField("NOTES");
  memo->SetDataSource(&source);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  const QTextBlock block = memo->document()->firstBlock();
  const QTextLayout* layout = block.layout();
  QVERIFY(layout->lineCount() > 10);
  QString shown;
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    QVERIFY2(
        line.naturalTextWidth() <= memo->viewport()->width(),
        qPrintable(QStringLiteral("line %1 is %2 px wide").arg(i).arg(line.naturalTextWidth())));
    shown += block.text().mid(line.textStart(), line.textLength());
  }
  QCOMPARE(shown, QString::fromStdString(word));

  memo->setFocus();
  QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
  QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
}

// A window's controls, data source and table go in whatever order the
// window's destruction takes them; nothing may be reached after it is gone.
void DBControlsTest::bindingsSurviveAnyOrderOfDestruction() {
  auto t = std::make_unique<OpenTable>(Names({"uno"}));
  auto source = std::make_unique<ui::DBDataSource>(nullptr);
  source->SetDataSet(&t->table);
  auto text = std::make_unique<ui::DBText>(nullptr);
  text->SetDataField("NAME");
  text->SetDataSource(source.get());
  auto navigator = std::make_unique<Nav>(nullptr);
  navigator->SetDataSource(source.get());

  t.reset();  // the table first: the source loses its data set
  QVERIFY(source->DataSet() == nullptr);
  source.reset();  // then the source: the controls are left unbound
  QVERIFY(text->Text() == QStringLiteral("uno"));
  text.reset();
  navigator.reset();
}

QTEST_MAIN(DBControlsTest)
#include "db_controls_test.moc"
