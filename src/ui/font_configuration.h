// The program's font configuration, loaded ahead of the first font.
//
// Every text of the program is drawn in its bundled faces, which the font
// database adds from memory. The configuration is the system's own (its
// rules for antialiasing, hinting, subpixel order, the user's fonts.conf),
// with one rule added: no font file of the system's is offered. Qt lists
// every face the configuration offers when its font database is made, and
// has fontconfig match each face and size it loads over all of them for its
// rendering options: with only the bundled faces offered, both are cheap,
// and the match finds the same bundled face with the same options.
//
// Reading the configuration (some fifty XML files here, and the font
// caches) takes several milliseconds; done on another thread while the
// application object connects to the display, it costs the start-up nothing,
// and the font database finds it loaded.
#pragma once

namespace ui {

// Makes the program's configuration fontconfig's current one, once; later
// calls do nothing. Safe on any thread, before the font database is first
// used (it replaces whatever configuration was current). If the system's
// configuration cannot be loaded with the rule, fontconfig's own default is
// loaded instead.
void LoadFontConfiguration();

}  // namespace ui
