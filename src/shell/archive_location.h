// Where the four archives are read from. The program run beside its archives
// reads them from its own folder; an installed program finds the samples in
// its data folder; a user points it at the archives of their own disc. The
// current directory is never looked in unless the user names it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace shell {

// The folders an archive is looked for in, in order of preference.
class ArchiveLocation {
 public:
  // The folder named by the user: the only place looked in, so that a disc
  // without one of the archives is not silently completed from elsewhere.
  // A relative folder is taken from the current directory and made absolute.
  static ArchiveLocation UserFolder(const std::filesystem::path& folder);

  // The program's own folder, then the installed data folder
  // ../share/quorvel-disc relative to it (so a relocated install still works).
  static ArchiveLocation BesideProgram(const std::filesystem::path& programFolder);

  // The full path of the archive `name`. In each folder in turn: the file of
  // that exact name, else the one file whose name differs from it only in
  // letter case (archives copied from a disc are often REVIEWS.DBF). When no
  // folder holds it, the path it would have in the first folder, which is
  // the one a failure report names.
  std::filesystem::path PathOf(std::string_view name) const;

  const std::vector<std::filesystem::path>& Folders() const { return folders_; }

 private:
  explicit ArchiveLocation(std::vector<std::filesystem::path> folders);
  std::vector<std::filesystem::path> folders_;
};

// The folder the user named for this run, or none to read beside the
// program; set by the start-up before the archive windows are made.
void UseArchiveFolder(std::optional<std::filesystem::path> folder);

// The location of this run: the user's folder when one was named, otherwise
// beside the running program.
ArchiveLocation CurrentArchiveLocation();

}  // namespace shell
