// The placement component on stand-in windows wired in the way the archive
// windows and their search dialogs are: a fixed-size window that owns a
// resizable dialog. Run offscreen: one 800 x 800 screen at 96 pixels per
// inch, every window framed by 2 pixels on each side.
#include <QCloseEvent>
#include <QScreen>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "placement_test_support.h"
#include "shell/form_placement.h"

using placement_test::ConfigFolder;

namespace {

// Client sizes exclude the frame and frame sizes include it. With 2 pixels on each side the frame
// adds 4 both ways, so 632 x 449 becomes 636 x 453. Stored positions are frame rectangles.
constexpr QSize kArchiveClient(632, 449);
constexpr QSize kArchiveFrame(636, 453);
constexpr QSize kDialogClient(274, 444);
constexpr QSize kDialogFrame(278, 448);
// Centred on the 800 x 800 screen.
constexpr QRect kCentredArchive(QPoint(82, 173), kArchiveFrame);
// (800 - 278) / 2 = 261 and (800 - 448) / 2 = 176. The archive window's corner is found the same
// way, with 173.5 cut down to 173.
constexpr QRect kCentredDialog(QPoint(261, 176), kDialogFrame);

// Stands in for a search dialog: resizable, section set before its first show.
class SearchDialogStandIn : public QWidget {
 public:
  // Qt::Window makes this a top-level window of its own although it has an owner. The designed
  // size is set first, so that it is what the window has when nothing usable is stored.
  SearchDialogStandIn(QWidget* owner, const QString& section) : QWidget(owner, Qt::Window) {
    resize(kDialogClient);
    PlacementInfo = new shell::TFormPlacement(this);
    PlacementInfo->SetIniSection(section);
    PlacementInfo->SetCentredOnScreen(true);
  }
  // Called here while the widget is still whole, because a dialog still open at this point has its
  // rectangle and visibility written.
  ~SearchDialogStandIn() override { PlacementInfo->FormDestroying(); }

  shell::TFormPlacement* PlacementInfo;
};

// Stands in for an archive window: fixed size; closing it closes its dialog,
// destroying it destroys the dialog.
class ArchiveWindowStandIn : public QWidget {
 public:
  explicit ArchiveWindowStandIn(const QString& section = QStringLiteral("FormReviews")) {
    setFixedSize(kArchiveClient);
    PlacementInfo = new shell::TFormPlacement(this);
    PlacementInfo->SetIniSection(section);
    PlacementInfo->SetCentredOnScreen(true);
  }
  // The order decides the order in the store: the archive window writes its section first, and
  // only then does deleting the dialog make it write its own. Deleting null is harmless if no
  // dialog was ever shown, and a deleted child leaves its parent's list, so it is not deleted
  // twice.
  ~ArchiveWindowStandIn() override {
    PlacementInfo->FormDestroying();
    delete SearchDialog;  // the form's own destroy handler
  }

  // Creates the dialog once and then reuses it, so a closed dialog keeps its rectangle and can be
  // written again when the owner closes.
  SearchDialogStandIn* ShowSearchDialog() {
    if (SearchDialog == nullptr) {
      SearchDialog = new SearchDialogStandIn(this, QStringLiteral("SearchReview"));
    }
    SearchDialog->show();
    return SearchDialog;
  }

  shell::TFormPlacement* PlacementInfo;
  SearchDialogStandIn* SearchDialog = nullptr;
  bool allowClose = true;

 protected:
  // A refused close returns before the dialog is touched, so neither window is closed. Otherwise
  // the dialog goes through CloseForm() even if it is already hidden, which is what makes it write
  // its section again.
  void closeEvent(QCloseEvent* event) override {
    if (!allowClose) {
      event->ignore();
      return;
    }
    if (SearchDialog != nullptr) shell::CloseForm(SearchDialog);
  }
};

}  // namespace

// Qt Test finds the slots by name. initTestCase() runs once, while init() and cleanup() surround
// each test function and each of its data rows, so every row has its own empty configuration and
// its own list of error reports. A slot ending in _data supplies the rows for the slot of the same
// name.
class FormPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void firstRunOpensCentredAndWritesAtFirstClose();
  void archiveWindowReopensWhereItWasLeft();
  void archiveWindowTakesOnlyTheCorner_data();
  void archiveWindowTakesOnlyTheCorner();
  void dialogReopensWithItsSizeAndPlace();
  void maximisedDialogKeepsItsNormalRectangle();
  void currentScreenSizeNamesComeFirst_data();
  void currentScreenSizeNamesComeFirst();
  void pixelsPerInchDecidesThePosition_data();
  void pixelsPerInchDecidesThePosition();
  void showCmdGivesTheState_data();
  void showCmdGivesTheState();
  void normPosWordsAndTheirDefaults_data();
  void normPosWordsAndTheirDefaults();
  void positionOffEveryScreenIsBroughtBack_data();
  void positionOffEveryScreenIsBroughtBack();
  void storedNumbersOutOfRange_data();
  void storedNumbersOutOfRange();
  void veryLargeStoreStillPlacesTheWindow();
  void programEndWritesAnOpenWindowAsVisible();
  void destroyWritesArchiveWindowBeforeItsDialog();
  void closingArchiveWindowRewritesItsHiddenDialog();
  void writesNothingUnlessShownAndClosed();
  void storeThatCannotBeCreatedIsReported();
  void storeThatCannotBeWrittenIsReported();
  void damagedStoreOpensAtTheDefaults_data();
  void damagedStoreOpensAtTheDefaults();

 private:
  // Both are made by init() and released by cleanup(). Windows local to a test are destroyed
  // before cleanup(), so whatever they write or report at their end still reaches this folder and
  // this recorder.
  std::unique_ptr<ConfigFolder> config_;
  std::unique_ptr<MessageRecorder> messages_;
};

void FormPlacementTest::initTestCase() {
  // The expected texts below are those of the offscreen screen.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A failure here stops the whole run. On another screen the centred rectangles and the names
  // ending in (800x800) would all be wrong, and the failures that followed would say nothing
  // useful.
  QCOMPARE(screen->geometry().size(), QSize(800, 800));
  QCOMPARE(qRound(screen->logicalDotsPerInch()), 96);
}

void FormPlacementTest::init() {
  config_ = std::make_unique<ConfigFolder>();
  messages_ = std::make_unique<MessageRecorder>();
}

void FormPlacementTest::cleanup() {
  // Every test takes the error reports it expects.
  const QStringList unexpected = messages_->TakeErrorReports();
  // Both objects are released before the comparison, because a failing QCOMPARE returns at once
  // and would leave them in place.
  messages_.reset();
  config_.reset();
  QCOMPARE(unexpected, QStringList());
}

void FormPlacementTest::firstRunOpensCentredAndWritesAtFirstClose() {
  auto window = std::make_unique<ArchiveWindowStandIn>();
  QVERIFY(!config_->StoreExists());
  window->show();
  QCOMPARE(window->frameGeometry(), kCentredArchive);
  QCOMPARE(window->size(), kArchiveClient);
  // The store is created at the first show; the section at the first close.
  QVERIFY(config_->StoreExists());
  // Showing creates an empty file only, so a window that is shown but not closed has no section
  // yet.
  QCOMPARE(config_->StoreBytes(), QByteArray());

  window->close();
  // Right and bottom are the edges just past the frame: 82 + 636 = 718 and 173 + 453 = 626.
  // Positions are written twice, first under the name with the screen size and then under the
  // plain name. Visible=0 records that the window was closed by the user and not by the end of the
  // program.
  QCOMPARE(config_->StoreText(), QStringLiteral("[FormReviews]\n"
                                                "Flags=0\n"
                                                "ShowCmd=1\n"
                                                "PixelsPerInch=96\n"
                                                "MinMaxPos(800x800)=-1,-1,-2,-2\n"
                                                "MinMaxPos=-1,-1,-2,-2\n"
                                                "NormPos(800x800)=82,173,718,626\n"
                                                "NormPos=82,173,718,626\n"
                                                "Visible=0\n"));
}

void FormPlacementTest::archiveWindowReopensWhereItWasLeft() {
  auto window = std::make_unique<ArchiveWindowStandIn>();
  window->show();
  window->move(100, 50);
  window->close();
  // The move changes the corner only: 100 + 636 = 736 and 50 + 453 = 503.
  QCOMPARE(config_->StoredValue("FormReviews", "NormPos(800x800)"),
           QStringLiteral("100,50,736,503"));
  window->show();
  QCOMPARE(window->frameGeometry(), QRect(QPoint(100, 50), kArchiveFrame));

  // Read at every show, not only the first: a position stored meanwhile
  // is taken, with the window's own size.
  window->close();
  config_->WriteStore("[FormReviews]\nNormPos=30,40,300,200\n");
  window->show();
  // The stored rectangle is 270 x 160, but a fixed-size window takes only its corner.
  QCOMPARE(window->frameGeometry(), QRect(QPoint(30, 40), kArchiveFrame));

  // Bringing forward a window already shown reads nothing.
  config_->WriteStore("[FormReviews]\nNormPos=200,200,836,653\n");
  // The window is visible, so this show is no new opening. Had the store been read, the window
  // would have jumped to 200,200.
  window->show();
  QCOMPARE(window->frameGeometry().topLeft(), QPoint(30, 40));

  // The next run: a new window reads what this one wrote at its end.
  window.reset();
  // The old window was still open when it was destroyed, so it wrote 30,40 over the 200,200 put in
  // the store by hand. The new window therefore opens at 30,40.
  auto nextRun = std::make_unique<ArchiveWindowStandIn>();
  nextRun->show();
  QCOMPARE(nextRun->frameGeometry(), QRect(QPoint(30, 40), kArchiveFrame));
}

void FormPlacementTest::archiveWindowTakesOnlyTheCorner_data() {
  QTest::addColumn<QByteArray>("normPos");
  QTest::addColumn<QPoint>("corner");
  QTest::newRow("another width and height") << QByteArray("10,20,300,200") << QPoint(10, 20);
  // A resizable dialog rejects a rectangle whose right edge is not right of its left edge. Here
  // the size is not used at all, so the corner is still good.
  QTest::newRow("right edge left of the left one") << QByteArray("10,20,5,5") << QPoint(10, 20);
  QTest::newRow("only two numbers") << QByteArray("10,20") << QPoint(10, 20);
}

void FormPlacementTest::archiveWindowTakesOnlyTheCorner() {
  QFETCH(QByteArray, normPos);
  QFETCH(QPoint, corner);
  config_->WriteStore("[FormReviews]\nNormPos=" + normPos + "\n");
  ArchiveWindowStandIn window;
  window.show();
  QCOMPARE(window.frameGeometry(), QRect(corner, kArchiveFrame));
  QCOMPARE(window.size(), kArchiveClient);
}

void FormPlacementTest::dialogReopensWithItsSizeAndPlace() {
  {
    ArchiveWindowStandIn owner;
    owner.show();
    SearchDialogStandIn* dialog = owner.ShowSearchDialog();
    QCOMPARE(dialog->frameGeometry(), kCentredDialog);
    dialog->resize(300, 500);
    dialog->move(10, 20);
    dialog->close();
    // The client size 300 x 500 gives a frame of 304 x 504, hence the edges 10 + 304 = 314 and 20
    // + 504 = 524.
    QCOMPARE(config_->StoredValue("SearchReview", "NormPos"), QStringLiteral("10,20,314,524"));
    QCOMPARE(config_->StoredValue("SearchReview", "Visible"), QStringLiteral("0"));
  }
  ArchiveWindowStandIn nextRun;
  nextRun.show();
  SearchDialogStandIn* dialog = nextRun.ShowSearchDialog();
  // Read back, the edges give the frame size again, and taking off the 4 pixels of frame returns
  // the client size. A mix-up of frame and client sizes would make the dialog grow or shrink by 4
  // at every run.
  QCOMPARE(dialog->frameGeometry(), QRect(10, 20, 304, 504));
  QCOMPARE(dialog->size(), QSize(300, 500));
}

void FormPlacementTest::maximisedDialogKeepsItsNormalRectangle() {
  {
    SearchDialogStandIn dialog(nullptr, QStringLiteral("SearchDemo"));
    dialog.show();
    dialog.move(10, 20);
    dialog.showMaximized();
    dialog.close();
    // State and rectangle are kept apart: 3 stands for maximised, while NormPos holds the place
    // before maximising, 10 + 278 = 288 and 20 + 448 = 468. Storing the maximised rectangle would
    // leave nothing to restore to.
    QCOMPARE(config_->StoredValue("SearchDemo", "ShowCmd"), QStringLiteral("3"));
    QCOMPARE(config_->StoredValue("SearchDemo", "NormPos"), QStringLiteral("10,20,288,468"));
  }
  SearchDialogStandIn nextRun(nullptr, QStringLiteral("SearchDemo"));
  nextRun.show();
  QVERIFY(nextRun.isMaximized());
  // The stored rectangle is hidden behind the maximised state, so the window is taken out of it to
  // make the rectangle visible.
  nextRun.showNormal();
  QCOMPARE(nextRun.frameGeometry(), QRect(QPoint(10, 20), kDialogFrame));
}

void FormPlacementTest::currentScreenSizeNamesComeFirst_data() {
  QTest::addColumn<QByteArray>("section");
  QTest::addColumn<QPoint>("corner");
  QTest::newRow("only the plain name") << QByteArray("NormPos=40,50") << QPoint(40, 50);
  // The name with the current screen size is looked up first, whatever the order in the file.
  QTest::newRow("the current size wins")
      << QByteArray("NormPos(800x800)=60,70\nNormPos=40,50") << QPoint(60, 70);
  QTest::newRow("another size is not read")
      << QByteArray("NormPos(1280x1024)=60,70\nNormPos=40,50") << QPoint(40, 50);
  // An empty value counts as no value, so the plain name is used.
  QTest::newRow("an empty value at the current size")
      << QByteArray("NormPos(800x800)=\nNormPos=40,50") << QPoint(40, 50);
}

void FormPlacementTest::currentScreenSizeNamesComeFirst() {
  QFETCH(QByteArray, section);
  QFETCH(QPoint, corner);
  config_->WriteStore("[FormReviews]\n" + section + "\n");
  ArchiveWindowStandIn window;
  window.show();
  QCOMPARE(window.frameGeometry().topLeft(), corner);
}

void FormPlacementTest::pixelsPerInchDecidesThePosition_data() {
  QTest::addColumn<QByteArray>("pixelsPerInch");
  QTest::addColumn<QRect>("normalFrame");
  // The stored edges 10,20,400,500 as a corner and size: 400 - 10 = 390 and 500 - 20 = 480.
  const QRect stored(10, 20, 390, 480);
  // A position saved at another resolution is dropped and the dialog is centred at its designed
  // size, yet ShowCmd from the same section still applies.
  QTest::newRow("another value: centred") << QByteArray("120") << kCentredDialog;
  QTest::newRow("the current value") << QByteArray("96") << stored;
  QTest::newRow("the current value in hexadecimal") << QByteArray("0x60") << stored;
  // An unreadable number falls back to the screen's own 96, which matches, so the position is used
  // and not dropped.
  QTest::newRow("not a number reads as the current value") << QByteArray("9 6") << stored;
}

void FormPlacementTest::pixelsPerInchDecidesThePosition() {
  QFETCH(QByteArray, pixelsPerInch);
  QFETCH(QRect, normalFrame);
  config_->WriteStore(
      "[SearchDemo]\nShowCmd=3\nNormPos=10,20,400,500\nPixelsPerInch=" + pixelsPerInch + "\n");
  SearchDialogStandIn dialog(nullptr, QStringLiteral("SearchDemo"));
  dialog.show();
  QVERIFY(dialog.isMaximized());  // the state applies in every case
  dialog.showNormal();
  QCOMPARE(dialog.frameGeometry(), normalFrame);
}

void FormPlacementTest::showCmdGivesTheState_data() {
  QTest::addColumn<QByteArray>("values");
  QTest::addColumn<Qt::WindowStates>("state");
  const Qt::WindowStates normal = Qt::WindowNoState;
  const Qt::WindowStates minimised = Qt::WindowMinimized;
  const Qt::WindowStates maximised = Qt::WindowMaximized;
  const struct {
    const char* showCmd;
    Qt::WindowStates state;
  } rows[] = {{"0", normal},      {"1", normal},      {"2", minimised}, {"3", maximised},
              {"4", normal},      {"5", normal},      {"6", minimised}, {"7", minimised},
              {"8", normal},      {"9", normal},      {"10", normal},   {"-3", normal},
              {"0x3", maximised}, {"0X2", minimised}, {"0x", normal},   {"3x", normal}};
  for (const auto& row : rows) {
    QTest::addRow("ShowCmd %s", row.showCmd) << QByteArray("ShowCmd=") + row.showCmd << row.state;
  }
  QTest::newRow("no ShowCmd") << QByteArray("NormPos=10,20,300,400") << normal;
  // With Flags=2 a minimised window also carries the maximised state, so it returns to full screen
  // when restored.
  QTest::newRow("minimised, restoring to maximised")
      << QByteArray("Flags=2\nShowCmd=2") << (Qt::WindowMinimized | Qt::WindowMaximized);
}

void FormPlacementTest::showCmdGivesTheState() {
  QFETCH(QByteArray, values);
  QFETCH(Qt::WindowStates, state);
  config_->WriteStore("[SearchDemo]\n" + values + "\n");
  SearchDialogStandIn dialog(nullptr, QStringLiteral("SearchDemo"));
  dialog.show();
  QCOMPARE(dialog.windowState(), state);

  // Written back as the record's show state and flags.
  dialog.close();
  const bool minimised = state.testFlag(Qt::WindowMinimized);
  // Minimised is tested first because a window can have both states, and then 2 is written with
  // the maximised part kept in Flags. Several read values share one written value: 6 and 7 come
  // back as 2, and 5 comes back as 1.
  const int showCmd = minimised ? 2 : state.testFlag(Qt::WindowMaximized) ? 3 : 1;
  QCOMPARE(config_->StoredValue("SearchDemo", "ShowCmd"), QString::number(showCmd));
  QCOMPARE(
      config_->StoredValue("SearchDemo", "Flags"),
      minimised && state.testFlag(Qt::WindowMaximized) ? QStringLiteral("2") : QStringLiteral("0"));
}

void FormPlacementTest::normPosWordsAndTheirDefaults_data() {
  QTest::addColumn<QByteArray>("normPos");
  QTest::addColumn<QRect>("frame");
  // The dialog was last at 100,100 with its designed frame: 100,100,378,548.
  QTest::newRow("four numbers") << QByteArray("10,20,300,400") << QRect(10, 20, 290, 380);
  QTest::newRow("blanks and commas, runs counting as one")
      << QByteArray("10 ,, 20,,300   400") << QRect(10, 20, 290, 380);
  // 0x10, 0x20, 0x100 and 0x120 are 16, 32, 256 and 288, so the size is 240 x 256.
  QTest::newRow("hexadecimal words")
      << QByteArray("0x10,0X20,0x100,0x120") << QRect(16, 32, 240, 256);
  // Missing words take the window's last edges, not its last size: 378 - 10 = 368 and 548 - 20 =
  // 528. The dialog grows when only its corner moves up and left.
  QTest::newRow("two numbers: right and bottom stay the window's")
      << QByteArray("10,20") << QRect(10, 20, 368, 528);
  // Each bad word is replaced on its own: abc becomes 100 and xyz becomes 378, giving the edges
  // 100,20,378,400.
  QTest::newRow("malformed words take the window's values")
      << QByteArray("abc,20,xyz,400") << QRect(100, 20, 278, 380);
  QTest::newRow("words after the fourth are ignored")
      << QByteArray("10 20 300 400 999") << QRect(10, 20, 290, 380);
  // The rectangle is refused as a whole. The dialog last stood at 100,100, but with no usable
  // position it is centred again.
  QTest::newRow("right edge not right of the left: nothing applied, still centred")
      << QByteArray("300,20,100,400") << kCentredDialog;
  // The stored frame is 1 x 1. A client area of at least 1 x 1 plus 4 pixels of frame makes 5 x 5.
  QTest::newRow("too small for any window: the smallest size")
      << QByteArray("10,20,11,21") << QRect(10, 20, 5, 5);
}

void FormPlacementTest::normPosWordsAndTheirDefaults() {
  QFETCH(QByteArray, normPos);
  QFETCH(QRect, frame);
  SearchDialogStandIn dialog(nullptr, QStringLiteral("SearchPatches"));
  dialog.show();
  // This first round gives the dialog known edges, which are the defaults for missing or malformed
  // words at the second show. The store is then replaced, so nothing written by the close is read
  // back.
  dialog.move(100, 100);
  dialog.close();
  config_->WriteStore("[SearchPatches]\nNormPos=" + normPos + "\n");
  dialog.show();
  QCOMPARE(dialog.frameGeometry(), frame);
}

// A window is brought back unless its whole title bar (here the 2-pixel top
// of the frame) is on the screen, so that it can always be taken hold of.
void FormPlacementTest::positionOffEveryScreenIsBroughtBack_data() {
  QTest::addColumn<QByteArray>("normPos");
  QTest::addColumn<QPoint>("corner");
  // The corner is moved by the least that brings the frame back: x to 800 - 636 = 164, y to 0.
  QTest::newRow("wholly off") << QByteArray("5000,-3000") << QPoint(800 - 636, 0);
  QTest::newRow("mostly off to the right") << QByteArray("700,100") << QPoint(800 - 636, 100);
  QTest::newRow("partly off to the left") << QByteArray("-40,100") << QPoint(0, 100);
  // One pixel of the title bar above the screen is enough to move the window down.
  QTest::newRow("title bar above the top") << QByteArray("50,-1") << QPoint(50, 0);
  // The bar covers rows 798 and 799, the last two of the screen, so the window stays although the
  // rest of it is below the edge.
  QTest::newRow("only the title bar on screen") << QByteArray("100,798") << QPoint(100, 798);
  // 164 + 636 = 800 touches the right edge exactly and is not moved.
  QTest::newRow("just on screen") << QByteArray("164,0") << QPoint(164, 0);
}

void FormPlacementTest::positionOffEveryScreenIsBroughtBack() {
  QFETCH(QByteArray, normPos);
  QFETCH(QPoint, corner);
  config_->WriteStore("[FormReviews]\nNormPos=" + normPos + "\n");
  ArchiveWindowStandIn window;
  window.show();
  QCOMPARE(window.frameGeometry(), QRect(corner, kArchiveFrame));
}

// Numbers at the integer limits and sizes larger than the screen: the window
// is placed by the desktop's rule (a stored size bounded by the screen's
// available area, then a frame wholly off screen brought back), and what it
// then writes is what it has, never the stored numbers.
void FormPlacementTest::storedNumbersOutOfRange_data() {
  QTest::addColumn<bool>("dialog");
  QTest::addColumn<QByteArray>("values");
  QTest::addColumn<QRect>("frame");
  QTest::addColumn<QString>("minMaxPos");  // as written back
  const QString unchanged = QStringLiteral("-1,-1,-2,-2");
  QTest::newRow("archive window at the lowest int")
      << false << QByteArray("NormPos=-2147483648,0") << QRect(QPoint(0, 0), kArchiveFrame)
      << unchanged;
  // The name with the screen size is tested here too. The corner ends at 800 - 636 = 164 and 800 -
  // 453 = 347, the lowest place at which the whole frame fits.
  QTest::newRow("archive window at the highest int")
      << false << QByteArray("NormPos(800x800)=2147483647,2147483647,0,0")
      << QRect(QPoint(164, 347), kArchiveFrame) << unchanged;
  QTest::newRow("dialog larger than the screen")
      << true << QByteArray("NormPos=0,0,30000,30000") << QRect(0, 0, 800, 800) << unchanged;
  // The size is cut to 800 x 800 first. At 100,50 the title bar would then reach past the right
  // edge, so the frame is moved to 0,0.
  QTest::newRow("dialog larger than the screen, its title bar brought back")
      << true << QByteArray("NormPos=100,50,32767,32767") << QRect(0, 0, 800, 800) << unchanged;
  // Right minus left is 4294967295, more than an int holds, so a plain int subtraction would
  // overflow.
  QTest::newRow("dialog spanning the int range")
      << true << QByteArray("NormPos=-2147483648,-2147483648,2147483647,2147483647")
      << QRect(0, 0, 800, 800) << unchanged;
  // The width is cut to 800 and the height stays 300 - 20 = 280. At x = 10 the bar would end at
  // 810, so x becomes 0, while y stays 20.
  QTest::newRow("dialog as wide as the int range allows")
      << true << QByteArray("NormPos=10,20,2147483647,300") << QRect(0, 20, 800, 280) << unchanged;
  // The first two numbers are written back limited to the 16-bit range, and the stored 5,5 is not
  // kept. The normal position is not affected.
  QTest::newRow("minimised position at the int limits")
      << true << QByteArray("MinMaxPos=-2147483648,2147483647,5,5\nNormPos=10,20,300,400")
      << QRect(10, 20, 290, 380) << QStringLiteral("-32768,32767,-2,-2");
}

void FormPlacementTest::storedNumbersOutOfRange() {
  QFETCH(bool, dialog);
  QFETCH(QByteArray, values);
  QFETCH(QRect, frame);
  QFETCH(QString, minMaxPos);
  const char* section = dialog ? "SearchReview" : "FormReviews";
  config_->WriteStore(QByteArray("[") + section + "]\n" + values + "\n");
  ArchiveWindowStandIn window;
  window.show();
  // The archive window is shown in both cases because it owns the dialog. The cast gives both
  // branches the same pointer type.
  QWidget* shown = dialog ? static_cast<QWidget*>(window.ShowSearchDialog()) : &window;
  QCOMPARE(shown->frameGeometry(), frame);

  shown->close();
  // Built from left plus width because QRect::right() is one pixel less than the edge that is
  // stored; the same holds for the bottom.
  const QString written = QStringLiteral("%1,%2,%3,%4")
                              .arg(frame.left())
                              .arg(frame.top())
                              .arg(frame.left() + frame.width())
                              .arg(frame.top() + frame.height());
  QCOMPARE(config_->StoredValue(section, "NormPos(800x800)"), written);
  QCOMPARE(config_->StoredValue(section, "NormPos"), written);
  QCOMPARE(config_->StoredValue(section, "MinMaxPos"), minMaxPos);
}

// A store of 10 MB, most of it in the window's own section, is read once at
// the show, and its value found. (How long the show takes is measured by
// hand: see docs/placement.md.)
void FormPlacementTest::veryLargeStoreStillPlacesTheWindow() {
  QByteArray content("[FormReviews]\n");
  // The filler names run through (0x1), (1x1) and so on, so none equals the current size
  // (800x800). Each holds 1,1, which would show at once if one were taken, and the real value
  // comes last, so the whole section has to be searched.
  for (int i = 0; content.size() < 10 * 1024 * 1024; ++i) {
    content += "NormPos(" + QByteArray::number(i) + "x1)=1,1\n";
  }
  content += "NormPos=30,40\n";
  config_->WriteStore(content);
  ArchiveWindowStandIn window;
  window.show();
  QCOMPARE(window.frameGeometry(), QRect(QPoint(30, 40), kArchiveFrame));
}

void FormPlacementTest::programEndWritesAnOpenWindowAsVisible() {
  {
    // Destroyed while still open, which stands for the end of the program: the place is written
    // with Visible=1.
    ArchiveWindowStandIn window;
    window.show();
    window.move(100, 50);
  }
  QCOMPARE(config_->StoredValue("FormReviews", "Visible"), QStringLiteral("1"));
  QCOMPARE(config_->StoredValue("FormReviews", "NormPos"), QStringLiteral("100,50,736,503"));

  // Closed before the end: "0", and nothing more when destroyed.
  {
    ArchiveWindowStandIn window;
    window.show();
    window.move(120, 60);
    window.close();
    QCOMPARE(config_->StoredValue("FormReviews", "Visible"), QStringLiteral("0"));
    config_->WriteStore("[FormReviews]\nNormPos=120,60\n");
  }
  // The store was replaced after the close, so any write by the destructor would change these
  // exact bytes.
  QCOMPARE(config_->StoreBytes(), QByteArray("[FormReviews]\nNormPos=120,60\n"));

  // Closed and shown again: open at the end.
  {
    ArchiveWindowStandIn window;
    window.show();
    window.close();
    // Showing the window again makes it due for writing once more, so its destruction replaces the
    // 0 of the earlier close with 1.
    window.show();
  }
  QCOMPARE(config_->StoredValue("FormReviews", "Visible"), QStringLiteral("1"));
}

void FormPlacementTest::destroyWritesArchiveWindowBeforeItsDialog() {
  auto owner = std::make_unique<ArchiveWindowStandIn>();
  owner->show();
  owner->ShowSearchDialog();
  owner.reset();
  const QString text = config_->StoreText();
  // The store starts empty, so the order of the sections is the order in which the windows wrote.
  // Both were open, hence Visible=1 for each.
  QVERIFY2(text.startsWith(QLatin1String("[FormReviews]\n")), qPrintable(text));
  QVERIFY2(text.indexOf(QLatin1String("[SearchReview]")) > 0, qPrintable(text));
  QCOMPARE(config_->StoredValue("FormReviews", "Visible"), QStringLiteral("1"));
  QCOMPARE(config_->StoredValue("SearchReview", "Visible"), QStringLiteral("1"));
}

void FormPlacementTest::closingArchiveWindowRewritesItsHiddenDialog() {
  ArchiveWindowStandIn owner;
  owner.show();
  SearchDialogStandIn* dialog = owner.ShowSearchDialog();
  dialog->move(10, 20);
  dialog->close();
  QCOMPARE(config_->StoredValue("SearchReview", "NormPos"), QStringLiteral("10,20,288,468"));

  config_->WriteStore("");
  // The store was emptied just before, so what is found below was written by this close alone: the
  // hidden dialog is written again with its last place, followed by the window itself.
  owner.close();
  QVERIFY(dialog->isHidden());
  QCOMPARE(config_->StoredValue("SearchReview", "NormPos"), QStringLiteral("10,20,288,468"));
  QCOMPARE(config_->StoredValue("SearchReview", "Visible"), QStringLiteral("0"));
  QCOMPARE(config_->StoredValue("FormReviews", "Visible"), QStringLiteral("0"));
}

void FormPlacementTest::writesNothingUnlessShownAndClosed() {
  const QByteArray earlierRun("[FormReviews]\nNormPos=30,40\nVisible=0\n");
  config_->WriteStore(earlierRun);
  {
    // This window is both closed and destroyed without ever being shown, and neither step may
    // replace what an earlier run stored.
    ArchiveWindowStandIn neverShown;
    neverShown.close();
  }
  QCOMPARE(config_->StoreBytes(), earlierRun);

  // A close the form's own handler refuses writes nothing.
  ArchiveWindowStandIn window;
  window.allowClose = false;
  window.show();
  window.move(5, 5);
  // close() returns false because closeEvent() ignored the event. The window has moved to 5,5, so
  // a write on the mere attempt would change the bytes compared below.
  QVERIFY(!window.close());
  QVERIFY(window.isVisible());
  QCOMPARE(config_->StoreBytes(), earlierRun);
}

void FormPlacementTest::storeThatCannotBeCreatedIsReported() {
  // A regular file where the configuration folder should be.
  {
    // Opening for writing creates the file, and leaving the block closes it before the window
    // needs the path.
    QFile blocker(config_->Path());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
  }
  ArchiveWindowStandIn window;
  window.show();
  QCOMPARE(messages_->TakeErrorReports(), QStringList{"Failed to create key Quorvel_Vt1."});
  QVERIFY(window.isVisible());
  // The failure costs only the stored place. The window still opens centred, and the user sees a
  // single report.
  QCOMPARE(window.frameGeometry(), kCentredArchive);
  QVERIFY(!window.PlacementInfo->Restored());

  // The first read of the run failed: even with the store usable again the
  // window writes nothing in this run.
  QVERIFY(QFile::remove(config_->Path()));
  window.close();
  QVERIFY(window.isHidden());
  // A write would have created the folder again, so its absence shows that nothing was attempted.
  QVERIFY(!QFileInfo::exists(config_->Path()));
}

void FormPlacementTest::storeThatCannotBeWrittenIsReported() {
  // The file can be made, but not the temporary file that replaces it
  // (its name would be too long).
  const QString longKey(250, QLatin1Char('k'));
  {
    ArchiveWindowStandIn window;
    window.PlacementInfo->SetIniFileName(longKey);
    window.show();
    QVERIFY(window.PlacementInfo->Restored());
    QVERIFY(QFile::exists(config_->StorePath(longKey)));
    window.close();
    // Flags is the first value of a section, and one report for the whole section shows that
    // writing stops at the first failure and does not complain about every value.
    QCOMPARE(messages_->TakeErrorReports(), QStringList{"Failed to set data for 'Flags'."});
    QVERIFY(window.isHidden());
  }
  // Closed, so nothing more at its end.
  QCOMPARE(messages_->TakeErrorReports(), QStringList());
  QFile file(config_->StorePath(longKey));
  QVERIFY(file.open(QIODevice::ReadOnly));
  // The failed replacement leaves the existing file as it was, still empty from the first show.
  QCOMPARE(file.readAll(), QByteArray());
}

void FormPlacementTest::damagedStoreOpensAtTheDefaults_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("folderInPlace");
  QTest::addColumn<bool>("centred");
  QTest::addColumn<QStringList>("reports");
  QTest::newRow("empty file") << QByteArray() << false << true << QStringList();
  // The length 21 is given because the content begins with a zero byte, at which a plain C string
  // would end.
  QTest::newRow("garbage") << QByteArray("\x00\x01[FormRev\xffiews\n=,=\n\x1a", 21) << false << true
                           << QStringList();
  QTest::newRow("a folder in the file's place")
      << QByteArray() << true << true << QStringList{"Failed to create key Quorvel_Vt1."};
  // Position words that are all wrong stand for the window's own values:
  // it stays where it is, and is no longer centred.
  QTest::newRow("wrong values") << QByteArray(
                                       "[FormReviews]\nShowCmd=zz\nPixelsPerInch=x\nFlags=huge\n"
                                       "MinMaxPos=,,\nNormPos=a b c d\nVisible=maybe\n")
                                << false << false << QStringList();
}

void FormPlacementTest::damagedStoreOpensAtTheDefaults() {
  QFETCH(QByteArray, content);
  QFETCH(bool, folderInPlace);
  QFETCH(bool, centred);
  QFETCH(QStringList, reports);
  if (folderInPlace) {
    // Creates the missing parent folders too, so that only the store's own name is blocked.
    QVERIFY(QDir().mkpath(config_->StorePath()));
  } else {
    config_->WriteStore(content);
  }
  ArchiveWindowStandIn window;
  window.show();
  QCOMPARE(messages_->TakeErrorReports(), reports);
  QVERIFY(window.isVisible());
  QCOMPARE(window.windowState(), Qt::WindowNoState);
  QCOMPARE(window.size(), kArchiveClient);
  // For the row with wrong values the exact place is left to the desktop, so only an overlap with
  // the screen is required of it.
  if (centred) QCOMPARE(window.frameGeometry(), kCentredArchive);
  QVERIFY(QGuiApplication::primaryScreen()->geometry().intersects(window.frameGeometry()));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included afterwards
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FormPlacementTest)
#include "form_placement_test.moc"
