// On Windows the browser runs on Qt's windows platform with its FreeType
// font engine: the bundled faces are then drawn with FreeType's widths, as
// on Linux, instead of GDI's, whose hinting widens some texts enough to wrap
// them. A platform the user names (QT_QPA_PLATFORM, -platform) stands.
#include <cstdlib>

#include "app/display_platform.h"

namespace app {

void ChooseDisplayPlatform(int argc, char** argv) {
  const DisplayEnvironment environment{std::getenv("QT_QPA_PLATFORM"), nullptr, nullptr};
  if (UserNamesPlatform(environment, std::vector<std::string>(argv + 1, argv + argc))) return;
  _putenv_s("QT_QPA_PLATFORM", "windows:fontengine=freetype");
}

}  // namespace app
