// Where a mounted disc is looked for on Linux, and whose it is.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "shell/archive_location.h"

namespace shell {

namespace fs = std::filesystem;

std::vector<fs::path> DiscMountRoots(std::string_view user) {
  std::vector<fs::path> roots;
  // A name that is no plain file name would lead out of the mount folders.
  const bool plainName =
      !user.empty() && user != "." && user != ".." && user.find('/') == std::string_view::npos;
  if (plainName) {
    roots.push_back(fs::path("/media") / user);
    roots.push_back(fs::path("/run/media") / user);
  }
  roots.emplace_back("/mnt");
  return roots;
}

std::string CurrentUserName() {
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name) {
    return entry->pw_name;
  }
  return {};
}

}  // namespace shell
