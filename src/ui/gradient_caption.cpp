/*
 * Paints a window's title bar and turns mouse input on it into moving or closing that window. A
 * left press either arms the close box or begins a move, and the release ends both, closing the
 * window if the box was armed and the pointer is still on it. Painting and hit testing both take
 * the box from closeBoxRect(), so what is drawn is what reacts. State changes only request a
 * repaint; paintEvent() then reads the activation and pressed state afresh.
 */
#include "ui/gradient_caption.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "ui/bevel.h"
#include "ui/fonts.h"
#include "ui/system_colors.h"

namespace ui {
namespace {

constexpr QSize kCloseBoxSize(16, 14);

// Linear step between two colour channels, multiplied before dividing so that the integer division
// loses less. Dividing by 63 makes both ends exact: from 0 to 128, step 0 gives 0, step 32 gives
// 4096 / 63 = 65 and step 63 gives 128.
int Blend(int from, int to, int step) {
  return from + (to - from) * step / (GradientCaption::kGradientSteps - 1);
}

}  // namespace

GradientCaption::GradientCaption(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
  setFont(DesignFont(kMsSansSerif, 11, FontStyle::Bold));
  // Qt no longer clears the background before painting, so both branches of paintEvent() must
  // cover the whole bar.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedHeight(kHeight);
}

QColor GradientCaption::BandColor(const QColor& from, const QColor& to, int step) {
  return QColor(Blend(from.red(), to.red(), step), Blend(from.green(), to.green(), step),
                Blend(from.blue(), to.blue(), step));
}

// In a bar 200 wide and 18 high the box starts at x = 182, y = 2, leaving two pixels free above,
// below and to the right.
QRect GradientCaption::closeBoxRect() const {
  return QRect(QPoint(width() - 2 - kCloseBoxSize.width(), (height() - kCloseBoxSize.height()) / 2),
               kCloseBoxSize);
}

void GradientCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool active = isActiveWindow();
  if (active) {
    const QColor from = palette().color(QPalette::WindowText);
    for (int step = 0; step < kGradientSteps; ++step) {
      // Both edges come from the step number, so neighbouring bands meet without gaps and the last
      // one ends exactly at width(). At width 100, band 0 covers 0 to 1 and band 1 covers 1 to 3;
      // below 64 pixels some bands are empty.
      const int left = width() * step / kGradientSteps;
      const int right = width() * (step + 1) / kGradientSteps;
      painter.fillRect(left, 0, right - left, height(),
                       BandColor(from, system_colors::kActiveCaption, step));
    }
  } else {
    painter.fillRect(rect(), system_colors::kInactiveCaption);
  }
  painter.setPen(active ? system_colors::kCaptionText : system_colors::kInactiveCaptionText);
  // The text area ends two pixels before the close box: with the box at 182 it is 177 wide from x
  // = 3, ending at 180.
  const QRect textRect(3, 0, closeBoxRect().left() - 5, height());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
  PaintCloseBox(painter);
}

void GradientCaption::PaintCloseBox(QPainter& painter) const {
  QRect box = closeBoxRect();
  const Bevel outer = closePressed_ ? Bevel::Lowered : Bevel::Raised;
  box = DrawBevel(painter, box, outer, palette());
  painter.fillRect(box, palette().color(QPalette::Button));
  // The cross: two diagonal strokes two pixels wide.
  const QPoint shift = closePressed_ ? QPoint(1, 1) : QPoint(0, 0);
  const QRect cross = QRect(box.left() + 3, box.top() + 2, 8, 7).translated(shift);
  painter.setPen(QPen(palette().color(QPalette::ButtonText), 1));
  // Each stroke is drawn twice, the second time one pixel to the right. A line spans 7 columns and
  // 7 rows, a true diagonal, and the pair fills the 8-pixel width.
  for (int dx = 0; dx < 2; ++dx) {
    painter.drawLine(cross.left() + dx, cross.top(), cross.right() - 1 + dx, cross.bottom());
    painter.drawLine(cross.left() + dx, cross.bottom(), cross.right() - 1 + dx, cross.top());
  }
}

void GradientCaption::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (closeBoxRect().contains(event->position().toPoint())) {
    // Pressing only arms the box; returning here keeps the same press from starting a move.
    closePressed_ = true;
    update();
    return;
  }
  // The window system moves the window where it can (it keeps the window on
  // screen and works under every window system); otherwise the bar does.
  QWindow* handle = window()->windowHandle();
  // When the system takes over the move, dragging_ stays false and mouseMoveEvent() leaves the
  // window alone.
  if (handle != nullptr && handle->startSystemMove()) return;
  dragging_ = true;
  // Global coordinates are used because the bar moves along with the window. A press at (210, 105)
  // on a window at (200, 100) stores (10, 5); the pointer at (250, 130) then puts the window at
  // (240, 125).
  dragOffset_ = event->globalPosition().toPoint() - window()->pos();
}

void GradientCaption::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) window()->move(event->globalPosition().toPoint() - dragOffset_);
}

void GradientCaption::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  if (!closePressed_) return;
  // Disarmed before close(), so the box is drawn raised again if the window refuses to close.
  // Releasing elsewhere cancels the press.
  closePressed_ = false;
  update();
  if (event->button() == Qt::LeftButton && closeBoxRect().contains(event->position().toPoint())) {
    window()->close();
  }
}

// The window passes its activation and deactivation on to its children.
bool GradientCaption::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
    update();
  }
  // The base class must still get each event, since it dispatches to the paint and mouse handlers
  // above.
  return QWidget::event(event);
}

}  // namespace ui
