// Which display platform the browser asks Qt for: X through XWayland where a
// Wayland session offers it, unless the user named a platform.
#include "app/display_platform.h"

#include <gtest/gtest.h>

namespace {

// The environment is filled in the order QT_QPA_PLATFORM, Wayland display, X display, with nullptr
// for a variable that is not set. An empty `expected` means that no platform is asked for.
struct PlatformCase {
  const char* name;
  app::DisplayEnvironment environment;
  std::vector<std::string> args;
  std::string expected;
};

// A preference is expected only when both displays are named and neither the variable nor an
// option chooses a platform. In "xcb;wayland" Qt tries xcb first and falls back to Wayland.
TEST(DisplayPlatform, XWaylandUnlessTheUserChose) {
  const PlatformCase cases[] = {
      {"wayland with xwayland", {nullptr, "wayland-0", ":0"}, {}, "xcb;wayland"},
      {"wayland with xwayland and a folder",
       {nullptr, "wayland-0", ":0"},
       {"/media/cd"},
       "xcb;wayland"},
      {"empty QT_QPA_PLATFORM counts as unset", {"", "wayland-0", ":0"}, {}, "xcb;wayland"},
      {"QT_QPA_PLATFORM chosen", {"wayland", "wayland-0", ":0"}, {}, ""},
      {"-platform chosen", {nullptr, "wayland-0", ":0"}, {"-platform", "wayland"}, ""},
      {"--platform= chosen", {nullptr, "wayland-0", ":0"}, {"--platform=wayland"}, ""},
      {"-platform after -- is a folder",
       {nullptr, "wayland-0", ":0"},
       {"--", "-platform"},
       "xcb;wayland"},
      {"wayland only", {nullptr, "wayland-0", nullptr}, {}, ""},
      {"wayland with an empty DISPLAY", {nullptr, "wayland-0", ""}, {}, ""},
      {"x11 only", {nullptr, nullptr, ":0"}, {}, ""},
      {"no display", {nullptr, nullptr, nullptr}, {}, ""},
  };
  for (const PlatformCase& c : cases) {
    // A failed case does not stop the loop, so the name tells which one it was.
    EXPECT_EQ(app::PreferredDisplayPlatform(c.environment, c.args), c.expected) << c.name;
  }
}

}  // namespace
