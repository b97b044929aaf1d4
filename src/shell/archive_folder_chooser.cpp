#include "shell/archive_folder_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "shell/archive_location.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// The chooser's title, in the interface's language, as the desktop action
// that opens it is named.
const QString kChooserTitle = QStringLiteral("Apri cartella");

}  // namespace

std::optional<fs::path> ChooseArchiveFolder(const fs::path& start, QWidget* parent) {
  const QString folder = QFileDialog::getExistingDirectory(
      parent, kChooserTitle, PathToQString(start), QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return std::nullopt;
  return PathFromQString(folder);
}

fs::path ArchiveFolderChooserStart() {
  if (auto disc = FindArchiveDisc(DiscMountRoots(CurrentUserName()))) return *disc;
  return PathFromQString(QDir::homePath());
}

}  // namespace shell
