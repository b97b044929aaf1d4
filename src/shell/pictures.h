// The program's pictures, compiled in (drawn by tools/artwork).
#pragma once

#include <QImage>

namespace shell {

// The shared background of the menu and the archive windows: 632 x 449, 16 colours.
QImage BackgroundPicture();
// The same in the screen's opaque 32-bit form, from which a pixmap is made
// without a conversion. Made once for the run and shared; safe on any thread,
// so that start-up can have it made ahead.
QImage BackgroundScreenImage();
// The product logo of the About box: 147 x 28.
QImage AboutLogoPicture();
// The program icon: 32 x 32, 16 colours.
QImage ProgramIconPicture();

}  // namespace shell
