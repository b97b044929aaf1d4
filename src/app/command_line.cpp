/*
 * Turns the program's arguments into one BrowserCommandLine and answers those that do not start
 * the browser. Parsing is a single pass that sorts arguments into options and operands; help,
 * version and a bad option return from inside it, while the operands are judged after it. Parsing
 * prints nothing: AnswerWithoutRunning later writes the text for the finished result and gives the
 * exit status.
 */
#include "app/command_line.h"

#include <cstdio>
#include <string_view>
#include <system_error>

namespace app {
namespace {

constexpr std::string_view kProgram = "quorvel-disc";

// Qt's own command-line options (QGuiApplication, QApplication and the X11
// platform), which the application object takes out of the arguments. Those
// that take a value take the next argument, or the text after '=' for the
// ones written -option=value; Qt accepts each with one dash or two.
struct QtOption {
  // Stored without dashes, since the parser strips them before the lookup.
  std::string_view name;
  bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowicon", true},
    {"icon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"testability", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};

// The match is exact and case-sensitive; null means the option is unknown, which the parser turns
// into an error.
const QtOption* FindQtOption(std::string_view name) {
  for (const QtOption& option : kQtOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

BrowserCommandLine Answer(BrowserCommandLine::Action action) {
  BrowserCommandLine line;
  line.action = action;
  return line;
}

BrowserCommandLine Error(std::string text) {
  BrowserCommandLine line;
  line.action = BrowserCommandLine::Action::kError;
  line.error = std::move(text);
  return line;
}

}  // namespace

BrowserCommandLine ParseBrowserCommandLine(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  bool optionsEnded = false;
  bool chooseFolder = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" count as operands too, and the size test keeps arg[1] below
    // within the text.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Returns at once, so later arguments are not looked at: "a b --help" and "--help --bad"
      // both give the help, but "--bad --help" is an error.
      return Answer(BrowserCommandLine::Action::kHelp);
    } else if (arg == "--version" || arg == "-v") {
      return Answer(BrowserCommandLine::Action::kVersion);
    } else if (arg == "--choose-folder") {
      chooseFolder = true;
    } else {
      // For "--style=fusion" this leaves "style=fusion"; the '=' at index 5 then cuts the name to
      // "style".
      std::string_view name = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
      const std::size_t equals = name.find('=');
      const bool valueAttached = equals != std::string_view::npos;
      if (valueAttached) name = name.substr(0, equals);
      const QtOption* option = FindQtOption(name);
      // A flag with a value attached, such as "-reverse=1", is refused like an unknown name.
      if (option == nullptr || (valueAttached && !option->takesValue)) {
        return Error("unknown option '" + arg + "'");
      }
      // The increment runs only when the value is a separate argument, and skips it so that
      // "fusion" in "-style fusion" is not taken for the folder. The skipped value is not
      // examined, even if it starts with a dash.
      if (option->takesValue && !valueAttached && ++i == args.size()) {
        return Error("option '" + arg + "' needs a value");
      }
    }
  }
  if (operands.size() > 1) return Error("give one folder, not " + std::to_string(operands.size()));
  if (chooseFolder && !operands.empty()) return Error("give a folder or --choose-folder, not both");
  BrowserCommandLine line;
  line.chooseFolder = chooseFolder;
  if (operands.empty()) return line;
  const std::filesystem::path named = operands.front();
  // With an error code the filesystem calls do not throw; a path that cannot be examined counts as
  // not found.
  std::error_code error;
  if (std::filesystem::is_directory(named, error)) {
    line.folder = named;
    return line;
  }
  if (!std::filesystem::exists(named, error))
    return Error("'" + operands.front() + "' does not exist");
  // A file (an archive dropped on the program's icon, or opened with it):
  // the archives are read from its folder.
  line.folder = named.has_parent_path() ? named.parent_path() : std::filesystem::path(".");
  return line;
}

std::string BrowserUsage() {
  return "Usage: quorvel-disc [FOLDER]\n"
         "       quorvel-disc --choose-folder\n"
         "Browse the archives of the Quorvel cover disc: reviews.dbf, cd_demos.dbf,\n"
         "patches.dbf and company.dbf (names in any letter case).\n\n"
         "  FOLDER      read the archives from FOLDER (a mounted disc, a copied folder;\n"
         "              a file names its folder); without it, from the program's own\n"
         "              folder, else from a mounted disc that holds them, else from\n"
         "              the installed samples in ../share/quorvel-disc\n"
         "  --choose-folder  choose the archives' folder in a dialog first\n"
         "  --help      show this help\n"
         "  --version   show the program's version\n\n"
         "Qt's own options (-style, -platform, -display, ...) are accepted as well.\n\n"
         "Keys for the side-bar entries:\n"
         "  main menu        Alt+R reviews, Alt+D demos, Alt+P patches,\n"
         "                   Alt+S software houses, Alt+I Info, Alt+U Uscita (exit)\n"
         "  archive windows  Alt+M Menu Principale, Alt+R Ricerca Avanzata (search\n"
         "                   dialog), Alt+C Chiudi (close)\n"
         "  search dialog    Escape or Alt+F4 closes it\n";
}

std::string BrowserVersion() {
  // QUORVEL_VERSION must be a string literal, as it is joined to its neighbours at compile time.
  return std::string(kProgram) + " " QUORVEL_VERSION "\n";
}

int AnswerWithoutRunning(const BrowserCommandLine& line) {
  switch (line.action) {
    case BrowserCommandLine::Action::kHelp:
      std::fputs(BrowserUsage().c_str(), stdout);
      return 0;
    case BrowserCommandLine::Action::kVersion:
      std::fputs(BrowserVersion().c_str(), stdout);
      return 0;
    case BrowserCommandLine::Action::kError:
    case BrowserCommandLine::Action::kRun:
      break;
  }
  // A string_view carries its length separately, hence the precision argument, which printf
  // requires to be an int.
  std::fprintf(stderr, "%.*s: %s\n%s", static_cast<int>(kProgram.size()), kProgram.data(),
               line.error.c_str(), BrowserUsage().c_str());
  return 2;
}

}  // namespace app
