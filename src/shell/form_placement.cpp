#include "shell/form_placement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <utility>

#include "shell/placement_store.h"
#include "ui/error_report.h"

namespace shell {
namespace {

// The values of a section, in the order a write puts them.
constexpr QLatin1String kFlags("Flags");
constexpr QLatin1String kShowCmd("ShowCmd");
constexpr QLatin1String kPixelsPerInch("PixelsPerInch");
constexpr QLatin1String kMinMaxPos("MinMaxPos");
constexpr QLatin1String kNormPos("NormPos");
constexpr QLatin1String kVisible("Visible");

// Show states of the placement record ("ShowCmd" as written).
constexpr int kShowHidden = 0;
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

// Flag of the placement record: a minimised window goes back to maximised.
constexpr int kRestoreToMaximized = 2;

constexpr Qt::WindowStates kSizeStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// The state a stored "ShowCmd" gives the window; every number not listed
// here gives the normal state.
struct ShowCmdState {
  int showCmd;
  Qt::WindowState state;
};
constexpr std::array<ShowCmdState, 7> kShowCmdStates{{
    {1, Qt::WindowNoState},
    {5, Qt::WindowNoState},
    {9, Qt::WindowNoState},
    {2, Qt::WindowMinimized},
    {6, Qt::WindowMinimized},
    {7, Qt::WindowMinimized},
    {3, Qt::WindowMaximized},
}};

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

// "NormPos" -> "NormPos(1280x1024)".
QString SizedName(QLatin1String name, QSize screen) {
  return QStringLiteral("%1(%2x%3)").arg(name).arg(screen.width()).arg(screen.height());
}

QString FourNumbers(int a, int b, int c, int d) {
  return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

bool IsHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A stored number: decimal with an optional sign, or hexadecimal after 0x or
// 0X (up to 32 bits, taken as a signed 32-bit pattern). Anything else gives
// `fallback`.
int TextToInt(QStringView text, int fallback) {
  bool ok = false;
  if (text.size() > 2 && text[0] == QLatin1Char('0') &&
      (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X'))) {
    const QStringView digits = text.mid(2);
    if (digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), IsHexDigit)) {
      return fallback;
    }
    const uint value = digits.toUInt(&ok, 16);
    return ok ? static_cast<int>(value) : fallback;
  }
  const QStringView digits =
      text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
      })) {
    return fallback;
  }
  const qlonglong value = text.toLongLong(&ok, 10);
  if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(value);
}

// Words of a position text: separated by blanks and commas, a run of
// separators counting as one.
QStringList Words(const QString& text) {
  QStringList words;
  QString word;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char(',')) {
      if (!word.isEmpty()) words.append(std::exchange(word, QString()));
    } else {
      word += c;
    }
  }
  if (!word.isEmpty()) words.append(word);
  return words;
}

int WordToInt(const QStringList& words, qsizetype index, int fallback) {
  return index < words.size() ? TextToInt(words[index], fallback) : fallback;
}

// The window frame around the client area: the desktop's own figure while
// the window has a native window (Qt's widget geometry can lag behind it just
// after the window manager framed the window), otherwise what the widget kept
// from its last time on screen. Zero where the desktop draws no frame (no
// window manager) or has not drawn it yet (before the window is first mapped).
QMargins FrameMargins(const QWidget* form) {
  if (const QWindow* window = form->windowHandle();
      window != nullptr && window->handle() != nullptr) {
    return window->frameMargins();
  }
  const QRect frame = form->frameGeometry();
  const QRect client = form->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// Puts the window's frame at `frameTopLeft` around a client area of `client`.
// The client rectangle is set directly: QWidget::move() derives the frame
// from a widget geometry that may lag behind the desktop.
void PlaceFrame(QWidget* form, QPoint frameTopLeft, QSize client) {
  const QMargins frame = FrameMargins(form);
  form->setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), client));
}

// Where a maximised window's frame goes: its borders just outside the screen.
QPoint MaximisedPosition(const QMargins& frame) {
  return {-frame.left(), -frame.bottom()};
}

bool HasFixedSize(const QWidget* form) {
  return form->minimumSize() == form->maximumSize() ||
         form->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// The window's frame in its normal state: the client area it has, or goes
// back to when it leaves the maximised state, with the frame around it.
QRect NormalFrame(const QWidget* form) {
  QRect client = form->normalGeometry();
  if (!client.isValid()) client = form->geometry();
  return client.marginsAdded(FrameMargins(form));
}

WindowPlacement ReadPlacement(const QWidget* form) {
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
  const QRect frame = NormalFrame(form);
  placement.normal = {frame.left(), frame.top(), frame.left() + frame.width(),
                      frame.top() + frame.height()};
  return placement;
}

// Like the system applying a placement: a frame lying wholly off every
// screen is brought onto the primary screen.
QPoint KeptOnScreen(const QRect& frame) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const bool visible = std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
    return screen->availableGeometry().intersects(frame);
  });
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (visible || primary == nullptr) return frame.topLeft();
  const QRect area = primary->availableGeometry();
  return {std::max(area.left(), std::min(frame.left(), area.left() + area.width() - frame.width())),
          std::max(area.top(), std::min(frame.top(), area.top() + area.height() - frame.height()))};
}

void ApplyNormalRect(QWidget* form, const PlacementRect& rect, bool takeSize) {
  // The rectangle is the normal one: leave minimised or maximised first (the
  // window is not visible yet; the state part sets the state afterwards).
  form->setWindowState(form->windowState() & ~kSizeStates);
  const QMargins frame = FrameMargins(form);
  QSize client = form->size();
  if (takeSize) {
    // A rectangle too small for the window gives its smallest usable size.
    client = QSize(rect.Width(), rect.Height())
                 .shrunkBy(frame)
                 .expandedTo(form->minimumSizeHint())
                 .expandedTo(form->minimumSize())
                 .boundedTo(form->maximumSize())
                 .expandedTo(QSize(1, 1));
  }
  PlaceFrame(form, KeptOnScreen(QRect(QPoint(rect.left, rect.top), client.grownBy(frame))), client);
}

void ApplyShowCmd(QWidget* form, int showCmd, int flags) {
  const auto row =
      std::find_if(kShowCmdStates.begin(), kShowCmdStates.end(),
                   [&](const ShowCmdState& entry) { return entry.showCmd == showCmd; });
  Qt::WindowStates state = row != kShowCmdStates.end() ? row->state : Qt::WindowNoState;
  if (state == Qt::WindowMinimized && (flags & kRestoreToMaximized) != 0) {
    state |= Qt::WindowMaximized;
  }
  form->setWindowState((form->windowState() & ~kSizeStates) | state);
}

// Centres the window's normal frame; a minimised or maximised window stays so
// (Qt takes a move of a maximised window as leaving that state).
void CentreOnScreen(QWidget* form) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const Qt::WindowStates state = form->windowState();
  form->setWindowState(state & ~kSizeStates);
  const QRect area = screen->geometry();
  const QSize frame = form->size().grownBy(FrameMargins(form));
  PlaceFrame(form,
             {area.left() + (area.width() - frame.width()) / 2,
              area.top() + (area.height() - frame.height()) / 2},
             form->size());
  form->setWindowState(state);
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
    if (event->type() == QEvent::Hide) framePending_ = false;
  }
  return QObject::eventFilter(watched, event);
}

void TFormPlacement::FormShowing() {
  placedThisShow_ = false;
  ui::Guarded([this] { RestoreFormPlacement(); });
  if (centredOnScreen_) {
    CentreOnScreen(form_);
    placedThisShow_ = true;
  }
  // A window manager draws the frame only once the window is on screen, so
  // Qt may not know it yet: the frame was then taken as the client area, and
  // the placement is made again when the frame becomes known.
  framePending_ = placedThisShow_ && FrameMargins(form_).isNull();
  wantedFrame_ = NormalFrame(form_);
  if (QWindow* window = form_->windowHandle(); framePending_ && window != nullptr) {
    window->removeEventFilter(this);
    window->installEventFilter(this);
  }
}

void TFormPlacement::FrameMayBeKnown() {
  const QMargins frame = FrameMargins(form_);
  if (frame.isNull()) return;  // not yet, or a desktop without frames
  framePending_ = false;
  maxPosition_ = MaximisedPosition(frame);
  if (form_->windowState() & kSizeStates) return;  // only the normal rectangle is placed
  if (centredOnScreen_) {
    CentreOnScreen(form_);
    return;
  }
  PlaceFrame(form_, wantedFrame_.topLeft(),
             HasFixedSize(form_) ? form_->size() : wantedFrame_.size().shrunkBy(frame));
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
    const QString sized = store->ReadText(SizedName(name, screen.size));
    return sized.isEmpty() ? store->ReadText(name) : sized;
  };

  WindowPlacement placement = ReadPlacement(form_);
  placement.showCmd = kShowHidden;  // not visible yet
  const PlacementRect current = placement.normal;
  QPoint minPosition = minPosition_;

  // Position part.
  if (store->ValueExists(kFlags)) {
    placement.flags = TextToInt(store->ReadText(kFlags), placement.flags);
  }
  bool dataFound = false;
  if (const QString text = readSized(kMinMaxPos); !text.isEmpty()) {
    dataFound = true;
    const QStringList words = Words(text);
    // The maximised position (words 2 and 3) is set anew below.
    minPosition = {WordToInt(words, 0, 0), WordToInt(words, 1, 0)};
  }
  if (const QString text = readSized(kNormPos); !text.isEmpty()) {
    dataFound = true;
    const QStringList words = Words(text);
    placement.normal = {WordToInt(words, 0, current.left), WordToInt(words, 1, current.top),
                        WordToInt(words, 2, current.right), WordToInt(words, 3, current.bottom)};
  }
  const int storedPixelsPerInch = TextToInt(store->ReadText(kPixelsPerInch), screen.pixelsPerInch);
  if (dataFound && storedPixelsPerInch == screen.pixelsPerInch) {
    PlacementRect rect = placement.normal;
    const bool fixedSize = HasFixedSize(form_);
    if (fixedSize) {  // only the corner: the window keeps its own size
      rect.right = rect.left + current.Width();
      rect.bottom = rect.top + current.Height();
    }
    if (rect.right > rect.left) {
      centredOnScreen_ = false;  // for the rest of the run
      ApplyNormalRect(form_, rect, !fixedSize);
      placedThisShow_ = true;
      minPosition_ = minPosition;
    }
  }

  // State part.
  ApplyShowCmd(form_, TextToInt(store->ReadText(kShowCmd), kShowHidden), placement.flags);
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
  const WindowPlacement placement = ReadPlacement(form_);
  // The value for the current screen size first, then the plain one.
  const auto writeTwice = [&](QLatin1String name, const QString& text) {
    store->WriteText(SizedName(name, screen.size), text);
    store->WriteText(name, text);
  };

  store->WriteText(kFlags, QString::number(placement.flags));
  store->WriteText(kShowCmd, QString::number(placement.showCmd));
  store->WriteText(kPixelsPerInch, QString::number(screen.pixelsPerInch));
  writeTwice(kMinMaxPos,
             FourNumbers(minPosition_.x(), minPosition_.y(), maxPosition_.x(), maxPosition_.y()));
  const PlacementRect& normal = placement.normal;
  writeTwice(kNormPos, FourNumbers(normal.left, normal.top, normal.right, normal.bottom));
  store->WriteText(kVisible, stillOpen ? QStringLiteral("1") : QStringLiteral("0"));
  store->Close();
}

}  // namespace shell
