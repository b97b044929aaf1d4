/*
 * Loads fontconfig's default configuration; once one is current, repeat calls change nothing.
 */
#include "ui/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace ui {

void LoadFontConfiguration() {
  FcInit();
}

}  // namespace ui
