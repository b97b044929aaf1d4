#include "ui/uniform_list_view.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace ui {

namespace {

// Whole lines of `height` from 0 down to `y` (rounding down, also above 0).
int LinesTo(int y, int height) {
  // Integer division rounds towards zero, so negative offsets need their own branch. With a height
  // of 18, y -1 gives -1 and y -19 gives -2, where plain division would place -1 on the top row.
  return y >= 0 ? y / height : -((-y + height - 1) / height);
}

}  // namespace

TUniformListView::TUniformListView(QWidget* parent) : QAbstractItemView(parent) {
  setSelectionMode(SingleSelection);
  setVerticalScrollMode(ScrollPerItem);
  // A list box shows each line as it is and clips what the box cannot hold:
  // a line cut short with "..." would read as the line's own text.
  setTextElideMode(Qt::ElideNone);
}

int TUniformListView::Rows() const {
  return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex TUniformListView::Row(int row) const {
  // Needs a model. Callers get here only once Rows() has proved positive, which it is not without
  // one.
  return model()->index(row, 0, rootIndex());
}

QSize TUniformListView::LineSize() const {
  if (lineSizeKnown_) return lineSize_;
  // The size returned here is invalid, with a height of -1, which is why callers test for a height
  // above 0. It is not kept, so the first row to arrive is still measured.
  if (Rows() == 0) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QModelIndex first = Row(0);
  lineSize_ = itemDelegateForIndex(first)->sizeHint(option, first);
  lineSize_.setHeight(std::max(lineSize_.height(), 1));  // rows are found by dividing by it
  lineSizeKnown_ = true;
  return lineSize_;
}

int TUniformListView::PageLines() const {
  const int height = LineHeight();
  // A line shown in part is not counted: 100 pixels at 18 a line make 5. The minimum of 1 keeps
  // paging and scrolling moving in a viewport lower than one line.
  return height > 0 ? std::max(1, viewport()->height() / height) : 1;
}

int TUniformListView::TopRow() const {
  return verticalScrollBar()->value();
}

QRect TUniformListView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.parent() != rootIndex() || index.row() >= Rows()) return {};
  const QSize line = LineSize();
  // A line far above or below the viewport lies further off than an int
  // counts in pixels: it is placed as far off as an int goes, still unseen.
  constexpr long long kFarOff = 1 << 30;
  const long long top = static_cast<long long>(index.row() - TopRow()) * line.height();
  // At least as wide as the viewport, so a short line is still painted across the full width.
  return {-horizontalOffset(), static_cast<int>(std::clamp(top, -kFarOff, kFarOff)),
          std::max(viewport()->width(), line.width()), line.height()};
}

void TUniformListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.row() >= Rows()) return;
  executeDelayedItemsLayout();  // the scroll range of the current rows
  const int row = index.row();
  const int page = PageLines();
  QScrollBar* bar = verticalScrollBar();
  switch (hint) {
    case EnsureVisible:
      if (row < TopRow()) {
        bar->setValue(row);
      } else if (row >= TopRow() + page) {
        // Scrolls just far enough to make the row the last whole line: row 12 with a page of 5
        // puts row 8 on top. The scroll bar bounds values outside its range, here and in the cases
        // below.
        bar->setValue(row - page + 1);
      }
      break;
    case PositionAtTop:
      bar->setValue(row);
      break;
    case PositionAtBottom:
      bar->setValue(row - page + 1);
      break;
    case PositionAtCenter:
      bar->setValue(row - page / 2);
      break;
  }
}

QModelIndex TUniformListView::indexAt(const QPoint& point) const {
  const int height = LineHeight();
  if (height <= 0 || point.y() < 0) return {};
  // The horizontal position plays no part, so a point beside a short text still finds its row.
  const int row = TopRow() + point.y() / height;
  return row < Rows() ? Row(row) : QModelIndex();
}

void TUniformListView::reset() {
  // Cleared before the base class runs, so that nothing it asks for is answered with the old
  // model's line size.
  lineSizeKnown_ = false;
  QAbstractItemView::reset();
  // New lines are shown from the first.
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void TUniformListView::doItemsLayout() {
  // The base class calls updateGeometries(), which then measures the first row afresh.
  lineSizeKnown_ = false;
  QAbstractItemView::doItemsLayout();
}

void TUniformListView::rowsInserted(const QModelIndex& parent, int start, int end) {
  scheduleDelayedItemsLayout();
  QAbstractItemView::rowsInserted(parent, start, end);
}

void TUniformListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // The rows are still in the model at this point, so the new scroll range cannot be worked out
  // yet and the layout is only scheduled.
  scheduleDelayedItemsLayout();
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

QModelIndex TUniformListView::moveCursor(CursorAction cursorAction,
                                         Qt::KeyboardModifiers /*modifiers*/) {
  const int rows = Rows();
  if (rows == 0) return {};
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return Row(0);
  // With 5 whole lines, Page Down goes from row 10 to row 14. The minimum of 1 matters when a
  // single line is shown, where the step would otherwise be 0.
  const int page = std::max(1, PageLines() - 1);
  int row = current.row();
  switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
      --row;
      break;
    case MoveDown:
    case MoveNext:
      ++row;
      break;
    case MovePageUp:
      row -= page;
      break;
    case MovePageDown:
      row += page;
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = rows - 1;
      break;
    case MoveLeft:
    case MoveRight:
      break;  // one column: nothing to the side
  }
  // Steps past either end stop at the first or last row; there is no wrapping round.
  return Row(std::clamp(row, 0, rows - 1));
}

int TUniformListView::horizontalOffset() const {
  return horizontalScrollBar()->value();
}

int TUniformListView::verticalOffset() const {
  // Hundreds of millions of lines would take the pixel offset past an int.
  const auto pixels = static_cast<long long>(TopRow()) * LineHeight();
  return static_cast<int>(std::min<long long>(pixels, std::numeric_limits<int>::max()));
}

bool TUniformListView::isIndexHidden(const QModelIndex& /*index*/) const {
  // Row positions are computed as if every row before them were shown, so hiding rows would need
  // more than a change here.
  return false;
}

void TUniformListView::setSelection(const QRect& rect,
                                    QItemSelectionModel::SelectionFlags command) {
  const int height = LineHeight();
  QItemSelection selection;
  if (height > 0) {
    const QRect area = rect.normalized();
    // The rectangle is relative to the viewport and may reach above it. With row 2 on top and
    // lines of 18 pixels, an area from -20 to 30 covers rows 0 to 3.
    const int first = std::max(0, TopRow() + LinesTo(area.top(), height));
    const int last = std::min(Rows() - 1, TopRow() + LinesTo(area.bottom(), height));
    if (first <= last) selection.select(Row(first), Row(last));
  }
  // Also called with an empty selection, so that a command with the Clear flag still deselects.
  selectionModel()->select(selection, command);
}

QRegion TUniformListView::visualRegionForSelection(const QItemSelection& selection) const {
  const int height = LineHeight();
  QRegion region;
  if (height <= 0) return region;
  const int top = TopRow();
  const int bottom = top + PageLines();  // the row the viewport shows in part, if any
  for (const QItemSelectionRange& range : selection) {
    if (range.parent() != rootIndex()) continue;
    // Ranges are cut to the rows in view before multiplying, which keeps the pixel values small
    // however long the selection is.
    const int first = std::max(range.top(), top);
    const int last = std::min(range.bottom(), bottom);
    if (first > last) continue;
    region += QRect(0, (first - top) * height, viewport()->width(), (last - first + 1) * height);
  }
  return region;
}

void TUniformListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
  if (topLeft.row() == 0) scheduleDelayedItemsLayout();  // the first line gives the size
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void TUniformListView::selectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  if (!QAccessible::isActive()) return;
  const auto announce = [this](const QItemSelection& lines, QAccessible::Event change) {
    for (const QModelIndex& index : lines.indexes()) {
      if (index.parent() != rootIndex()) continue;
      QAccessibleEvent event(this, change);
      event.setChild(index.row());
      QAccessible::updateAccessibility(&event);
    }
  };
  announce(deselected, QAccessible::SelectionRemove);
  announce(selected, QAccessible::SelectionAdd);
  // The line the focus stands on selected without a move (the first key in
  // a list whose focus alone made line 1 current): the focus is told again,
  // now on that line, as for a move, so that a screen reader speaks it.
  if (selected.contains(currentIndex())) AnnounceFocusedLine();
}

void TUniformListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  AnnounceFocusedLine();
}

void TUniformListView::AnnounceFocusedLine() {
  const QModelIndex current = currentIndex();
  if (!QAccessible::isActive() || !hasFocus() || !current.isValid()) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(current.row());
  QAccessible::updateAccessibility(&event);
}

void TUniformListView::updateGeometries() {
  const QSize line = LineSize();
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  if (line.isEmpty()) {
    vertical->setRange(0, 0);
    horizontal->setRange(0, 0);
  } else {
    const int page = PageLines();
    vertical->setSingleStep(1);
    vertical->setPageStep(page);
    // The largest value shows the last page in full: 100 rows with a page of 5 stop at 95, showing
    // rows 95 to 99.
    vertical->setRange(0, std::max(0, Rows() - page));
    horizontal->setSingleStep(line.height());
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, std::max(0, line.width() - viewport()->width()));
  }
  QAbstractItemView::updateGeometries();
}

void TUniformListView::scrollContentsBy(int dx, int dy) {
  // The vertical scroll bar counts lines. A move of more than the viewport
  // redraws all of it, whatever its size, so the pixels are bounded there
  // (a jump across a long list would take them past an int).
  const long long pixels = static_cast<long long>(dy) * LineHeight();
  // For a viewport of 100 pixels and lines of 18, a jump of 1000 lines is passed on as 118 pixels
  // instead of 18000.
  const long long bound = viewport()->height() + LineHeight();
  QAbstractItemView::scrollContentsBy(dx, static_cast<int>(std::clamp(pixels, -bound, bound)));
}

void TUniformListView::paintEvent(QPaintEvent* event) {
  const int height = LineHeight();
  const int rows = Rows();
  if (height <= 0 || rows == 0) return;
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // Each row starts again from this state, so one row's selection or focus flag does not carry
  // over to the next.
  const QStyle::State state = option.state;
  const bool enabled = state.testFlag(QStyle::State_Enabled);
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const QItemSelectionModel* selections = selectionModel();
  const QRect area = event->rect();
  const int top = TopRow();
  const int first = top + std::max(0, LinesTo(area.top(), height));
  // The bottom of the area is inclusive, so a line touched in part is painted too. Rows outside
  // the area are never asked of the model.
  const int last = std::min(rows - 1, top + LinesTo(area.bottom(), height));
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = Row(row);
    option.rect = visualRect(index);
    option.state = state;
    if (selections && selections->isSelected(index)) option.state |= QStyle::State_Selected;
    // In a disabled view each row keeps the disabled state, whatever its own flags say.
    if (enabled) {
      const bool itemEnabled = model()->flags(index).testFlag(Qt::ItemIsEnabled);
      option.state.setFlag(QStyle::State_Enabled, itemEnabled);
      option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
    }
    if (focus && index == current) option.state |= QStyle::State_HasFocus;
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
}

bool TUniformListView::event(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // Dropped at once and not just in the delayed layout, since a size may be asked for before
    // that runs.
    lineSizeKnown_ = false;
    scheduleDelayedItemsLayout();
  }
  return QAbstractItemView::event(event);
}

}  // namespace ui
