// The application shell's start-up machinery: creates a run's windows once,
// in the order it is given, each completely before the next; shows the main
// window (the first one) and runs the event loop until it is closed; then
// destroys every window in the reverse order of creation. Which windows a
// run has, and in what order, is decided by the program (app/startup.h).
#pragma once

#include <QWidget>
#include <memory>
#include <span>
#include <vector>

namespace shell {

// One window of the start-up: its name and how it is made. `create` builds
// the window (its creation handler reports its own errors and goes on) and
// sets the window's global reference. A window whose construction throws is
// reported and left out; start-up goes on with the next one.
struct StartupWindow {
  const char* name;
  QWidget* (*create)();
};

// The windows of one run, owned by the application.
class WindowSet {
 public:
  // Creates the windows of `order`, one after the other, and registers each
  // under its name (shell/window_registry.h).
  explicit WindowSet(std::span<const StartupWindow> order);
  // Destroys them in the reverse order of creation.
  ~WindowSet();
  WindowSet(const WindowSet&) = delete;
  WindowSet& operator=(const WindowSet&) = delete;

  // The first window made: null when it could not be made.
  QWidget* MainWindow() const { return mainWindow_; }
  const std::vector<QWidget*>& InCreationOrder() const { return windows_; }

 private:
  std::vector<QWidget*> windows_;
  QWidget* mainWindow_ = nullptr;
};

// Shows the main window of `windows` and runs the event loop until that
// window is closed (by any means: Exit, close box, system menu, Alt+F4).
// Returns the loop's exit code; 1 without a main window.
int RunEventLoop(const WindowSet& windows);

// What the application object needs before any window is made: the bundled
// fonts, the default font, the program icon, the engine's message boxes,
// Qt's own texts in Italian, the accessibility of the drawn controls.
void PrepareApplication();

}  // namespace shell
