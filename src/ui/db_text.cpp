#include "ui/db_text.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "ui/fonts.h"

namespace ui {
namespace {

// The context menu's one entry, in the interface's language.
const QString kCopyText = QStringLiteral("Copia");

constexpr int kDrawFlags = Qt::AlignLeft | Qt::AlignTop;

// The text as QPainter::drawText lays it out for the control: a carriage
// return is a blank, and so is a line feed on one line; on several lines a
// line feed breaks the line. One character stands for one, so positions in
// it are positions in the text.
QString TextAsDrawn(QString text, bool wordWrap) {
  for (QChar& c : text) {
    if (c == u'\r' || (!wordWrap && c == u'\n') || c == u'\t') {
      c = u' ';
    } else if (c == u'\n') {
      c = QChar::LineSeparator;
    }
  }
  return text;
}

// Lays `layout` out line by line as QPainter::drawText does within `box`:
// wrapped at the box's width (or one line), each line on a whole pixel
// below the one before and the font's leading, until the box is full.
void LayOutAsDrawn(QTextLayout& layout, const QRect& box, bool wordWrap) {
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WordWrap);
  if (!wordWrap) option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  const qreal leading = QFontMetricsF(layout.font()).leading();
  const qreal lineWidth = wordWrap ? std::max<qreal>(0, box.width()) : 0x01000000;
  qreal height = -leading;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(lineWidth);
    height = std::ceil(height + leading);
    line.setPosition(QPointF(0, height));
    height += line.ascent() + line.descent();
    if (height >= box.height()) break;
  }
  layout.endLayout();
}

}  // namespace

DBText::DBText(QWidget* parent)
    : QWidget(parent), link_(std::bind_front(&DBText::DataChanged, this)) {
  // Focus by a click, for selecting and copying; no tab stop.
  setFocusPolicy(Qt::ClickFocus);
  textColor_ = palette().color(QPalette::WindowText);
}

void DBText::SetDataField(const std::string& fieldName) {
  dataField_ = fieldName;
  DataChanged();
}

void DBText::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  AdjustBounds();
}

void DBText::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  update();
}

void DBText::SetTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

void DBText::DataChanged() {
  QString text = link_.FieldText(dataField_);
  if (text == text_) return;
  const QString old = std::exchange(text_, std::move(text));
  anchor_ = cursor_ = 0;  // a selection belongs to the text it was made in
  dragging_ = false;
  AdjustBounds();
  update();
  // What a screen reader speaks from when the record changes.
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent event(this, 0, old, text_);
    QAccessible::updateAccessibility(&event);
    // The name is the text too; a screen reader keeps names until told.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
}

void DBText::AdjustBounds() {
  if (!autoSize_) return;
  const QFontMetrics metrics = fontMetrics();
  // Measured as one line even with word wrap on; the blank keeps an empty auto-sized control from
  // shrinking to no width.
  const int width = metrics.horizontalAdvance(text_.isEmpty() ? QStringLiteral(" ") : text_);
  resize(width, DesignLineHeight(font()));
}

void DBText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) AdjustBounds();
  QWidget::changeEvent(event);
}

void DBText::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(textColor_);
  if (SelectionLength() == 0) {
    const int flags = kDrawFlags | (wordWrap_ ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    // The painter clips to the control: what does not fit is not shown.
    painter.drawText(rect(), flags, text_);
    return;
  }
  // The same lines, with the selection in the desktop's highlight colours.
  QTextLayout layout(TextAsDrawn(text_, wordWrap_), font(), this);
  LayOutAsDrawn(layout, rect(), wordWrap_);
  QTextLayout::FormatRange selection;
  selection.start = SelectionStart();
  selection.length = SelectionLength();
  selection.format.setBackground(palette().brush(QPalette::Highlight));
  selection.format.setForeground(palette().brush(QPalette::HighlightedText));
  painter.setClipRect(rect());
  layout.draw(&painter, QPointF(0, 0), {selection});
}

// --- selecting and copying ---------------------------------------------------

int DBText::SelectionStart() const {
  return std::min(anchor_, cursor_);
}

int DBText::SelectionLength() const {
  return std::abs(cursor_ - anchor_);
}

QString DBText::SelectedText() const {
  return text_.mid(SelectionStart(), SelectionLength());
}

void DBText::SelectAll() {
  Select(0, static_cast<int>(text_.size()));
}

void DBText::Copy() const {
  const QString copied = SelectionLength() > 0 ? SelectedText() : text_;
  if (!copied.isEmpty()) QGuiApplication::clipboard()->setText(copied, QClipboard::Clipboard);
}

void DBText::Select(int anchor, int cursor) {
  const int size = static_cast<int>(text_.size());
  anchor = std::clamp(anchor, 0, size);
  cursor = std::clamp(cursor, 0, size);
  if (anchor == anchor_ && cursor == cursor_) return;
  anchor_ = anchor;
  cursor_ = cursor;
  update();
}

void DBText::ShareWithPrimarySelection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (SelectionLength() > 0 && clipboard->supportsSelection()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

int DBText::PositionAt(QPoint point) const {
  if (text_.isEmpty()) return 0;
  // Measured for the control's own device, as it is drawn.
  QTextLayout layout(TextAsDrawn(text_, wordWrap_), font(), const_cast<DBText*>(this));
  LayOutAsDrawn(layout, rect(), wordWrap_);
  if (layout.lineCount() == 0) return 0;
  // The line at the point's height: above the first, the first; below the
  // last, the last.
  QTextLine line = layout.lineAt(0);
  for (int i = 0; i < layout.lineCount(); ++i) {
    line = layout.lineAt(i);
    if (point.y() < line.y() + line.height()) break;
  }
  return line.xToCursor(point.x());
}

void DBText::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const int at = PositionAt(event->position().toPoint());
  // Shift extends the selection from its anchor, as in any text.
  Select(event->modifiers().testFlag(Qt::ShiftModifier) ? anchor_ : at, at);
  dragging_ = true;
}

void DBText::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  Select(anchor_, PositionAt(event->position().toPoint()));
}

void DBText::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  ShareWithPrimarySelection();
}

void DBText::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || text_.isEmpty()) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  // The word under the pointer: from the word boundary before it to the next.
  const int at = PositionAt(event->position().toPoint());
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text_);
  words.setPosition(std::min(at, static_cast<int>(text_.size()) - 1) + 1);
  const int start = words.toPreviousBoundary();
  words.setPosition(std::max(start, 0));
  const int end = words.toNextBoundary();
  if (start >= 0 && end > start) Select(start, end);
  dragging_ = false;
  ShareWithPrimarySelection();
}

void DBText::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    Copy();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    ShareWithPrimarySelection();
    return;
  }
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, rect().center(),
                           mapToGlobal(rect().center()));
    contextMenuEvent(&menu);
    return;
  }
  // Shift with a moving key extends the selection; the window leaves these
  // keys to the control that has the focus.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers.testFlag(Qt::ShiftModifier) && !modifiers.testFlag(Qt::AltModifier)) {
    const bool byWords = modifiers.testFlag(Qt::ControlModifier);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text_);
    int to = -1;
    switch (event->key()) {
      case Qt::Key_Left:
        if (byWords) {
          words.setPosition(cursor_);
          to = std::max<qsizetype>(words.toPreviousBoundary(), 0);
        } else {
          to = cursor_ - 1;
        }
        break;
      case Qt::Key_Right:
        if (byWords) {
          words.setPosition(cursor_);
          const qsizetype next = words.toNextBoundary();
          to = next < 0 ? static_cast<int>(text_.size()) : static_cast<int>(next);
        } else {
          to = cursor_ + 1;
        }
        break;
      case Qt::Key_Home:
        to = 0;
        break;
      case Qt::Key_End:
        to = static_cast<int>(text_.size());
        break;
      default:
        break;
    }
    if (to >= 0) {
      Select(anchor_, to);
      ShareWithPrimarySelection();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void DBText::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(kCopyText, this, &DBText::Copy);
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(!text_.isEmpty());
  menu.exec(event->globalPos());
}

void DBText::focusOutEvent(QFocusEvent* event) {
  // The selection stays while the context menu is open over it.
  if (event->reason() != Qt::PopupFocusReason) Select(cursor_, cursor_);
  QWidget::focusOutEvent(event);
}

}  // namespace ui
