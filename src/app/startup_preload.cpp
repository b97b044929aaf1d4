/*
 * Runs both loads in sequence on one worker thread; the joinable test lets the destructor repeat
 * an earlier Wait.
 */
#include "app/startup_preload.h"

#include "shell/pictures.h"
#include "ui/font_configuration.h"

namespace app {

StartupPreload::StartupPreload()
    : worker_([] {
        ui::LoadFontConfiguration();
        shell::BackgroundScreenImage();
      }) {}

StartupPreload::~StartupPreload() {
  Wait();
}

void StartupPreload::Wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace app
