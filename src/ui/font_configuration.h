// The system's font configuration, read ahead on a thread of its own. The
// first text the program measures makes fontconfig read and parse every file
// of the system's configuration (some fifty XML files here) and map its font
// caches: several milliseconds of a start-up that is otherwise waiting for
// the display server while the application object connects to it. Reading
// it ahead while that happens leaves the font database nothing to load.
#pragma once

#include <thread>

namespace ui {

class FontConfigurationLoad {
 public:
  // Starts reading the configuration; call before the application object is
  // made, so that the two overlap.
  FontConfigurationLoad();
  // Waits for the reading to end (if Wait has not).
  ~FontConfigurationLoad();
  FontConfigurationLoad(const FontConfigurationLoad&) = delete;
  FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

  // Waits for the reading to end. Call before the first font is used, so that
  // the font database finds the configuration loaded instead of loading it a
  // second time beside the thread.
  void Wait();

 private:
  std::thread reader_;
};

}  // namespace ui
