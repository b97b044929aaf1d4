#include "app/startup.h"

#include <QApplication>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/startup_preload.h"
#include "browse/archive_design.h"
#include "browse/archive_windows.h"
#include "dbf/file_preread.h"
#include "shell/about_box.h"
#include "shell/archive_folder_chooser.h"
#include "shell/archive_location.h"
#include "shell/archive_notice.h"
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

// The archive windows in the order they are made, and their archives.
struct ArchiveWindow {
  const TArchiveForm* (*form)();  // the window's instance, null when gone
  browse::TArchive archive;
};
constexpr ArchiveWindow kArchiveWindows[] = {
    {[]() -> const TArchiveForm* { return FormCompany; }, browse::TArchive::Company},
    {[]() -> const TArchiveForm* { return FormReviews; }, browse::TArchive::Reviews},
    {[]() -> const TArchiveForm* { return FormDemo; }, browse::TArchive::Demos},
    {[]() -> const TArchiveForm* { return FormPatches; }, browse::TArchive::Patches},
};

std::string ArchiveFile(browse::TArchive archive) {
  return shell::CurrentArchiveLocation()
      .PathOf(browse::ArchiveDifferences(archive).tableFile)
      .string();
}

// The archives' files in the order their windows are made.
std::vector<std::string> ArchiveFiles() {
  std::vector<std::string> files;
  for (const ArchiveWindow& window : kArchiveWindows) files.push_back(ArchiveFile(window.archive));
  return files;
}

// Whether an archive window could not make its table ready. A window still
// waiting for its file to be read (a slow medium) has not failed.
bool SomeArchiveFailed(const dbf::FilePreread& preread) {
  for (const ArchiveWindow& window : kArchiveWindows) {
    const TArchiveForm* form = window.form();
    if (form != nullptr && !form->Table.Active() && preread.Done(ArchiveFile(window.archive))) {
      return true;
    }
  }
  return false;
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
  auto preread = std::make_unique<dbf::FilePreread>(ArchiveFiles());
  dbf::FilePreread::SetCurrent(preread.get());
  auto windows = std::make_unique<shell::WindowSet>(StartupWindows());
  // Archives that could not be read have been reported; once a run, the
  // user may then choose another folder, for which the windows are made
  // again (none of them has been shown: nothing of theirs is kept).
  if (SomeArchiveFailed(*preread) && shell::OfferAnotherFolder(shell::ArchiveFoldersInUse())) {
    if (const auto folder = shell::ChooseArchiveFolder(shell::ArchiveFolderChooserStart())) {
      windows.reset();
      dbf::FilePreread::SetCurrent(nullptr);
      preread.reset();
      shell::UseArchiveFolder(*folder);
      preread = std::make_unique<dbf::FilePreread>(ArchiveFiles());
      dbf::FilePreread::SetCurrent(preread.get());
      windows = std::make_unique<shell::WindowSet>(StartupWindows());
    }
  }
  if (FormMenu != nullptr) new shell::ReadingProgress(FormMenu, *preread);
  if (observer) observer(*windows);
  // Once the menu stands: a word on where the archives come from, where the
  // user would not expect it.
  QWidget* menu = windows->MainWindow();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [menu] { shell::TellWhereArchivesComeFrom(menu); },
      Qt::QueuedConnection);
  const int status = shell::RunEventLoop(*windows);
  windows.reset();
  dbf::FilePreread::SetCurrent(nullptr);
  return status;
}

}  // namespace app
