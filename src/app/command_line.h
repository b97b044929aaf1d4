// The browser's command line: quorvel-disc [FOLDER], --choose-folder, --help,
// --version, and Qt's own options, which the application object takes for
// itself. It is read before the application object exists, so that --help,
// --version and a mistake are answered without a display.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct BrowserCommandLine {
  enum class Action { kRun, kHelp, kVersion, kError };
  Action action = Action::kRun;
  std::optional<std::filesystem::path> folder;  // kRun: the archives' folder, when named
  bool chooseFolder = false;  // kRun: the user chooses the folder in a dialog first
  std::string error;          // kError: one line saying what is wrong
};

// Reads the arguments after the program's name. FOLDER must exist, and is
// not given with --choose-folder; a file names its folder (a file dropped on
// the program's icon); Qt's options (with their
// values) are passed over; "--" ends the options.
BrowserCommandLine ParseBrowserCommandLine(const std::vector<std::string>& args);

// The usage text (ends in a newline).
std::string BrowserUsage();

// "quorvel-disc 1.0" and a newline.
std::string BrowserVersion();

// Acts on a command line that does not start the browser: prints the help or
// the version on stdout (result 0), or the error and the usage on stderr
// (result 2).
int AnswerWithoutRunning(const BrowserCommandLine& line);

}  // namespace app
