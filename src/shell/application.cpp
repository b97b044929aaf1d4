#include "shell/application.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <algorithm>

#include "browse/archive_windows.h"
#include "shell/about_box.h"
#include "shell/engine_messages.h"
#include "shell/form_menu.h"
#include "shell/pictures.h"
#include "ui/application_title.h"
#include "ui/error_report.h"
#include "ui/fonts.h"

namespace shell {
namespace {

template <typename Window>
QWidget* Create(Window*& global) {
  global = new Window;
  return global;
}

// The start-up order. The menu comes first: every archive window copies its
// background picture while it is created.
//
// The archive windows (TFormCompany, TFormReviews, TFormDemo, TFormPatches)
// come from browse/archive_windows.h; that header is the seam where the
// archive windows plug in: each class there needs a default constructor that
// builds the window completely and a global reference of its own name that
// its destructor clears.
constexpr StartupWindow kStartupWindows[] = {
    {"FormMenu", [] { return Create(FormMenu); }},
    {"FormCompany", [] { return Create(FormCompany); }},
    {"FormReviews", [] { return Create(FormReviews); }},
    {"FormDemo", [] { return Create(FormDemo); }},
    {"AboutBox", [] { return Create(AboutBox); }},
    {"FormPatches", [] { return Create(FormPatches); }},
};

// Ends the event loop once the main window has closed. The check runs after
// the close has been handled, so a refused close ends nothing; minimising
// does not close. The loop is left with exit(), not quit(): Qt's quit first
// closes every visible window, so an archive window open at the end would
// go through a normal close (its placement written as closed, its dialog's
// before its own) instead of being destroyed while open.
class MainWindowWatcher : public QObject {
 public:
  explicit MainWindowWatcher(QWidget* mainWindow) : mainWindow_(mainWindow) {
    mainWindow_->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == mainWindow_ && event->type() == QEvent::Close) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!mainWindow_->isVisible()) QCoreApplication::exit(0);
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* mainWindow_;
};

}  // namespace

std::span<const StartupWindow> StartupWindows() {
  return kStartupWindows;
}

WindowSet::WindowSet(std::span<const StartupWindow> order) {
  for (const StartupWindow& entry : order) {
    QWidget* window = nullptr;
    ui::Guarded([&] { window = entry.create(); });
    if (window == nullptr) continue;
    window->setObjectName(QString::fromLatin1(entry.name));
    if (windows_.empty() && &entry == &order.front()) mainWindow_ = window;
    windows_.push_back(window);
  }
}

WindowSet::~WindowSet() {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) delete *it;
}

int RunEventLoop(const WindowSet& windows) {
  QWidget* main = windows.MainWindow();
  if (main == nullptr) return 1;
  // Only the main window decides when the program ends, not the last
  // visible window.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  MainWindowWatcher watcher(main);
  main->show();
  return QApplication::exec();
}

void PrepareApplication() {
  QCoreApplication::setApplicationName(ui::ApplicationTitle());
  ui::InstallDesignFonts();
  // Message boxes and every control without a font of its own.
  QApplication::setFont(ui::DesignFont(ui::kMsSansSerif, 11));
  // From a pixmap: an icon made from a file name would look for icon-engine
  // plug-ins first, which costs start-up time for nothing.
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ProgramIconPicture())));
  InstallEngineMessageBoxes();
}

int RunApplication(int argc, char** argv) {
  QApplication application(argc, argv);
  PrepareApplication();
  const WindowSet windows(StartupWindows());
  return RunEventLoop(windows);
}

}  // namespace shell
