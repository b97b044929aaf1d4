#include "ui/screen_centre.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ui {
namespace {

constexpr Qt::WindowStates kSizeStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// The top of a window without a frame that has to be on a screen: about a
// title bar's height.
constexpr int kUnframedTitleBar = 20;

void CentreNow(QWidget* window) {
  if (QGuiApplication::primaryScreen() == nullptr) return;
  // Qt takes a move of a maximised window as leaving that state: the normal
  // frame is placed with the state off, and the state put back.
  const Qt::WindowStates state = window->windowState();
  window->setWindowState(state & ~kSizeStates);
  const QSize client = window->size();
  PlaceFrame(window, CentredFrameTopLeft(client.grownBy(FrameMargins(window))), client);
  window->setWindowState(state);
}

constexpr char kCentreWhenFramedName[] = "CentreWhenFramed";

// Centres its window again at the first exposure of its native window at
// which the desktop tells the frame, then goes. Only the native window is
// watched: an event filter installed on the widget while the widget's own
// show is being filtered would receive that show a second time.
class CentreWhenFramed : public QObject {
 public:
  CentreWhenFramed(QWidget* window, QWindow* native) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kCentreWhenFramedName));
    native->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window hidden before its frame was known is placed anew by whoever
    // shows it next.
    if (event->type() == QEvent::Hide) {
      Done(watched);
    } else if (event->type() == QEvent::Expose && !FrameMargins(window_).isNull()) {
      if (window_->isVisible()) CentreNow(window_);
      Done(watched);
    }
    return false;
  }

 private:
  void Done(QObject* native) {
    native->removeEventFilter(this);
    setObjectName(QString());  // no longer found as the pending centring
    deleteLater();
  }

  QWidget* window_;
};

}  // namespace

bool WindowsCanBePlaced() {
  // "wayland", "wayland-egl", ...
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QMargins FrameMargins(const QWidget* window) {
  // Qt's widget geometry can lag behind the desktop just after the window
  // manager framed the window: the native window's figure comes first.
  if (const QWindow* native = window->windowHandle();
      native != nullptr && native->handle() != nullptr) {
    return native->frameMargins();
  }
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

void PlaceFrame(QWidget* window, QPoint frameTopLeft, QSize client) {
  // The client rectangle is set directly: QWidget::move() derives the frame
  // from a widget geometry that may lag behind the desktop.
  const QMargins frame = FrameMargins(window);
  window->setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), client));
}

QPoint CentredFrameTopLeft(QSize frameSize) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0};
  const QRect area = screen->geometry();
  return {area.left() + (area.width() - frameSize.width()) / 2,
          area.top() + (area.height() - frameSize.height()) / 2};
}

QSize BoundedToScreen(QSize frameSize) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return frameSize;
  return frameSize.boundedTo(screen->availableGeometry().size());
}

QPoint KeptOnScreen(const QRect& frame, int titleBarHeight) {
  // The strip the window is moved by: its title bar, or where a desktop
  // draws none, the top of the window, which a user would need to see.
  const QRect titleBar(
      frame.topLeft(),
      QSize(frame.width(), titleBarHeight > 0 ? titleBarHeight : kUnframedTitleBar));
  QRegion offScreen(titleBar);
  for (const QScreen* screen : QGuiApplication::screens()) {
    offScreen -= QRegion(screen->availableGeometry());
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (offScreen.isEmpty() || primary == nullptr) return frame.topLeft();
  const QRect area = primary->availableGeometry();
  return {std::max(area.left(), std::min(frame.left(), area.left() + area.width() - frame.width())),
          std::max(area.top(), std::min(frame.top(), area.top() + area.height() - frame.height()))};
}

void CentreOnScreen(QWidget* window) {
  // The native window is made now where it does not exist yet (a window
  // centred before its first show), so that the frame can be watched for.
  if (window->windowHandle() == nullptr) window->winId();
  CentreNow(window);
  const bool waiting = window->findChild<QObject*>(QLatin1String(kCentreWhenFramedName),
                                                   Qt::FindDirectChildrenOnly) != nullptr;
  if (FrameMargins(window).isNull() && !waiting) {
    new CentreWhenFramed(window, window->windowHandle());
  }
}

}  // namespace ui
