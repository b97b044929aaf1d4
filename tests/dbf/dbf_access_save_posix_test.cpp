// SaveToFile on POSIX systems: the replaced file's mode, owner and group,
// symbolic links, read-only files and folders for a user without root's
// rights, and a save that a file-size limit stops half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

#include "dbf/dbf_access.h"
#include "dbf/errors.h"
#include "dbf_test_support.h"
#include "unprivileged.h"

namespace dbf::test {
namespace {

TEST(DbfSave, PermissionsOfTheReplacedFileAreKept) {
  LoadedFile file(BuildDbf(SmallTable()));
  ASSERT_EQ(::chmod(file.path.c_str(), 0604), 0);
  file.access.SaveToFile(file.path);
  struct stat st {};
  ASSERT_EQ(::stat(file.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// A save through a symbolic link replaces the file at the end of the link's
// chain and leaves every link as it was.
TEST(DbfSave, SaveThroughASymbolicLinkReplacesTheFileItPointsTo) {
  namespace fs = std::filesystem;
  struct LinkCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link name, what it points to
    std::string saved;                                       // where the save goes
  };
  TempDir dir;
  fs::create_directory(dir.File("real"));
  const std::string real = dir.File("real/t.dbf");
  const LinkCase cases[] = {
      {"relative link", {{"t.dbf", "real/t.dbf"}}, "t.dbf"},
      {"absolute link", {{"t.dbf", real}}, "t.dbf"},
      {"chain of links", {{"t.dbf", "mid.dbf"}, {"mid.dbf", "real/t.dbf"}}, "t.dbf"},
  };
  for (const LinkCase& c : cases) {
    WriteFile(real, BuildDbf(SmallTable()));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    for (const auto& [link, to] : c.links) fs::create_symlink(to, dir.File(link));
    const std::string path = dir.File(c.saved);
    TDBFAccess access;
    access.LoadFromFile(path);
    access.Structure().RecordList->SetText(0, " Zeta   9");
    access.SaveToFile(path);

    for (const auto& [link, to] : c.links) {
      EXPECT_TRUE(fs::is_symlink(dir.File(link))) << c.what << ": " << link;
      EXPECT_EQ(fs::read_symlink(dir.File(link)).string(), to) << c.what;
    }
    TDBFAccess reloaded;
    reloaded.LoadFromFile(real);
    EXPECT_EQ(reloaded.Structure().RecordList->Text(0), " Zeta   9") << c.what;
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("real")), fs::directory_iterator()), 1)
        << c.what << ": no temporary file left";
    for (const auto& [link, to] : c.links) fs::remove(dir.File(link));
  }

  // A link that leads back to itself names no file to replace.
  fs::create_symlink("loop-b.dbf", dir.File("loop-a.dbf"));
  fs::create_symlink("loop-a.dbf", dir.File("loop-b.dbf"));
  LoadedFile file(BuildDbf(SmallTable()));
  EXPECT_THROW(file.access.SaveToFile(dir.File("loop-a.dbf")), EFCreateError);
  EXPECT_TRUE(fs::is_symlink(dir.File("loop-a.dbf")));
}

// The replacing file takes the old file's owner and group where the system
// lets this process give them (always for root).
TEST(DbfSave, OwnerAndGroupOfTheReplacedFileAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  LoadedFile file(BuildDbf(SmallTable()));
  ASSERT_EQ(::chown(file.path.c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod(file.path.c_str(), 02750), 0);  // a set-group-id bit survives the owner change
  file.access.SaveToFile(file.path);
  struct stat st {};
  ASSERT_EQ(::stat(file.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 02750u);
}

// A file the user may not write is not replaced, though its folder would
// allow it; a folder the user may not write keeps the file too, and the
// message names the temporary file that could not be made there, not the
// file, which may well be writable. Both hold for a user without root's
// rights, as whom they run even where the tests run as root.
TEST(DbfSave, ReadOnlyFileIsNotReplaced) {
  TempDir dir;
  RunUnprivileged(dir.Path(), [&dir] {
    const std::string original = BuildDbf(SmallTable());
    const std::string path = dir.File("t.dbf");
    WriteFile(path, original);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    TDBFAccess access;
    access.LoadFromFile(path);
    try {
      access.SaveToFile(path);
      ADD_FAILURE() << "a read-only file was replaced";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.what(), "Cannot create file " + path);
    }
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"t.dbf"});
  });
}

TEST(DbfSave, ReadOnlyFolderNamesTheTemporaryFile) {
  TempDir dir;
  RunUnprivileged(dir.Path(), [&dir] {
    const std::string original = BuildDbf(SmallTable());
    const std::string path = dir.File("t.dbf");
    WriteFile(path, original);
    TDBFAccess access;
    access.LoadFromFile(path);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    std::string message;
    try {
      access.SaveToFile(path);
      ADD_FAILURE() << "saved into a read-only folder";
    } catch (const EFCreateError& e) {
      message = e.what();
    }
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string start =
        "Cannot create file " + path + ": its temporary file " + dir.File(".t.dbf.");
    const std::string end = ".tmp cannot be created: Permission denied";
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    EXPECT_TRUE(message.ends_with(end)) << message;
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"t.dbf"});
  });
}

// Limits the size of files this process writes, for one test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_;
};

// A save that fails half-way through the records leaves the old file as it
// was and no temporary file beside it, and reports the system's error.
TEST(DbfSave, FailedSaveLeavesTheOriginalIntact) {
  DbfFixture fixture;
  fixture.fields = {{"TEXT", 'C', 200}};
  for (int i = 0; i < 12000; ++i) fixture.records.push_back(" " + std::string(200, 'a' + i % 26));
  const std::string original = BuildDbf(fixture);  // about 2.4 MB
  LoadedFile file(original);
  file.access.Structure().RecordList->SetText(0, " changed");

  Reported r;
  {
    FileSizeLimit limit(1500000);
    r = SaveReported(file.access, file.path);
  }
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(r.messages, std::vector<std::string>{"Error code: " + std::to_string(EFBIG)});
  EXPECT_EQ(file.access.ErrorCode(), EFBIG);
  EXPECT_EQ(ReadFile(file.path), original);
  EXPECT_EQ(file.dir.List(), std::vector<std::string>{"t.dbf"});
  EXPECT_EQ(file.Records().Count(), 12000u);  // the lists are untouched
}

}  // namespace
}  // namespace dbf::test
