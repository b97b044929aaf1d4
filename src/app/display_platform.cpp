#include "app/display_platform.h"

#include <cstdlib>
#include <string_view>

namespace app {
namespace {

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

// Qt's own option naming the platform: "-platform NAME" or "--platform NAME"
// (Qt takes a double dash as a single one), or the same with "=NAME".
bool NamesPlatform(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    std::string_view option = arg;
    if (option.starts_with("--")) option.remove_prefix(1);
    if (option == "-platform" || option.starts_with("-platform=")) return true;
  }
  return false;
}

}  // namespace

bool UserNamesPlatform(const DisplayEnvironment& environment,
                       const std::vector<std::string>& args) {
  return IsSet(environment.qtPlatform) || NamesPlatform(args);
}

std::string PreferredDisplayPlatform(const DisplayEnvironment& environment,
                                     const std::vector<std::string>& args) {
  if (UserNamesPlatform(environment, args)) return {};
  if (!IsSet(environment.waylandDisplay) || !IsSet(environment.xDisplay)) return {};
  // The X server first; Wayland when it cannot be reached after all (a
  // DISPLAY left over from another session).
  return "xcb;wayland";
}

}  // namespace app
