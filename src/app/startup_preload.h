// The start-up's work that needs neither the application object nor the
// display, done on a thread of its own while the application object connects
// to the display server (mostly waiting for it): the system's font
// configuration and the menu's background in the screen's form. What it
// makes is shared with the main thread, which finds it ready.
#pragma once

#include <thread>

namespace app {

class StartupPreload {
 public:
  // Starts the work; made before the application object, so the two overlap.
  StartupPreload();
  // Waits for the work to end (if Wait has not).
  ~StartupPreload();
  StartupPreload(const StartupPreload&) = delete;
  StartupPreload& operator=(const StartupPreload&) = delete;

  // Waits for the work to end. Called before the first font is used: the
  // font database would otherwise load the configuration a second time
  // beside the thread.
  void Wait();

 private:
  std::thread worker_;
};

}  // namespace app
