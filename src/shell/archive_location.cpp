#include "shell/archive_location.h"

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
    if (!SameIgnoringCase(PathText(it->path().filename()), name)) continue;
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

// The names of kArchiveFiles that `folder` lacks, from one reading of the
// folder (a disc is slow to read): each found as FindInFolder finds it, by
// its exact name or its only case variant.
std::vector<std::string> ArchivesMissingFrom(const fs::path& folder) {
  struct Seen {
    bool exact = false;
    int variants = 0;
  };
  Seen seen[std::size(kArchiveFiles)];
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = PathText(it->path().filename());
    for (std::size_t i = 0; i < std::size(kArchiveFiles); ++i) {
      if (!SameIgnoringCase(name, kArchiveFiles[i])) continue;
      std::error_code kindError;
      if (name == kArchiveFiles[i]) {
        seen[i].exact = true;  // the exact name counts whatever it is, as in FindInFolder
      } else if (it->is_regular_file(kindError)) {
        ++seen[i].variants;
      }
    }
  }
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < std::size(kArchiveFiles); ++i) {
    if (!seen[i].exact && seen[i].variants != 1) missing.emplace_back(kArchiveFiles[i]);
  }
  // A folder that could not be read holds nothing.
  if (error) missing.assign(std::begin(kArchiveFiles), std::end(kArchiveFiles));
  return missing;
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
  DiscSearch search;
  const bool programFolderHoldsNone = !HoldsAnyArchive(folder);
  if (programFolderHoldsNone) {
    search = SearchArchiveDiscsWithin(discRoots, kDiscSearchLimit);
    if (search.disc) folders.push_back(search.disc->lexically_normal());
  }
  folders.push_back((folder / kDataFolderFromProgram).lexically_normal());
  ArchiveLocation location(std::move(folders));
  location.samplesForLackOfDisc_ =
      programFolderHoldsNone && !search.disc && HoldsAnyArchive(location.folders_.back());
  location.incomplete_ = std::move(search.incomplete);
  return location;
}

fs::path ArchiveLocation::PathOf(std::string_view name) const {
  for (const fs::path& folder : folders_) {
    if (auto found = FindInFolder(folder, name)) return *found;
  }
  // lexically_normal leaves a trailing separator on a folder; the file name
  // goes after it either way.
  return folders_.front() / name;
}

DiscSearch SearchArchiveDiscs(const std::vector<fs::path>& roots) {
  DiscSearch search;
  for (const fs::path& root : roots) {
    std::vector<fs::path> level{root};
    for (int depth = 0; depth <= kDiscSearchDepth && !level.empty(); ++depth) {
      std::vector<fs::path> below;
      for (const fs::path& folder : level) {
        std::vector<std::string> missing = ArchivesMissingFrom(folder);
        if (missing.empty()) {
          search.disc = folder;
          return search;
        }
        if (missing.size() < std::size(kArchiveFiles)) {
          search.incomplete.push_back({folder, std::move(missing)});
        }
        if (depth < kDiscSearchDepth) {
          std::vector<fs::path> inside = FoldersInside(folder);
          below.insert(below.end(), inside.begin(), inside.end());
        }
      }
      level = std::move(below);
    }
  }
  return search;
}

std::optional<fs::path> FindArchiveDisc(const std::vector<fs::path>& roots) {
  return SearchArchiveDiscs(roots).disc;
}

void UseArchiveFolder(std::optional<fs::path> folder) {
  ThisRun() = RunLocation{std::move(folder), std::nullopt};
}

std::string PathText(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path PathFromQString(const QString& text) {
  return fs::path(text.toStdU16String());
}

QString PathToQString(const fs::path& path) {
  return QString::fromStdU16String(path.u16string());
}

ArchiveLocation CurrentArchiveLocation() {
  RunLocation& run = ThisRun();
  if (!run.worked) {
    run.worked = run.userFolder ? ArchiveLocation::UserFolder(*run.userFolder)
                                : ArchiveLocation::BesideProgram(
                                      PathFromQString(QCoreApplication::applicationDirPath()),
                                      DiscMountRoots(CurrentUserName()));
  }
  return *run.worked;
}

}  // namespace shell
