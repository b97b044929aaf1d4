// The browser's own start-up (application object, fonts, every window made
// in order beside the sample archives, the main menu shown), run by the same
// function as the browser's main, reporting the menu's first paint.
#include "app/startup.h"
#include "first_paint.h"

int main(int argc, char** argv) {
  return app::RunApplication(argc, argv, [](const shell::WindowSet& windows) {
    if (windows.MainWindow() != nullptr) new FirstPaintReporter(windows.MainWindow());
  });
}
