// Qt's own texts in the interface's language. The program speaks Italian
// whatever the desktop's language, and so do the dialogs Qt draws for it
// (the folder chooser's "Cerca in:", "Scegli", "Annulla"). The translations
// are Qt's own (Debian's qt6-translations-l10n, a dependency of the
// package); where they are missing, Qt's texts stay English.
#pragma once

namespace shell {

// Loads Qt's Italian translations into the application object. Returns
// whether they were found.
bool InstallQtTranslations();

}  // namespace shell
