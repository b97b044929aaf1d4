// The program's pictures, compiled in (drawn by tools/artwork).
#pragma once

#include <QImage>

namespace shell {

// The shared background of the menu and the archive windows: 632 x 449, 16 colours.
QImage BackgroundPicture();
// The product logo of the About box: 147 x 28.
QImage AboutLogoPicture();
// The program icon: 32 x 32, 16 colours.
QImage ProgramIconPicture();

}  // namespace shell
