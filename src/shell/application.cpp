#include "shell/application.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <algorithm>

#include "shell/engine_messages.h"
#include "shell/pictures.h"
#include "shell/qt_translations.h"
#include "shell/window_registry.h"
#include "ui/accessible_controls.h"
#include "ui/application_title.h"
#include "ui/error_report.h"
#include "ui/fonts.h"

namespace shell {
namespace {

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

WindowSet::WindowSet(std::span<const StartupWindow> order) {
  for (const StartupWindow& entry : order) {
    QWidget* window = nullptr;
    ui::Guarded([&] { window = entry.create(); });
    if (window == nullptr) continue;
    window->setObjectName(QString::fromLatin1(entry.name));
    RegisterWindow(entry.name, window);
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
  // Qt's own dialogs (the folder chooser) in the program's language.
  InstallQtTranslations();
  // Screen readers see the drawn controls as the buttons, labels, tool bar
  // and list they stand for.
  ui::InstallAccessibleControls();
}

}  // namespace shell
