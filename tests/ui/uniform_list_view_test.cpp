// The list view of uniform lines over a model of millions of rows: it asks
// only for the lines it shows, and the keys, clicks and scrolling reach
// every line, the last one included.
#include <QAbstractListModel>
#include <QImage>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <memory>
#include <set>

#include "ui/uniform_list_view.h"

namespace {

// Row n reads "Line n"; counts what the view asks of it.
class CountingModel : public QAbstractListModel {
 public:
  explicit CountingModel(int rows) : rows_(rows) {}
  void SetRows(int rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : rows_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    ++asked;
    return role == Qt::DisplayRole ? QVariant(QStringLiteral("Line %1").arg(index.row()))
                                   : QVariant();
  }
  mutable long asked = 0;

 private:
  int rows_;
};

// Records the rows it draws.
class RecordingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    drawn.insert(index.row());
    QStyledItemDelegate::paint(painter, option, index);
  }
  mutable std::set<int> drawn;
};

}  // namespace

class UniformListViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    model_ = std::make_unique<CountingModel>(kRows);
    view_ = std::make_unique<ui::TUniformListView>();
    delegate_ = new RecordingDelegate(view_.get());
    view_->setItemDelegate(delegate_);
    view_->setModel(model_.get());
    view_->resize(200, 150);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    view_->setFocus();
    QTRY_VERIFY(!delegate_->drawn.empty());
  }
  void cleanup() {
    view_.reset();
    model_.reset();
  }

  // Showing three million lines draws the first page and reads no more.
  void showsTheFirstPageAskingOnlyForIt() {
    const int page = Page();
    QVERIFY(page >= 3);
    QCOMPARE(*delegate_->drawn.begin(), 0);
    QVERIFY(*delegate_->drawn.rbegin() <= page);
    QVERIFY(model_->asked < 50 * page);
    QCOMPARE(view_->verticalScrollBar()->maximum(), kRows - page);
  }

  // Keys move the current line; End reaches the last of the three million
  // and scrolls it into view, where it is drawn and can be clicked.
  void keysAndClicksReachEveryLine_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");  // -1: the last row; -2: the page less one line
    // The focus made line 1 current without selecting it, as in a QListView.
    QTest::newRow("Down") << QList<int>{Qt::Key_Down} << 1;
    QTest::newRow("Down, Down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("Up at the top stays") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << 0;
    QTest::newRow("End") << QList<int>{Qt::Key_End} << -1;
    QTest::newRow("Down at the end stays") << QList<int>{Qt::Key_End, Qt::Key_Down} << -1;
    QTest::newRow("Page Down") << QList<int>{Qt::Key_Home, Qt::Key_PageDown} << -2;
    QTest::newRow("Page Down, Page Up")
        << QList<int>{Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp} << 0;
    QTest::newRow("End, Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
  }
  void keysAndClicksReachEveryLine() {
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    if (row == -1) row = kRows - 1;
    if (row == -2) row = Page() - 1;
    for (const int key : keys) QTest::keyClick(view_.get(), Qt::Key(key));
    QCOMPARE(view_->currentIndex().row(), row);
    QCOMPARE(view_->selectionModel()->selectedIndexes(), QModelIndexList{view_->currentIndex()});

    // The line is in view and drawn there.
    const QRect rect = view_->visualRect(view_->currentIndex());
    QVERIFY(view_->viewport()->rect().contains(rect.center()));
    QTRY_VERIFY(delegate_->drawn.count(row) == 1);
    QCOMPARE(view_->indexAt(rect.center()), view_->currentIndex());

    // A click on the line above it (or below the first) selects that one.
    const int other = row > 0 ? row - 1 : row + 1;
    const QModelIndex target = model_->index(other);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, view_->visualRect(target).center());
    QCOMPARE(view_->selectionModel()->selectedIndexes(), QModelIndexList{target});
  }

  void clickBelowTheLastLineSelectsNothing() {
    model_->SetRows(2);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {},
                      view_->visualRect(model_->index(0)).center());
    QCOMPARE(view_->selectionModel()->selectedIndexes().size(), 1);
    const QRect last = view_->visualRect(model_->index(1));
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {},
                      last.center() + QPoint(0, 3 * last.height()));
    QVERIFY(view_->selectionModel()->selectedIndexes().isEmpty());
  }

  // A jump across hundreds of millions of lines, more pixels than an int
  // holds, lands on the last line and draws it.
  void jumpsAcrossMoreLinesThanPixelsCount() {
    constexpr int kHuge = 300'000'000;
    model_->SetRows(kHuge);
    QTest::keyClick(view_.get(), Qt::Key_Home);  // the new lines have no current line yet
    QTest::keyClick(view_.get(), Qt::Key_End);
    QCOMPARE(view_->currentIndex().row(), kHuge - 1);
    QCOMPARE(view_->verticalScrollBar()->value(), kHuge - Page());
    delegate_->drawn.clear();
    view_->viewport()->repaint();
    QCOMPARE(*delegate_->drawn.rbegin(), kHuge - 1);
    QTest::keyClick(view_.get(), Qt::Key_Home);
    QCOMPARE(view_->verticalScrollBar()->value(), 0);
  }

  // New lines are shown from the first, wherever the old ones were scrolled.
  void newLinesShowFromTheFirst() {
    QTest::keyClick(view_.get(), Qt::Key_End);
    QCOMPARE(view_->verticalScrollBar()->value(), kRows - Page());
    model_->SetRows(kRows / 2);
    QCOMPARE(view_->verticalScrollBar()->value(), 0);
    QTRY_COMPARE(view_->verticalScrollBar()->maximum(), kRows / 2 - Page());
    delegate_->drawn.clear();
    view_->viewport()->repaint();
    QCOMPARE(*delegate_->drawn.begin(), 0);
  }

  // A line longer than the box is clipped at its edge, as a list box clips
  // it, not cut short with an ellipsis: the part in view is what a box wide
  // enough for the whole line shows there.
  void longLineIsClippedWithoutEllipsis() {
    const QString longLine = QStringLiteral(
        "Ala d'Argento: Guerra nei Cieli del Nord, "
        "edizione completa con tutte le missioni");
    QStringListModel lines({QStringLiteral("Doom"), longLine});
    const auto lineImage = [&](int width) {
      ui::TUniformListView view;
      view.setModel(&lines);
      view.resize(width, 80);
      view.show();
      [&] { QVERIFY(QTest::qWaitForWindowExposed(&view)); }();
      const QRect line = view.visualRect(lines.index(1));
      return view.viewport()->grab(line).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage narrow = lineImage(200);
    const QImage wide = lineImage(900);
    QVERIFY(!narrow.isNull() && !wide.isNull());
    QVERIFY(narrow.width() < wide.width());
    // Up to the text's right margin, which the last glyph is clipped at.
    const QRect inView(0, 0, narrow.width() - 4, narrow.height());
    QCOMPARE(narrow.copy(inView), wide.copy(inView));
  }

 private:
  static constexpr int kRows = 3'000'000;

  int Page() const {
    return view_->viewport()->height() / view_->visualRect(model_->index(0)).height();
  }

  std::unique_ptr<CountingModel> model_;
  std::unique_ptr<ui::TUniformListView> view_;
  RecordingDelegate* delegate_ = nullptr;
};

QTEST_MAIN(UniformListViewTest)
#include "uniform_list_view_test.moc"
