// Quorvel DISC: browser for the archives of a games magazine's cover disc.
//   quorvel-disc [FOLDER]     the archives of FOLDER, else the program's own
// The command line is read before Qt starts, so that --help, --version and a
// mistake are answered without a display and without a window (a mistake is
// shown in a box as well where there is a display).
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/display_platform.h"
#include "app/refused_command_line.h"
#include "app/startup.h"
#include "shell/archive_location.h"

int main(int argc, char** argv) {
  // Before anything of Qt's: the display platform of every window.
  app::ChooseDisplayPlatform(argc, argv);
  const app::BrowserCommandLine line =
      app::ParseBrowserCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.action == app::BrowserCommandLine::Action::kError) {
    return app::RefuseCommandLine(argc, argv, line);
  }
  if (line.action != app::BrowserCommandLine::Action::kRun) {
    return app::AnswerWithoutRunning(line);
  }
  shell::UseArchiveFolder(line.folder);
  if (line.chooseFolder) app::AskForArchiveFolderAtStart();
  // Qt takes its own options out of the arguments.
  return app::RunApplication(argc, argv);
}
