#include "app/startup.h"

#include <QApplication>
#include <string>
#include <vector>

#include "app/startup_preload.h"
#include "browse/archive_design.h"
#include "browse/archive_windows.h"
#include "dbf/file_preread.h"
#include "shell/about_box.h"
#include "shell/archive_folder_chooser.h"
#include "shell/archive_location.h"
#include "shell/form_menu.h"
#include "shell/reading_progress.h"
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

// The archives' files in the order their windows are made.
std::vector<std::string> ArchiveFiles() {
  std::vector<std::string> files;
  for (const browse::TArchive archive : {browse::TArchive::Company, browse::TArchive::Reviews,
                                         browse::TArchive::Demos, browse::TArchive::Patches}) {
    files.push_back(shell::CurrentArchiveLocation()
                        .PathOf(browse::ArchiveDifferences(archive).tableFile)
                        .string());
  }
  return files;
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
  // The archives are read on a thread of their own from here on, in the
  // order their windows are made: the menu shows at once whatever the
  // medium, and each window's table opens from memory once its file is
  // read (dbf/file_preread.h). Gone after the windows: an end meanwhile
  // stops the reading.
  dbf::FilePreread preread(ArchiveFiles());
  dbf::FilePreread::SetCurrent(&preread);
  const shell::WindowSet windows(StartupWindows());
  if (FormMenu != nullptr) new shell::ReadingProgress(FormMenu, preread);
  if (observer) observer(windows);
  return shell::RunEventLoop(windows);
}

}  // namespace app
