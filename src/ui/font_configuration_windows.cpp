// On Windows the program runs on Qt's FreeType font engine (the display
// platform's fontengine=freetype, app/display_platform_windows.cpp), which
// draws the bundled faces with the same widths as on Linux, whatever the
// system's own font rendering; there is no fontconfig configuration to load.
#include "ui/font_configuration.h"

namespace ui {

void LoadFontConfiguration() {}

}  // namespace ui
