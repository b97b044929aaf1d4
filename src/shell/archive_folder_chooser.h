// The folder chooser a run can start with (the desktop entry's "Apri
// cartella…" action): Qt's standard directory dialog, before any window of
// the program is made, so that the archive windows read the chosen folder.
#pragma once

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

}  // namespace shell
