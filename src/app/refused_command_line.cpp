#include "app/refused_command_line.h"

#include <QApplication>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ui/application_title.h"
#include "ui/error_report.h"

namespace app {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The platforms Qt is to try: the one asked for (or the one Qt would take),
// then the minimal platform, which always starts. Without it, a display
// that cannot be reached would end the program with Qt's own fatal error in
// place of the refusal's status.
std::string PlatformsWithFallBack() {
  std::string platforms;
  if (IsSet("QT_QPA_PLATFORM")) {
    platforms = std::getenv("QT_QPA_PLATFORM");
  } else {
    platforms = IsSet("DISPLAY") ? "xcb" : "wayland";
  }
  return platforms + ";minimal";
}

// Platforms on which a box would stand where no one sees it.
bool ShowsNoWindow() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("minimal") || platform == QLatin1String("offscreen");
}

}  // namespace

int RefuseCommandLine(int argc, char** argv, const BrowserCommandLine& line) {
  const int status = AnswerWithoutRunning(line);
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) return status;
  qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(PlatformsWithFallBack()));
  QApplication application(argc, argv);
  if (ShowsNoWindow()) return status;
  QCoreApplication::setApplicationName(ui::ApplicationTitle());
  ui::ReportException(std::runtime_error(line.error));
  return status;
}

}  // namespace app
