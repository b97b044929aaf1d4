// The system's font configuration, loaded ahead of the first font. The first
// text the program measures would make fontconfig read and parse every file
// of the system's configuration (some fifty XML files here) and map its font
// caches: several milliseconds of start-up. Loaded on another thread while
// the application object connects to the display, it costs the start-up
// nothing, and the font database finds it loaded.
#pragma once

namespace ui {

// Loads the configuration now. Safe on any thread, before or after the
// application object exists; later calls (and the font database's own) find
// it loaded.
void LoadFontConfiguration();

}  // namespace ui
