// TUniformListView: a list box's view of a list model whose rows are one
// line each, all as high and as wide as the first. Where a row lies is
// arithmetic on its number, so a model of millions of rows is shown,
// scrolled and clicked without laying its rows out: QListView keeps a
// position per row and walks every row again after each reset, even with
// uniform item sizes.
//
// It behaves as a QListView in list mode with uniform item sizes and
// single selection: scrolling by whole lines, the first line current when
// the view takes the focus with none, the arrow keys, Home and End moving
// line by line and to the ends, a click selecting the line under it. Page
// Up and Page Down move by a page less one line, as a list box does.
//
// Assistive technology sees a list of its lines (ui/uniform_list_accessible.h);
// the view tells it which lines are selected and which one has the focus.
//
// Usage:
//   auto* view = new ui::TUniformListView(parent);
//   view->setModel(model);   // a flat model: rows of column 0
#pragma once

#include <QAbstractItemView>

namespace ui {

class TUniformListView : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit TUniformListView(QWidget* parent = nullptr);

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  void reset() override;
  void doItemsLayout() override;

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 protected slots:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = QList<int>()) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  int Rows() const;
  // The first row's size as the delegate gives it, measured once per model
  // reset or change of font or style; empty without rows.
  QSize LineSize() const;
  int LineHeight() const { return LineSize().height(); }
  // Whole lines the viewport shows (at least 1).
  int PageLines() const;
  int TopRow() const;
  QModelIndex Row(int row) const;
  // Tells assistive technology that the focus is on the current line.
  void AnnounceFocusedLine();

  mutable QSize lineSize_;
  mutable bool lineSizeKnown_ = false;
};

}  // namespace ui
