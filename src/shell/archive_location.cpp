#include "shell/archive_location.h"

#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "shell/disc_search.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Installed data folder, relative to the program's bin/ folder.
constexpr std::string_view kDataFolderFromProgram = "../share/quorvel-disc";

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The one file of `folder` whose name is `name` without regard to case.
// Several such files give no ground for choosing one: none is taken. A
// folder that cannot be read holds nothing.
std::optional<fs::path> OnlyCaseVariant(const fs::path& folder, std::string_view name) {
  std::optional<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!SameIgnoringCase(it->path().filename().native(), name)) continue;
    std::error_code kindError;
    if (!it->is_regular_file(kindError)) continue;
    if (found) return std::nullopt;
    found = it->path();
  }
  return found;
}

// The archive `name` in `folder`: the file of that exact name, else its only
// case variant.
std::optional<fs::path> FindInFolder(const fs::path& folder, std::string_view name) {
  const fs::path exact = folder / name;
  std::error_code error;
  if (fs::exists(exact, error)) return exact;
  return OnlyCaseVariant(folder, name);
}

bool HoldsAnyArchive(const fs::path& folder) {
  for (const std::string_view name : kArchiveFiles) {
    if (FindInFolder(folder, name)) return true;
  }
  return false;
}

bool HoldsEveryArchive(const fs::path& folder) {
  for (const std::string_view name : kArchiveFiles) {
    if (!FindInFolder(folder, name)) return false;
  }
  return true;
}

// The folders directly inside `root`, in order of their names (the order a
// directory is read in is the file system's own).
std::vector<fs::path> FoldersInside(const fs::path& root) {
  std::vector<fs::path> folders;
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    std::error_code kindError;
    if (it->is_directory(kindError)) folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

struct RunLocation {
  std::optional<fs::path> userFolder;
  std::optional<ArchiveLocation> worked;  // once asked for
};

RunLocation& ThisRun() {
  static RunLocation run;
  return run;
}

}  // namespace

ArchiveLocation::ArchiveLocation(std::vector<fs::path> folders) : folders_(std::move(folders)) {}

ArchiveLocation ArchiveLocation::UserFolder(const fs::path& folder) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  if (error) absolute = folder;
  return ArchiveLocation({absolute.lexically_normal()});
}

ArchiveLocation ArchiveLocation::BesideProgram(const fs::path& programFolder,
                                               const std::vector<fs::path>& discRoots) {
  const fs::path folder = programFolder.lexically_normal();
  std::vector<fs::path> folders{folder};
  if (!HoldsAnyArchive(folder)) {
    if (auto disc = FindArchiveDiscWithin(discRoots, kDiscSearchLimit)) {
      folders.push_back(disc->lexically_normal());
    }
  }
  folders.push_back((folder / kDataFolderFromProgram).lexically_normal());
  return ArchiveLocation(std::move(folders));
}

fs::path ArchiveLocation::PathOf(std::string_view name) const {
  for (const fs::path& folder : folders_) {
    if (auto found = FindInFolder(folder, name)) return *found;
  }
  // lexically_normal leaves a trailing separator on a folder; the file name
  // goes after it either way.
  return folders_.front() / name;
}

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

std::optional<fs::path> FindArchiveDisc(const std::vector<fs::path>& roots) {
  for (const fs::path& root : roots) {
    if (HoldsEveryArchive(root)) return root;
    for (const fs::path& folder : FoldersInside(root)) {
      if (HoldsEveryArchive(folder)) return folder;
    }
  }
  return std::nullopt;
}

void UseArchiveFolder(std::optional<fs::path> folder) {
  ThisRun() = RunLocation{std::move(folder), std::nullopt};
}

ArchiveLocation CurrentArchiveLocation() {
  RunLocation& run = ThisRun();
  if (!run.worked) {
    run.worked = run.userFolder
                     ? ArchiveLocation::UserFolder(*run.userFolder)
                     : ArchiveLocation::BesideProgram(
                           QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                           DiscMountRoots(CurrentUserName()));
  }
  return *run.worked;
}

}  // namespace shell
