// The folder chooser a run can start with (the desktop entry's "Apri
// cartella…" action): Qt's standard directory dialog, before any window of
// the program is made, so that the archive windows read the chosen folder.
#pragma once

#include <QStringList>
#include <filesystem>
#include <optional>

class QWidget;

namespace shell {

// Asks the user for the archives' folder, starting in `start`. Returns the
// folder chosen, or none when the user cancelled.
std::optional<std::filesystem::path> ChooseArchiveFolder(const std::filesystem::path& start,
                                                         QWidget* parent = nullptr);

// Where the chooser starts for this user: the first mounted disc that holds
// the archives (FindArchiveDisc), else the home folder.
std::filesystem::path ArchiveFolderChooserStart();

// After archives of `folders` could not be read: one box that offers to
// choose another folder ("Scegli cartella…", the default) or to go on
// ("Continua", also Escape and the close box). Returns whether the user
// chose to choose.
bool OfferAnotherFolder(const QStringList& folders, QWidget* parent = nullptr);

}  // namespace shell
