#include "ui/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace ui {

FontConfigurationLoad::FontConfigurationLoad() : reader_([] { FcInit(); }) {}

FontConfigurationLoad::~FontConfigurationLoad() {
  Wait();
}

void FontConfigurationLoad::Wait() {
  if (reader_.joinable()) reader_.join();
}

}  // namespace ui
