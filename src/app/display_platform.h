// Which of Qt's display platforms the browser runs on. In a Wayland session
// that also offers an X server (XWayland: DISPLAY set beside WAYLAND_DISPLAY)
// the browser runs through the X server: a Wayland client cannot place its
// windows, so the archive windows and their dialogs could not reopen where
// they were left. Where the user names a platform (QT_QPA_PLATFORM, or Qt's
// -platform option) that choice stands; where only Wayland is there the
// browser runs on it natively.
#pragma once

#include <string>
#include <vector>

namespace app {

// What the choice looks at: the environment's values (null when unset) and
// the program's arguments after its name.
struct DisplayEnvironment {
  const char* qtPlatform = nullptr;      // QT_QPA_PLATFORM
  const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
  const char* xDisplay = nullptr;        // DISPLAY
};

// Whether the user names a platform (QT_QPA_PLATFORM, Qt's -platform).
bool UserNamesPlatform(const DisplayEnvironment& environment, const std::vector<std::string>& args);

// The platform list to ask Qt for, or empty to leave Qt's own choice.
std::string PreferredDisplayPlatform(const DisplayEnvironment& environment,
                                     const std::vector<std::string>& args);

// Reads the environment and sets QT_QPA_PLATFORM for the application object
// to come, when the choice above names a platform (on Windows: Qt's windows
// platform with its FreeType font engine, display_platform_windows.cpp).
void ChooseDisplayPlatform(int argc, char** argv);

}  // namespace app
