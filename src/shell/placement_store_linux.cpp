// The user's placement store on the Linux desktop: a TPlacementFile in the
// configuration folder.
#include <QDir>

#include "shell/placement_store.h"

namespace shell {

QString UserConfigFolder() {
  // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base
  // directory rules say.
  const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) return QDir::cleanPath(configHome);
  return QDir::homePath() + QStringLiteral("/.config");
}

std::unique_ptr<TPlacementStore> NewUserPlacementStore() {
  return std::make_unique<TPlacementFile>(UserConfigFolder());
}

}  // namespace shell
