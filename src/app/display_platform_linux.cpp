/*
 * Hands the environment and arguments to the shared platform choice and stores its answer in the
 * environment.
 */
#include <cstdlib>

#include "app/display_platform.h"

namespace app {

void ChooseDisplayPlatform(int argc, char** argv) {
  const DisplayEnvironment environment{std::getenv("QT_QPA_PLATFORM"),
                                       std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY")};
  const std::string platform =
      PreferredDisplayPlatform(environment, std::vector<std::string>(argv + 1, argv + argc));
  // Overwriting is harmless: a non-empty QT_QPA_PLATFORM makes the choice empty.
  if (!platform.empty()) setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

}  // namespace app
