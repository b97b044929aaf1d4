// Where the archives are found: the user's folder alone, or the program's
// folder, a mounted disc that holds all four, then the installed data folder;
// exact names first, then the one file whose name differs only in letter
// case. Discs are looked for below mount folders made in a temporary tree.
#include "shell/archive_location.h"

#include <QFile>
#include <QString>

#include "shell/archive_notice.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh install-like tree: prefix/bin (the program's folder),
// prefix/share/quorvel-disc (the data folder), disc/ (a user's folder) and
// cwd/ (a current directory that must never be looked in).
class ArchiveTree {
 public:
  // Every tree is separate, so files left by one case cannot satisfy another. The pattern is a
  // writable string because mkdtemp replaces its X characters in place, and root_ is taken only
  // after that.
  ArchiveTree() {
    std::string pattern = ::testing::TempDir() + "archive_location_XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    // The folders must exist before Put() runs, because opening an ofstream creates a file but no
    // parent folder. The mount folders are not made here, so the search also meets mount roots
    // that do not exist.
    for (const char* folder : {"prefix/bin", "prefix/share/quorvel-disc", "disc", "cwd"}) {
      fs::create_directories(root_ / folder);
    }
  }
  ~ArchiveTree() { fs::remove_all(root_); }

  // One byte is enough, since these tests look only at names and places. The parent folder has to
  // exist already; tests that write deeper create it first.
  void Put(const std::string& relative) const { std::ofstream(root_ / relative) << "x"; }
  fs::path operator/(const std::string& relative) const { return root_ / relative; }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

// One row of the table: the files put in a fresh tree and the path PathOf("reviews.dbf") must
// give.
struct Case {
  const char* name;
  bool userFolder;  // the user named disc/; otherwise the program runs from prefix/bin
  // The list only refers to its array of names. That array lives as long as the row, and the rows
  // are at namespace scope.
  std::initializer_list<const char*> files;
  // When nothing usable is found this is still a path: the exact name in the first folder
  // searched, although no such file exists there.
  const char* expected;  // relative to the tree
};

const Case kCases[] = {
    {"program folder first",
     false,
     {"prefix/bin/reviews.dbf", "prefix/share/quorvel-disc/reviews.dbf"},
     "prefix/bin/reviews.dbf"},
    {"data folder when the program folder lacks it",
     false,
     {"prefix/share/quorvel-disc/reviews.dbf", "cwd/reviews.dbf"},
     "prefix/share/quorvel-disc/reviews.dbf"},
    {"case variant in the program folder before the data folder",
     false,
     {"prefix/bin/Reviews.DBF", "prefix/share/quorvel-disc/reviews.dbf"},
     "prefix/bin/Reviews.DBF"},
    {"case variant in the data folder",
     false,
     {"prefix/share/quorvel-disc/REVIEWS.DBF"},
     "prefix/share/quorvel-disc/REVIEWS.DBF"},
    {"nowhere: named in the program folder, never the current directory",
     false,
     {"cwd/reviews.dbf", "prefix/bin/reviews.dbf.bak", "prefix/bin/areviews.dbf"},
     "prefix/bin/reviews.dbf"},
    {"user folder, exact name",
     true,
     {"disc/reviews.dbf", "prefix/bin/reviews.dbf"},
     "disc/reviews.dbf"},
    {"user folder, upper-case name", true, {"disc/REVIEWS.DBF"}, "disc/REVIEWS.DBF"},
    {"user folder, exact name before a case variant",
     true,
     {"disc/REVIEWS.DBF", "disc/reviews.dbf"},
     "disc/reviews.dbf"},
    {"user folder, two case variants: neither is taken",
     true,
     {"disc/REVIEWS.DBF", "disc/Reviews.dbf"},
     "disc/reviews.dbf"},
    {"user folder lacking it: no other folder stands in",
     true,
     {"prefix/bin/reviews.dbf", "prefix/share/quorvel-disc/reviews.dbf"},
     "disc/reviews.dbf"},
};

// For every row the location is built first, then asked from inside cwd/, so a lookup relative to
// the current directory would find the decoy cwd/reviews.dbf and fail the comparison.
TEST(ArchiveLocation, FindsEachArchiveWhereItShould) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ArchiveTree tree;
    for (const char* file : c.files) tree.Put(file);
    const shell::ArchiveLocation location =
        c.userFolder ? shell::ArchiveLocation::UserFolder(tree / "disc")
                     : shell::ArchiveLocation::BesideProgram(tree / "prefix/bin");
    const fs::path cwd = fs::current_path();
    fs::current_path(tree / "cwd");
    const fs::path found = location.PathOf("reviews.dbf");
    // Restored before the check and before the tree goes out of scope, so the process never stays
    // in a deleted folder and the next row starts from the same place.
    fs::current_path(cwd);
    EXPECT_EQ(found, tree / c.expected);
  }
}

// The folder REVIEWS.DBF also differs from the wanted name only in case. If it counted, there
// would be two candidates, neither would be taken and the result would be disc/reviews.dbf instead
// of the one real file.
TEST(ArchiveLocation, CaseVariantMustBeAFile) {
  const ArchiveTree tree;
  fs::create_directory(tree / "disc/REVIEWS.DBF");
  tree.Put("disc/Reviews.Dbf");
  EXPECT_EQ(shell::ArchiveLocation::UserFolder(tree / "disc").PathOf("reviews.dbf"),
            tree / "disc/Reviews.Dbf");
}

// A report names the file with its full path, whatever the user typed.
TEST(ArchiveLocation, PathsAreFullAndClean) {
  // Path equality compares element by element and resolves nothing, so a remaining ".." or a
  // relative start would make the comparison fail. company.dbf is not in the tree, which shows
  // that the path of an absent file is cleaned too.
  const ArchiveTree tree;
  const fs::path cwd = fs::current_path();
  fs::current_path(tree.Root());
  const fs::path relative =
      shell::ArchiveLocation::UserFolder("cwd/../disc/").PathOf("company.dbf");
  fs::current_path(cwd);
  EXPECT_EQ(relative, tree / "disc/company.dbf");

  // The trailing slash matters because the data folder is derived from the program's folder: the
  // parent of "prefix/bin/" taken as it stands is "prefix/bin", which would lead to
  // prefix/bin/share instead of prefix/share.
  const auto beside = shell::ArchiveLocation::BesideProgram(tree / "prefix/bin/");
  // Stops the test here if the count is wrong, since the next line indexes the second folder.
  ASSERT_EQ(beside.Folders().size(), 2u);
  EXPECT_EQ(beside.Folders()[1], tree / "prefix/share/quorvel-disc");
}

// Mount folders of a test tree, in the order they are searched.
std::vector<fs::path> MountRoots(const ArchiveTree& tree) {
  return {tree / "media/user", tree / "run/media/user", tree / "mnt"};
}

// The four archives in `folder`, named as a copy of a disc might name them.
std::vector<std::string> FourArchives(const std::string& folder) {
  // The names mix upper, mixed and exact lower case, so a disc counts as whole only if its files
  // are matched without regard to case.
  return {folder + "/REVIEWS.DBF", folder + "/Cd_Demos.dbf", folder + "/patches.dbf",
          folder + "/Company.DBF"};
}

// The samples are present in every layout, so a disc that is not recognised shows up as
// prefix/share/quorvel-disc and not as a missing file.
TEST(ArchiveLocation, MountedDiscComesBeforeTheSamples) {
  const std::initializer_list<const char*> kSamples = {
      "prefix/share/quorvel-disc/reviews.dbf", "prefix/share/quorvel-disc/cd_demos.dbf",
      "prefix/share/quorvel-disc/patches.dbf", "prefix/share/quorvel-disc/company.dbf"};
  struct Layout {
    const char* name;
    std::vector<std::string> files;  // besides the samples
    const char* expected;
  };
  const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Where two discs compete, the one that must lose is put on disk first: mnt/disc before
  // run/media/user/disc, and b before a. Creation order therefore cannot produce the right answer.
  // Depth outranks name within a mount folder: media/user/z is taken before media/user/a/sub. The
  // search ends two folders below a disc, so QRV55/DATI/DBF is found and QRV55/a/b/c is not.
  const Layout kLayouts[] = {
      {"a disc under /media/USER, names in any case", FourArchives("media/user/CDROM"),
       "media/user/CDROM"},
      {"a disc under /run/media/USER", FourArchives("run/media/user/Q_DISC"),
       "run/media/user/Q_DISC"},
      {"a disc mounted on /mnt itself", FourArchives("mnt"), "mnt"},
      {"the first mount folder wins",
       join(FourArchives("mnt/disc"), FourArchives("run/media/user/disc")), "run/media/user/disc"},
      {"inside a mount folder, by name",
       join(FourArchives("media/user/b"), FourArchives("media/user/a")), "media/user/a"},
      {"a disc lacking one archive is passed over for the next",
       join({"media/user/a/reviews.dbf", "media/user/a/cd_demos.dbf", "media/user/a/patches.dbf"},
            FourArchives("mnt/b")),
       "mnt/b"},
      {"no whole disc: the samples",
       {"media/user/a/reviews.dbf", "media/user/a/cd_demos.dbf", "media/user/a/patches.dbf",
        "media/user/a/company.dbf.bak", "media/user/a/Company.dbf.bak"},
       "prefix/share/quorvel-disc"},
      {"one folder down on a disc", FourArchives("media/user/QRV55/DATABASE"),
       "media/user/QRV55/DATABASE"},
      {"two folders down on a disc", FourArchives("media/user/QRV55/DATI/DBF"),
       "media/user/QRV55/DATI/DBF"},
      {"three folders down on a disc are not looked in", FourArchives("media/user/QRV55/a/b/c"),
       "prefix/share/quorvel-disc"},
      {"a shallower folder before a deeper one of an earlier name",
       join(FourArchives("media/user/a/sub"), FourArchives("media/user/z")), "media/user/z"},
  };
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const ArchiveTree tree;
    for (const char* sample : kSamples) tree.Put(sample);
    for (const std::string& file : layout.files) {
      // Mount folders and discs are not part of the fresh tree, so their folders are made before
      // the file is written.
      fs::create_directories((tree / file).parent_path());
      tree.Put(file);
    }
    const auto location =
        shell::ArchiveLocation::BesideProgram(tree / "prefix/bin", MountRoots(tree));
    for (const std::string_view archive : shell::kArchiveFiles) {
      SCOPED_TRACE(std::string(archive));
      // Only the folder is compared, because the file name on the disc may differ in case, as with
      // REVIEWS.DBF. Checking all four archives shows that none comes from another folder.
      EXPECT_EQ(location.PathOf(archive).parent_path(), tree / layout.expected);
    }
  }
}

// What the search passed over, and whether the samples stand in for a disc.
TEST(ArchiveLocation, TellsWhatTheDiscsLack) {
  // One tree grows through the steps below. A new location is built after each change, so each
  // answer belongs to the files present at that point.
  const ArchiveTree tree;
  for (const char* sample : {"reviews.dbf", "cd_demos.dbf", "patches.dbf", "company.dbf"}) {
    tree.Put(std::string("prefix/share/quorvel-disc/") + sample);
  }
  const auto put = [&](const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      fs::create_directories((tree / file).parent_path());
      tree.Put(file);
    }
  };
  {
    const auto alone = shell::ArchiveLocation::BesideProgram(tree / "prefix/bin", MountRoots(tree));
    EXPECT_TRUE(alone.SamplesForLackOfDisc());
    EXPECT_TRUE(alone.IncompleteDiscs().empty());
    const QString samples = QFile::decodeName((tree / "prefix/share/quorvel-disc").c_str());
    // An absent notice becomes an empty string, so a failure prints both texts and does not read
    // an empty optional.
    EXPECT_EQ(shell::ArchiveNoticeText(alone).value_or(QString()).toStdString(),
              "Nessun disco con gli archivi \u00E8 stato trovato: sono mostrati gli archivi di "
              "esempio di " +
                  samples.toStdString() +
                  ".\nPer leggere gli archivi di un disco, aprirne la cartella con "
                  "\u00ABApri cartella\u2026\u00BB.");
  }
  put({"media/user/QRV55/DATABASE/REVIEWS.DBF", "media/user/QRV55/DATABASE/CD_DEMOS.DBF",
       "media/user/QRV55/DATABASE/PATCHES.DBF", "mnt/usb/company.dbf"});
  const auto lacking = shell::ArchiveLocation::BesideProgram(tree / "prefix/bin", MountRoots(tree));
  EXPECT_TRUE(lacking.SamplesForLackOfDisc());
  // Incomplete discs come in the order of the mount roots, so media/user precedes mnt. A folder
  // holding even one archive, like mnt/usb, is listed.
  ASSERT_EQ(lacking.IncompleteDiscs().size(), 2u);
  EXPECT_EQ(lacking.IncompleteDiscs()[0].folder, tree / "media/user/QRV55/DATABASE");
  EXPECT_EQ(lacking.IncompleteDiscs()[0].missing, std::vector<std::string>{"company.dbf"});
  EXPECT_EQ(lacking.IncompleteDiscs()[1].folder, tree / "mnt/usb");
  // The missing archives are given by their lower-case names in a fixed order. The outer
  // parentheses keep the commas in the braces from being read as further macro arguments.
  EXPECT_EQ(lacking.IncompleteDiscs()[1].missing,
            (std::vector<std::string>{"reviews.dbf", "cd_demos.dbf", "patches.dbf"}));
  // The notice names each disc and what it lacks, then the samples.
  const std::string told = shell::ArchiveNoticeText(lacking).value_or(QString()).toStdString();
  EXPECT_NE(told.find("Il disco in " + (tree / "media/user/QRV55/DATABASE").string() +
                      " non \u00E8 stato letto: manca company.dbf.\n"),
            std::string::npos)
      << told;
  // The match runs across the line break, so it also proves that the samples sentence directly
  // follows the last disc.
  EXPECT_NE(told.find(" non \u00E8 stato letto: mancano reviews.dbf, cd_demos.dbf e patches.dbf.\n"
                      "Sono mostrati gli archivi di esempio di "),
            std::string::npos)
      << told;

  // The missing archive put on the disc: the disc is read, not the samples.
  put({"media/user/QRV55/DATABASE/Company.dbf"});
  const auto whole = shell::ArchiveLocation::BesideProgram(tree / "prefix/bin", MountRoots(tree));
  EXPECT_FALSE(whole.SamplesForLackOfDisc());
  // mnt/usb still lacks three archives, but one whole disc is enough to silence the notice.
  EXPECT_FALSE(shell::ArchiveNoticeText(whole).has_value());
  EXPECT_EQ(whole.PathOf("company.dbf"), tree / "media/user/QRV55/DATABASE/Company.dbf");

  // A user's folder and a program beside its archives stand in for nothing.
  EXPECT_FALSE(shell::ArchiveLocation::UserFolder(tree / "disc").SamplesForLackOfDisc());
  tree.Put("prefix/bin/reviews.dbf");
  EXPECT_FALSE(shell::ArchiveLocation::BesideProgram(tree / "prefix/bin", MountRoots(tree))
                   .SamplesForLackOfDisc());
}

// An archive beside the program means the program runs from a copied
// folder: the rest is not taken from a disc, which would mix two discs.
TEST(ArchiveLocation, ArchivesBesideTheProgramKeepTheDiscOut) {
  const ArchiveTree tree;
  for (const std::string& file : FourArchives("media/user/disc")) {
    fs::create_directories((tree / file).parent_path());
    tree.Put(file);
  }
  // A name differing in case still counts as an archive beside the program, and one archive is
  // enough to shut out a disc that holds all four.
  tree.Put("prefix/bin/Reviews.dbf");
  tree.Put("prefix/share/quorvel-disc/company.dbf");
  const auto location =
      shell::ArchiveLocation::BesideProgram(tree / "prefix/bin", MountRoots(tree));
  EXPECT_EQ(location.PathOf("reviews.dbf"), tree / "prefix/bin/Reviews.dbf");
  EXPECT_EQ(location.PathOf("company.dbf"), tree / "prefix/share/quorvel-disc/company.dbf");
  // Just the program's folder and the data folder; the disc is not added between them.
  EXPECT_EQ(location.Folders().size(), 2u);
}

TEST(ArchiveLocation, MountRootsOfAUser) {
  EXPECT_EQ(shell::DiscMountRoots("alice"),
            (std::vector<fs::path>{"/media/alice", "/run/media/alice", "/mnt"}));
  // Names that are not a single folder name are dropped: an empty one would search /media itself,
  // ".." would climb to the root, and "a/b" would reach into a subfolder. /mnt stays because it
  // does not depend on the user.
  for (const char* odd : {"", "..", "a/b"}) {
    EXPECT_EQ(shell::DiscMountRoots(odd), std::vector<fs::path>{"/mnt"}) << odd;
  }
}

}  // namespace
