#include "ui/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace ui {
namespace {

// Rejects every font file by its path (the system's folders and the user's).
// The bundled faces are not files: the font database adds their descriptions
// to the configuration's application set itself, under names that do not
// start with a slash, and rejection rules apply only to the fonts fontconfig
// reads from files.
constexpr char kNoSystemFonts[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <rejectfont>
      <glob>/*</glob>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

// The system's configuration with the rule added, made current. False if a
// step failed; nothing is made current then.
bool LoadWithoutSystemFonts() {
  FcConfig* config = FcInitLoadConfig();
  if (config == nullptr) return false;
  const bool made = FcConfigParseAndLoadFromMemory(
                        config, reinterpret_cast<const FcChar8*>(kNoSystemFonts), FcTrue) &&
                    FcConfigBuildFonts(config) &&
                    // Never rescanned: a rescan after a change to the system's fonts would
                    // load the system's configuration again, without the rule.
                    FcConfigSetRescanInterval(config, 0) && FcConfigSetCurrent(config);
  // The current configuration holds a reference of its own.
  FcConfigDestroy(config);
  return made;
}

}  // namespace

void LoadFontConfiguration() {
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    if (!LoadWithoutSystemFonts()) FcInit();
  });
}

}  // namespace ui
