#include "shell/archive_location.h"

#include <QCoreApplication>
#include <QFile>
#include <optional>
#include <system_error>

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

std::optional<fs::path>& UserFolderOfThisRun() {
  static std::optional<fs::path> folder;
  return folder;
}

}  // namespace

ArchiveLocation::ArchiveLocation(std::vector<fs::path> folders) : folders_(std::move(folders)) {}

ArchiveLocation ArchiveLocation::UserFolder(const fs::path& folder) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  if (error) absolute = folder;
  return ArchiveLocation({absolute.lexically_normal()});
}

ArchiveLocation ArchiveLocation::BesideProgram(const fs::path& programFolder) {
  const fs::path folder = programFolder.lexically_normal();
  return ArchiveLocation({folder, (folder / kDataFolderFromProgram).lexically_normal()});
}

fs::path ArchiveLocation::PathOf(std::string_view name) const {
  for (const fs::path& folder : folders_) {
    const fs::path exact = folder / name;
    std::error_code error;
    if (fs::exists(exact, error)) return exact;
    if (auto variant = OnlyCaseVariant(folder, name)) return *variant;
  }
  // lexically_normal leaves a trailing separator on a folder; the file name
  // goes after it either way.
  return folders_.front() / name;
}

void UseArchiveFolder(std::optional<fs::path> folder) {
  UserFolderOfThisRun() = std::move(folder);
}

ArchiveLocation CurrentArchiveLocation() {
  if (const auto& folder = UserFolderOfThisRun()) return ArchiveLocation::UserFolder(*folder);
  return ArchiveLocation::BesideProgram(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
}

}  // namespace shell
