// The program's screen cursor: one mouse cursor for the whole program that,
// while it is not the default, is shown over every window instead of the
// widgets' own cursors (the hourglass of a walk over a table). Setting it
// is not a stack: setting the default once restores the widgets' cursors,
// however often the hourglass was set.
#pragma once

namespace ui {

enum class ScreenCursor { Default, Hourglass };

void SetScreenCursor(ScreenCursor cursor);
ScreenCursor CurrentScreenCursor();

}  // namespace ui
