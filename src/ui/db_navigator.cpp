/*
 * Draws a row of four buttons that move the cursor of the linked data set, and handles their
 * mouse, keyboard and screen-reader behaviour. The buttons are not widgets: each is a number that
 * gives its rectangle, glyph, hint, enabled flag and accessible child. Data changes arrive through
 * the link and refresh the enabled flags, which painting and clicking then read. Mouse and Space
 * both go through Press to BtnClick; the cursor move comes back as a data change, which updates
 * the buttons.
 */
#include "ui/db_navigator.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <functional>
#include <utility>

#include "ui/error_report.h"

namespace ui {
namespace {

// A triangle glyph: `kArrowColumns` columns, the tip column one pixel high
// and each following column two pixels higher.
constexpr int kArrowColumns = 5;
// The bar of the First and Last glyphs, and the gap between it and the arrow.
constexpr int kBarWidth = 2;
constexpr int kBarGap = 1;

struct GlyphShape {
  bool pointsLeft;
  bool hasBar;
};

// Indexed by button number, as kHints is: the order must be that of the Button values, which is
// also the order from left to right.
constexpr GlyphShape kGlyphs[DBNavigator::kButtonCount] = {
    {true, true},    // First: bar, then an arrow pointing left
    {true, false},   // Prior
    {false, false},  // Next
    {false, true},   // Last: an arrow pointing right, then a bar
};

const char* const kHints[DBNavigator::kButtonCount] = {
    "First record",
    "Prior record",
    "Next record",
    "Last record",
};

// Draws the glyph centred on `centre` in `color`.
void DrawGlyph(QPainter& painter, const GlyphShape& glyph, const QPoint& centre,
               const QColor& color) {
  // With a bar the glyph is 5 + 2 + 1 = 8 pixels wide and starts 4 left of the centre; without one
  // it is 5 wide and starts 2 left.
  const int width = kArrowColumns + (glyph.hasBar ? kBarWidth + kBarGap : 0);
  const int left = centre.x() - width / 2;
  const int halfHeight = kArrowColumns - 1;
  int arrowLeft = left;
  if (glyph.hasBar) {
    const int barLeft = glyph.pointsLeft ? left : left + kArrowColumns + kBarGap;
    // The bar is 2 * 4 + 1 = 9 pixels high, the height of the arrow's last column.
    painter.fillRect(barLeft, centre.y() - halfHeight, kBarWidth, 2 * halfHeight + 1, color);
    if (glyph.pointsLeft) arrowLeft = left + kBarWidth + kBarGap;
  }
  for (int column = 0; column < kArrowColumns; ++column) {
    // Column 0 is the tip.
    const int x = glyph.pointsLeft ? arrowLeft + column : arrowLeft + kArrowColumns - 1 - column;
    painter.fillRect(x, centre.y() - column, 1, 2 * column + 1, color);
  }
}

}  // namespace

DBNavigator::DBNavigator(QWidget* parent)
    : QWidget(parent), link_(std::bind_front(&DBNavigator::DataChanged, this)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
}

QString DBNavigator::Hint(Button button) {
  return QString::fromLatin1(kHints[button]);
}

QRect DBNavigator::ButtonRect(Button button) const {
  // Whole pixels only: a width of 102 gives four buttons of 25, and the 2 pixels left over at the
  // right belong to no button, so ButtonAt returns -1 there.
  const int buttonWidth = width() / kButtonCount;
  return QRect(button * buttonWidth, 0, buttonWidth, height());
}

int DBNavigator::ButtonAt(const QPoint& pos) const {
  for (int button = 0; button < kButtonCount; ++button) {
    if (ButtonRect(Button(button)).contains(pos)) return button;
  }
  return -1;
}

void DBNavigator::DataChanged() {
  const dbf::TDataSet* dataSet = link_.DataSet();
  const bool active = link_.Active();
  // Active is tested first, so a null data set is never asked for its position.
  const bool canGoBack = active && !dataSet->Bof();
  const bool canGoOn = active && !dataSet->Eof();
  const std::array<bool, kButtonCount> enabled{canGoBack, canGoBack, canGoOn, canGoOn};
  // A move between two middle records changes no flag, and so costs neither a repaint nor an
  // event.
  if (enabled == enabled_) return;
  // The new flags are stored before anyone is told, so a screen reader that asks back during the
  // event finds the current state.
  const std::array<bool, kButtonCount> was = std::exchange(enabled_, enabled);
  update();
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* navigator = QAccessible::queryAccessibleInterface(this);
  for (int button = 0; button < kButtonCount; ++button) {
    if (was[button] == enabled_[button]) continue;
    QAccessible::State changed;
    // Marks which state flipped, not its new value: it is set for a button that becomes enabled
    // too.
    changed.disabled = true;
    QAccessibleStateChangeEvent event(navigator->child(button), changed);
    QAccessible::updateAccessibility(&event);
  }
}

void DBNavigator::Press(Button button) {
  // BtnClick has no error handling of its own, so user actions come in here and not there.
  Guarded([&] { BtnClick(button); });
}

void DBNavigator::AnnounceFocusedButton() {
  if (!QAccessible::isActive() || !hasFocus()) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  // The child index is the button number; the accessible interface must number its children the
  // same way.
  event.setChild(focused_);
  QAccessible::updateAccessibility(&event);
}

void DBNavigator::BtnClick(Button button) {
  // Arrow keys can put the focus on a disabled button, and a button can become disabled between
  // press and release; both end here without effect.
  if (!enabled_[button]) return;
  dbf::TDataSet* dataSet = link_.DataSet();
  switch (button) {
    case nbFirst:
      dataSet->First();
      break;
    case nbPrior:
      dataSet->Prior();
      break;
    case nbNext:
      dataSet->Next();
      break;
    case nbLast:
      dataSet->Last();
      break;
  }
}

bool DBNavigator::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const int button = ButtonAt(help->pos());
    if (button < 0) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), Hint(Button(button)), this, ButtonRect(Button(button)));
    }
    return true;
  }
  return QWidget::event(event);
}

void DBNavigator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int button = 0; button < kButtonCount; ++button) PaintButton(painter, Button(button));
}

void DBNavigator::PaintButton(QPainter& painter, Button button) const {
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = ButtonRect(button);
  // initFrom copies the state of the whole navigator, which would show focus and hover on all four
  // buttons at once.
  option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  if (!enabled_[button]) option.state &= ~QStyle::State_Enabled;
  // Sunken only while the pointer is over the held button; dragging off raises it, and dragging
  // back lowers it again.
  const bool down = pressed_ == button && pressedInside_;
  option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);

  QPoint centre = option.rect.center();
  if (down) centre += QPoint(1, 1);
  const GlyphShape& glyph = kGlyphs[button];
  if (enabled_[button]) {
    DrawGlyph(painter, glyph, centre, palette().color(QPalette::Active, QPalette::ButtonText));
  } else {
    // The classic engraved look of a disabled glyph.
    DrawGlyph(painter, glyph, centre + QPoint(1, 1), palette().color(QPalette::Light));
    // Drawn second, over the light copy, which stays visible only where it sticks out at the right
    // and below.
    DrawGlyph(painter, glyph, centre, palette().color(QPalette::Disabled, QPalette::ButtonText));
  }

  if (hasFocus() && button == focused_) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = option.rect.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void DBNavigator::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int button = ButtonAt(event->position().toPoint());
  if (button < 0) return;
  // A disabled button takes the inner focus too, but is not armed: pressed_ stays as it was and
  // the release does nothing.
  focused_ = Button(button);
  if (enabled_[button]) {
    pressed_ = button;
    pressedInside_ = true;
  }
  update();
  AnnounceFocusedButton();
}

void DBNavigator::mouseMoveEvent(QMouseEvent* event) {
  // A negative pressed_ means that no button is held.
  if (pressed_ < 0) return;
  const bool inside = ButtonRect(Button(pressed_)).contains(event->position().toPoint());
  if (inside == pressedInside_) return;
  pressedInside_ = inside;
  update();
}

// A click is a left press and release over the same enabled button.
void DBNavigator::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressed_ < 0) return;
  const Button button = Button(pressed_);
  const bool click = ButtonRect(button).contains(event->position().toPoint());
  // The press is cleared before the click runs, so whatever the move sets off finds no button
  // still held down.
  pressed_ = -1;
  pressedInside_ = false;
  update();
  if (click) Press(button);
}

void DBNavigator::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      // The focus stops at the first and last button and does not wrap round.
      if (focused_ > nbFirst) focused_ = Button(focused_ - 1);
      update();
      AnnounceFocusedButton();
      break;
    case Qt::Key_Right:
      if (focused_ < nbLast) focused_ = Button(focused_ + 1);
      update();
      AnnounceFocusedButton();
      break;
    case Qt::Key_Space:
      Press(focused_);
      break;
    default:
      // The base class ignores a key it has no use for, which lets it travel on to the parent
      // window.
      QWidget::keyPressEvent(event);
  }
}

void DBNavigator::focusInEvent(QFocusEvent* event) {
  // The focus rectangle is drawn only while the navigator has the focus, so gaining or losing it
  // needs a repaint.
  update();
  QWidget::focusInEvent(event);
  // Qt tells of the navigator's own focus after this handler: the focused
  // button is told after that, or a screen reader takes the navigator for
  // the focused object and never speaks the button.
  QMetaObject::invokeMethod(this, &DBNavigator::AnnounceFocusedButton, Qt::QueuedConnection);
}

void DBNavigator::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

}  // namespace ui
