// The browser's own start-up (application object, fonts, every window made
// in order, the main menu shown), reporting the menu's first paint.
#include "app/startup.h"
#include "first_paint.h"
#include "shell/application.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  shell::PrepareApplication();
  const shell::WindowSet windows(app::StartupWindows());
  if (windows.MainWindow() == nullptr) return 1;
  FirstPaintReporter reporter(windows.MainWindow());
  return shell::RunEventLoop(windows);
}
