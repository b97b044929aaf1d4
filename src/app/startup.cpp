#include "app/startup.h"

#include <QApplication>
#include <initializer_list>
#include <memory>

#include "app/startup_preload.h"
#include "browse/archive_windows.h"
#include "shell/about_box.h"
#include "shell/archive_folder_chooser.h"
#include "shell/archive_location.h"
#include "shell/archive_notice.h"
#include "shell/form_menu.h"
#include "shell/window_registry.h"

namespace app {
namespace {

template <typename Window>
QWidget* Create(Window*& global) {
  global = new Window;
  return global;
}

// Each window's class has a default constructor that builds the window
// completely and hidden, and a global reference of the window's name that its
// destructor clears. The archive windows are registered under the names the
// menu asks for.
constexpr shell::StartupWindow kStartupWindows[] = {
    {"FormMenu", [] { return Create(FormMenu); }},
    {shell::window_name::kFormCompany.data(), [] { return Create(FormCompany); }},
    {shell::window_name::kFormReviews.data(), [] { return Create(FormReviews); }},
    {shell::window_name::kFormDemo.data(), [] { return Create(FormDemo); }},
    {"AboutBox", [] { return Create(AboutBox); }},
    {shell::window_name::kFormPatches.data(), [] { return Create(FormPatches); }},
};

bool askForArchiveFolder = false;

// Whether every archive window made its table ready.
bool EveryArchiveOpen() {
  for (const TArchiveForm* form : std::initializer_list<const TArchiveForm*>{
           FormCompany, FormReviews, FormDemo, FormPatches}) {
    if (form != nullptr && !form->Table.Active()) return false;
  }
  return true;
}

}  // namespace

void AskForArchiveFolderAtStart() {
  askForArchiveFolder = true;
}

std::span<const shell::StartupWindow> StartupWindows() {
  return kStartupWindows;
}

int RunApplication(int argc, char** argv, const StartupObserver& observer) {
  StartupPreload preload;
  QApplication application(argc, argv);
  preload.Wait();
  shell::PrepareApplication();
  if (askForArchiveFolder) {
    const auto folder = shell::ChooseArchiveFolder(shell::ArchiveFolderChooserStart());
    if (!folder) return 0;
    shell::UseArchiveFolder(*folder);
  }
  auto windows = std::make_unique<shell::WindowSet>(StartupWindows());
  // Archives that could not be read have been reported; once a run, the
  // user may then choose another folder, for which the windows are made
  // again (none of them has been shown: nothing of theirs is kept).
  if (!EveryArchiveOpen() && shell::OfferAnotherFolder(shell::ArchiveFoldersInUse())) {
    if (const auto folder = shell::ChooseArchiveFolder(shell::ArchiveFolderChooserStart())) {
      windows.reset();
      shell::UseArchiveFolder(*folder);
      windows = std::make_unique<shell::WindowSet>(StartupWindows());
    }
  }
  if (observer) observer(*windows);
  // Once the menu stands: a word on where the archives come from, where the
  // user would not expect it.
  QWidget* menu = windows->MainWindow();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [menu] { shell::TellWhereArchivesComeFrom(menu); },
      Qt::QueuedConnection);
  return shell::RunEventLoop(*windows);
}

}  // namespace app
