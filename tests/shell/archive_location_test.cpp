// Where the archives are found: the user's folder alone, or the program's
// folder then its installed data folder; exact names first, then the one
// file whose name differs only in letter case.
#include "shell/archive_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh install-like tree: prefix/bin (the program's folder),
// prefix/share/quorvel-disc (the data folder), disc/ (a user's folder) and
// cwd/ (a current directory that must never be looked in).
class ArchiveTree {
 public:
  ArchiveTree() {
    std::string pattern = ::testing::TempDir() + "archive_location_XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (const char* folder : {"prefix/bin", "prefix/share/quorvel-disc", "disc", "cwd"}) {
      fs::create_directories(root_ / folder);
    }
  }
  ~ArchiveTree() { fs::remove_all(root_); }

  void Put(const std::string& relative) const { std::ofstream(root_ / relative) << "x"; }
  fs::path operator/(const std::string& relative) const { return root_ / relative; }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

struct Case {
  const char* name;
  bool userFolder;  // the user named disc/; otherwise the program runs from prefix/bin
  std::initializer_list<const char*> files;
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
    fs::current_path(cwd);
    EXPECT_EQ(found, tree / c.expected);
  }
}

TEST(ArchiveLocation, CaseVariantMustBeAFile) {
  const ArchiveTree tree;
  fs::create_directory(tree / "disc/REVIEWS.DBF");
  tree.Put("disc/Reviews.Dbf");
  EXPECT_EQ(shell::ArchiveLocation::UserFolder(tree / "disc").PathOf("reviews.dbf"),
            tree / "disc/Reviews.Dbf");
}

// A report names the file with its full path, whatever the user typed.
TEST(ArchiveLocation, PathsAreFullAndClean) {
  const ArchiveTree tree;
  const fs::path cwd = fs::current_path();
  fs::current_path(tree.Root());
  const fs::path relative =
      shell::ArchiveLocation::UserFolder("cwd/../disc/").PathOf("company.dbf");
  fs::current_path(cwd);
  EXPECT_EQ(relative, tree / "disc/company.dbf");

  const auto beside = shell::ArchiveLocation::BesideProgram(tree / "prefix/bin/");
  ASSERT_EQ(beside.Folders().size(), 2u);
  EXPECT_EQ(beside.Folders()[1], tree / "prefix/share/quorvel-disc");
}

}  // namespace
