// Pictures compiled into the program as XPM source, read without an image
// reader: the program's pictures are drawn with one character per pixel and
// plain "#RRGGBB" or "None" colours, which a table from character to colour
// index turns into an indexed image in one pass. Qt's general XPM reader
// takes about thirty times as long for the menu's background, at every start.
#pragma once

#include <QImage>

namespace ui {

// The picture of `xpm` (the lines of an XPM file's C array) as an indexed
// image with its colour table, the same image Qt's own reader makes; "None"
// is a transparent entry of the table. A picture in any other form of XPM
// (several characters per pixel, colour names, other colour kinds) is handed
// to Qt's reader.
QImage ReadXpm(const char* const* xpm);

// The same image when `xpm` is in the program's own form (one character per
// pixel, "#RRGGBB" and "None" colours); a null image otherwise.
QImage ReadOwnFormXpm(const char* const* xpm);

}  // namespace ui
