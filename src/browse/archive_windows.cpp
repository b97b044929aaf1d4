#include "browse/archive_windows.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/application_title.h"

TFormReviews* FormReviews = nullptr;
TFormDemo* FormDemo = nullptr;
TFormPatches* FormPatches = nullptr;
TFormCompany* FormCompany = nullptr;

namespace {

template <typename Window>
void Forget(Window*& global, Window* self) {
  if (global == self) global = nullptr;
}

}  // namespace

TArchiveWindowShell::TArchiveWindowShell() {
  setWindowTitle(ui::ApplicationTitle());
  // Dialog-style fixed frame: caption bar and close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(632, 449);
  // With no remembered placement the window opens centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

TFormReviews::~TFormReviews() { Forget(FormReviews, this); }
TFormDemo::~TFormDemo() { Forget(FormDemo, this); }
TFormPatches::~TFormPatches() { Forget(FormPatches, this); }
TFormCompany::~TFormCompany() { Forget(FormCompany, this); }
