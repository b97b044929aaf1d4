#include "shell/form_placement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "shell/placement_store.h"
#include "shell/placement_text.h"
#include "ui/error_report.h"
#include "ui/screen_centre.h"

namespace shell {
namespace {

using ui::FrameMargins;
using ui::KeptOnScreen;
using ui::PlaceFrame;
using ui::WindowsCanBePlaced;

constexpr Qt::WindowStates kSizeStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// A rectangle as the placement record holds it: right and bottom are the
// first column and row outside it (left + width, top + height).
struct PlacementRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The system's placement record of a window, as this desktop maps it
// (docs/placement.md).
struct WindowPlacement {
  int flags = 0;
  int showCmd = kShowHidden;
  PlacementRect normal;  // the window's frame in its normal state, desktop coordinates
};

struct ScreenMetrics {
  QSize size;
  int pixelsPerInch = 0;
};

ScreenMetrics CurrentScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  return {screen->geometry().size(), qRound(screen->logicalDotsPerInch())};
}

// Where a maximised window's frame goes: its borders just outside the screen.
QPoint MaximisedPosition(const QMargins& frame) {
  return {-frame.left(), -frame.bottom()};
}

bool HasFixedSize(const QWidget* form) {
  return form->minimumSize() == form->maximumSize() ||
         form->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

bool InSizeState(const QWidget* form) {
  return form->windowState() & kSizeStates;
}

// The client area the window has in its normal state, or goes back to when
// it leaves the minimised or maximised state.
QRect NormalClient(const QWidget* form) {
  const QRect client = form->normalGeometry();
  return client.isValid() ? client : form->geometry();
}

// The window's frame in its normal state, with the frame it has now.
QRect NormalFrame(const QWidget* form) {
  return NormalClient(form).marginsAdded(FrameMargins(form));
}

// The window's placement record; `normalFrame` is its frame in the normal
// state, as the component knows it.
WindowPlacement ReadPlacement(const QWidget* form, const QRect& normalFrame) {
  WindowPlacement placement;
  const Qt::WindowStates state = form->windowState();
  if (state.testFlag(Qt::WindowMinimized)) {
    placement.showCmd = kShowMinimized;
    if (state.testFlag(Qt::WindowMaximized)) placement.flags = kRestoreToMaximized;
  } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    placement.showCmd = kShowMaximized;
  } else {
    placement.showCmd = kShowNormal;
  }
  placement.normal = {normalFrame.left(), normalFrame.top(),
                      normalFrame.left() + normalFrame.width(),
                      normalFrame.top() + normalFrame.height()};
  return placement;
}

// Applies a stored normal rectangle by the desktop's placement rule
// (ui/screen_centre.h): a resizable window takes the rectangle's size,
// bounded by the screen; then the frame is kept on screen. What the window
// then has is what a later write stores, so a size or position the program
// would not produce itself is never written back. Returns where the frame's
// corner was put.
QPoint ApplyNormalRect(QWidget* form, const PlacementRect& rect, bool takeSize) {
  // The rectangle is the normal one: leave minimised or maximised first (the
  // window is not visible yet; the state part sets the state afterwards).
  form->setWindowState(form->windowState() & ~kSizeStates);
  const QMargins frame = FrameMargins(form);
  QSize client = form->size();
  if (takeSize) {
    // A rectangle too small for the window gives its smallest usable size.
    client = ui::BoundedToScreen(QSize(rect.Width(), rect.Height()))
                 .shrunkBy(frame)
                 .expandedTo(form->minimumSizeHint())
                 .expandedTo(form->minimumSize())
                 .boundedTo(form->maximumSize())
                 .expandedTo(QSize(1, 1));
  }
  const QPoint corner =
      KeptOnScreen(QRect(QPoint(rect.left, rect.top), client.grownBy(frame)), frame.top());
  PlaceFrame(form, corner, client);
  return corner;
}

void ApplyShowCmd(QWidget* form, int showCmd, int flags) {
  form->setWindowState((form->windowState() & ~kSizeStates) | StateOfShowCmd(showCmd, flags));
}

}  // namespace

TFormPlacement::TFormPlacement(QWidget* form)
    : QObject(form), form_(form), iniFileName_(QStringLiteral("Quorvel_Vt1")) {
  setObjectName(QStringLiteral("PlacementInfo"));
  form->installEventFilter(this);
}

bool TFormPlacement::eventFilter(QObject* watched, QEvent* event) {
  // The native window's first exposure: the desktop has framed the window.
  if (framePending_ && event->type() == QEvent::Expose && watched == form_->windowHandle()) {
    FrameMayBeKnown();
  }
  if (watched == form_) {
    // A spontaneous show is the desktop un-minimising a shown window.
    if (event->type() == QEvent::Show && !event->spontaneous()) FormShowing();
    if (event->type() == QEvent::Close) return FormClosing(event);
    // A spontaneous hide is the desktop minimising the window, which is
    // placed when it comes back.
    if (event->type() == QEvent::Hide && !event->spontaneous()) framePending_ = false;
  }
  return QObject::eventFilter(watched, event);
}

void TFormPlacement::FormShowing() {
  placedThisShow_ = false;
  ui::Guarded([this] { RestoreFormPlacement(); });
  if (centredOnScreen_) {
    // Centring waits for the frame by itself.
    ui::CentreOnScreen(form_);
    placedThisShow_ = true;
  }
  // A window manager draws the frame only once the window is on screen, so
  // Qt may not know it yet: the frame was then taken as the client area, and
  // the placement is made again when the frame becomes known.
  framePending_ = placedThisShow_ && FrameMargins(form_).isNull();
  wantedFrame_ = NormalFrame(form_);
  if (framePending_) {
    // The native window is made now where it does not exist yet, so that
    // its exposure can be watched for.
    form_->winId();
    QWindow* window = form_->windowHandle();
    window->removeEventFilter(this);
    window->installEventFilter(this);
  }
}

void TFormPlacement::FrameMayBeKnown() {
  const QMargins frame = FrameMargins(form_);
  if (frame.isNull()) {
    // On screen without a frame: a desktop that draws none (an X server
    // without a window manager; a window manager has framed a window by the
    // time it shows it). The window stands where it was put, and where it
    // goes from now on (a move by another program) is what a write stores.
    if (!InSizeState(form_) && form_->windowHandle()->isExposed()) framePending_ = false;
    return;
  }
  maxPosition_ = MaximisedPosition(frame);
  // Only the normal rectangle is placed, in the normal state, whose frame
  // may differ from the maximised one (a window manager may draw a maximised
  // window without borders). A window shown minimised or maximised is
  // placed at its first exposure in the normal state; until then its normal
  // frame is the one wanted.
  if (InSizeState(form_)) return;
  framePending_ = false;
  normalMargins_ = frame;
  if (centredOnScreen_) return;  // centring places itself again
  // The on-screen rule again, with the real frame: the title bar it
  // checked before was the client area's top.
  const QSize client = HasFixedSize(form_) ? form_->size() : wantedFrame_.size().shrunkBy(frame);
  wantedFrame_.moveTopLeft(
      KeptOnScreen(QRect(wantedFrame_.topLeft(), client.grownBy(frame)), frame.top()));
  PlaceFrame(form_, wantedFrame_.topLeft(), client);
}

bool TFormPlacement::FormClosing(QEvent* event) {
  const QPointer<TFormPlacement> alive(this);
  // The form's own close handler may refuse the close; it runs first, and
  // only a close it allows is written.
  static_cast<QObject*>(form_)->event(event);
  if (alive && event->isAccepted() && restored_) {
    ui::Guarded([this] { SaveFormPlacement(false); });
  }
  return true;  // the form has had the event
}

bool CloseForm(QWidget* form) {
  if (form->isVisible()) return form->close();
  // QWidget::close() sends nothing to a window that was closed before (Qt
  // has dropped its native window), so the event is sent here.
  QCloseEvent event;
  QCoreApplication::sendEvent(form, &event);
  return event.isAccepted();
}

void TFormPlacement::FormDestroying() {
  if (!restored_ || saved_) return;
  try {
    SaveFormPlacement(true);
  } catch (...) {
    try {
      ui::ReportCurrentException();
    } catch (...) {
      // Called from a destructor: a report that fails is dropped.
    }
  }
}

QRect TFormPlacement::KnownNormalFrame() const {
  // The frame the window has in its normal state: its own while it is in
  // that state, else the last one seen in it.
  const QMargins frame = FrameMargins(form_);
  const QMargins margins = !InSizeState(form_) || normalMargins_.isNull() ? frame : normalMargins_;
  QRect normal = NormalClient(form_).marginsAdded(margins);
  if (framePending_) {
    // Not yet placed with its frame known: where it was asked to be.
    normal = HasFixedSize(form_) ? QRect(wantedFrame_.topLeft(), normal.size()) : wantedFrame_;
  }
  if (!WindowsCanBePlaced()) {
    // The window's real place is unknown here: the corner read from the
    // store stays, else the one the window would be centred at.
    normal.moveTopLeft(unplacedCorner_.value_or(ui::CentredFrameTopLeft(normal.size())));
  }
  return normal;
}

QString TFormPlacement::Section() const {
  return iniSection_.isEmpty() ? form_->objectName() : iniSection_;
}

void TFormPlacement::RestoreFormPlacement() {
  const std::unique_ptr<TPlacementStore> store = NewUserPlacementStore();
  store->OpenOrCreateKey(iniFileName_);
  store->OpenSection(Section(), false);  // a missing section reads as defaults
  const ScreenMetrics screen = CurrentScreen();
  // A value stored for the current screen size wins over the plain one.
  const auto readSized = [&](QLatin1String name) {
    const QString sized = store->ReadText(SizedValueName(name, screen.size));
    return sized.isEmpty() ? store->ReadText(name) : sized;
  };

  WindowPlacement placement = ReadPlacement(form_, NormalFrame(form_));
  placement.showCmd = kShowHidden;  // not visible yet
  const PlacementRect current = placement.normal;
  QPoint minPosition = minPosition_;

  // Position part.
  if (store->ValueExists(kFlagsValue)) {
    placement.flags = ReadStoredInt(store->ReadText(kFlagsValue), placement.flags);
  }
  // Position numbers come within the coordinate range, so that the
  // arithmetic below cannot overflow.
  bool dataFound = false;
  if (const QString text = readSized(kMinMaxPosValue); !text.isEmpty()) {
    dataFound = true;
    // The maximised position (numbers 2 and 3) is set anew below.
    const FourNumbers numbers = ReadPositionText(text, {0, 0, 0, 0});
    minPosition = {numbers[0], numbers[1]};
  }
  if (const QString text = readSized(kNormPosValue); !text.isEmpty()) {
    dataFound = true;
    const FourNumbers numbers =
        ReadPositionText(text, {current.left, current.top, current.right, current.bottom});
    placement.normal = {numbers[0], numbers[1], numbers[2], numbers[3]};
  }
  const int storedPixelsPerInch =
      ReadStoredInt(store->ReadText(kPixelsPerInchValue), screen.pixelsPerInch);
  if (dataFound && storedPixelsPerInch == screen.pixelsPerInch) {
    PlacementRect rect = placement.normal;
    const bool fixedSize = HasFixedSize(form_);
    if (fixedSize) {  // only the corner: the window keeps its own size
      rect.right = rect.left + current.Width();
      rect.bottom = rect.top + current.Height();
    }
    if (rect.right > rect.left) {
      centredOnScreen_ = false;  // for the rest of the run
      unplacedCorner_ = ApplyNormalRect(form_, rect, !fixedSize);
      placedThisShow_ = true;
      minPosition_ = minPosition;
    }
  }

  // State part.
  ApplyShowCmd(form_, ReadStoredInt(store->ReadText(kShowCmdValue), kShowHidden), placement.flags);
  store->Close();

  restored_ = true;
  saved_ = false;
  maxPosition_ = MaximisedPosition(FrameMargins(form_));
}

void TFormPlacement::SaveFormPlacement(bool stillOpen) {
  // The attempt counts as the write even when the store fails, so that a
  // window that was closed never writes "Visible" "1" at program end.
  saved_ = true;
  const std::unique_ptr<TPlacementStore> store = NewUserPlacementStore();
  store->OpenOrCreateKey(iniFileName_);
  store->OpenSection(Section(), true);
  const ScreenMetrics screen = CurrentScreen();
  const WindowPlacement placement = ReadPlacement(form_, KnownNormalFrame());
  // The value for the current screen size first, then the plain one.
  const auto writeTwice = [&](QLatin1String name, const QString& text) {
    store->WriteText(SizedValueName(name, screen.size), text);
    store->WriteText(name, text);
  };

  store->WriteText(kFlagsValue, QString::number(placement.flags));
  store->WriteText(kShowCmdValue, QString::number(placement.showCmd));
  store->WriteText(kPixelsPerInchValue, QString::number(screen.pixelsPerInch));
  writeTwice(kMinMaxPosValue, PositionText({minPosition_.x(), minPosition_.y(), maxPosition_.x(),
                                            maxPosition_.y()}));
  const PlacementRect& normal = placement.normal;
  writeTwice(kNormPosValue, PositionText({normal.left, normal.top, normal.right, normal.bottom}));
  store->WriteText(kVisibleValue, stillOpen ? QStringLiteral("1") : QStringLiteral("0"));
  store->Close();
}

}  // namespace shell
