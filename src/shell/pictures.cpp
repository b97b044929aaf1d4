#include "shell/pictures.h"

// XPM pictures are C source; reading them needs no image reader (no image
// plug-ins are looked for and no PNG is decoded while the program starts).
#include "pictures/about_logo.xpm"
#include "pictures/background.xpm"
#include "pictures/icon.xpm"
#include "ui/xpm_image.h"

namespace shell {

QImage BackgroundPicture() {
  return ui::ReadXpm(background_xpm);
}
QImage BackgroundScreenImage() {
  static const QImage image = BackgroundPicture().convertToFormat(QImage::Format_RGB32);
  return image;
}
QImage AboutLogoPicture() {
  return ui::ReadXpm(about_logo_xpm);
}
QImage ProgramIconPicture() {
  return ui::ReadXpm(icon_xpm);
}

}  // namespace shell
