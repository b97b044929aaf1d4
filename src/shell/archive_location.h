// Where the four archives are read from. The program run beside its archives
// reads them from its own folder; an installed program finds a mounted disc
// that holds them, else the samples in its data folder; a user points it at
// the archives of their own disc. The current directory is never looked in
// unless the user names it.
#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The file names of the four archives, as the program names them.
inline constexpr std::string_view kArchiveFiles[] = {"reviews.dbf", "cd_demos.dbf", "patches.dbf",
                                                     "company.dbf"};

// A folder of a mounted disc that holds some of the archives but not all,
// passed over so that one run never mixes archives of two discs.
struct IncompleteDisc {
  std::filesystem::path folder;
  std::vector<std::string> missing;  // the names of kArchiveFiles it lacks
};

// What a search of the mount folders found.
struct DiscSearch {
  std::optional<std::filesystem::path> disc;  // the first folder holding every archive
  std::vector<IncompleteDisc> incomplete;     // passed over on the way, in search order
};

// The folders an archive is looked for in, in order of preference.
class ArchiveLocation {
 public:
  // The folder named by the user: the only place looked in, so that a disc
  // without one of the archives is not silently completed from elsewhere.
  // A relative folder is taken from the current directory and made absolute.
  static ArchiveLocation UserFolder(const std::filesystem::path& folder);

  // The program's own folder, then the installed data folder
  // ../share/quorvel-disc relative to it (so a relocated install still works).
  // When the program's folder holds none of the archives, a mounted disc
  // that holds all four (FindArchiveDisc below `discRoots`) comes between
  // the two: the user's own disc before the samples.
  static ArchiveLocation BesideProgram(const std::filesystem::path& programFolder,
                                       const std::vector<std::filesystem::path>& discRoots = {});

  // The full path of the archive `name`. In each folder in turn: the file of
  // that exact name, else the one file whose name differs from it only in
  // letter case (archives copied from a disc are often REVIEWS.DBF). When no
  // folder holds it, the path it would have in the first folder, which is
  // the one a failure report names.
  std::filesystem::path PathOf(std::string_view name) const;

  const std::vector<std::filesystem::path>& Folders() const { return folders_; }

  // Whether the installed samples stand in for a disc: the program's folder
  // holds no archive and no mounted disc holds all four.
  bool SamplesForLackOfDisc() const { return samplesForLackOfDisc_; }
  // The discs passed over because they lack an archive (BesideProgram).
  const std::vector<IncompleteDisc>& IncompleteDiscs() const { return incomplete_; }

 private:
  explicit ArchiveLocation(std::vector<std::filesystem::path> folders);
  std::vector<std::filesystem::path> folders_;
  bool samplesForLackOfDisc_ = false;
  std::vector<IncompleteDisc> incomplete_;
};

// A path as the engine names files (UTF-8 on every system), and a path
// from and to Qt's text, whatever the system's own encoding of names.
std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathFromQString(const QString& text);
QString PathToQString(const std::filesystem::path& path);

// Where the desktop mounts discs and other removable media for `user`, in
// the order they are searched: /media/USER (udisks on Debian), /run/media/USER
// (udisks elsewhere), then /mnt (mounted by hand). Without a user name, /mnt.
std::vector<std::filesystem::path> DiscMountRoots(std::string_view user);

// The login name of the user running the program ($USER, else the password
// database), for DiscMountRoots.
std::string CurrentUserName();

// How far below a mount folder the archives are looked for: the folder of a
// disc mounted there (/media/USER/DISC) and two levels inside the disc
// (/media/USER/DISC/DATABASE/ARCHIVI).
inline constexpr int kDiscSearchDepth = 3;

// The first folder that holds every archive of kArchiveFiles (each name
// matched as PathOf matches it: exactly, else in any letter case), root by
// root, level by level down to kDiscSearchDepth below the root (each root
// itself, then the folders inside it, then theirs), within a level in order
// of the folders' paths. A folder holding only some of the archives is
// passed over, and listed with what it lacks. Folders that cannot be read
// are passed over too.
DiscSearch SearchArchiveDiscs(const std::vector<std::filesystem::path>& roots);

// The folder SearchArchiveDiscs finds, if any.
std::optional<std::filesystem::path> FindArchiveDisc(
    const std::vector<std::filesystem::path>& roots);

// The folder the user named for this run, or none to read beside the
// program; set by the start-up before the archive windows are made.
void UseArchiveFolder(std::optional<std::filesystem::path> folder);

// The location of this run: the user's folder when one was named, otherwise
// beside the running program, with the discs mounted below DiscMountRoots of
// the current user. Worked out once a run, so that the four archive windows
// read from the same folders even if a disc is mounted in between.
ArchiveLocation CurrentArchiveLocation();

}  // namespace shell
