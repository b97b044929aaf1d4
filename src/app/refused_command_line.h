// A command line the browser refuses, told where its user sees it. Started
// from the desktop (the desktop entry runs it without a terminal), a line on
// standard error alone would go unseen: where a display is named, the same
// message is also shown in the standard error report.
#pragma once

#include "app/command_line.h"

namespace app {

// Prints the error and the usage on standard error (AnswerWithoutRunning),
// then, where a display is named (DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM), shows the error in a box and waits until it is closed.
// A display that cannot be reached shows nothing, and a platform that shows
// no window (offscreen, minimal) no box. Returns 2.
int RefuseCommandLine(int argc, char** argv, const BrowserCommandLine& line);

}  // namespace app
