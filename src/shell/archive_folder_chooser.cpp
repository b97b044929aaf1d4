/*
 * Asks the user for an archive folder through modal Qt dialogs and works out a folder to begin
 * from. OfferAnotherFolder only puts the question and reports the answer; picking the folder is
 * left to ChooseArchiveFolder, which takes its starting point from the caller. Nothing is kept
 * between calls.
 */
#include "shell/archive_folder_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "shell/archive_location.h"
#include "ui/application_title.h"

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
  // Qt returns an empty string when the dialog is cancelled.
  if (folder.isEmpty()) return std::nullopt;
  return PathFromQString(folder);
}

fs::path ArchiveFolderChooserStart() {
  // An archive disc under the current user's mount roots comes first; the home folder is the
  // fallback.
  if (auto disc = FindArchiveDisc(DiscMountRoots(CurrentUserName()))) return *disc;
  return PathFromQString(QDir::homePath());
}

bool OfferAnotherFolder(const QStringList& folders, QWidget* parent) {
  QMessageBox box(QMessageBox::Question, ui::ApplicationTitle(),
                  QStringLiteral("Non tutti gli archivi di %1 si sono potuti leggere.\n"
                                 "Scegliere un'altra cartella?")
                      .arg(folders.join(QStringLiteral("; "))),
                  QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);  // a folder's name may hold '<'
  QPushButton* choose =
      box.addButton(QStringLiteral("Scegli cartella\u2026"), QMessageBox::AcceptRole);
  QPushButton* goOn = box.addButton(QStringLiteral("Continua"), QMessageBox::RejectRole);
  box.setDefaultButton(choose);
  // Escape and the close box count as goOn, so the result is true only when choose was pressed.
  box.setEscapeButton(goOn);
  box.exec();
  return box.clickedButton() == choose;
}

}  // namespace shell
