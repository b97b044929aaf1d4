// LoadFromFile: open failures, reports, and what a failed load leaves.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "dbf/dbf_access.h"
#include "dbf/errors.h"
#include "dbf/mdbf_table.h"
#include "dbf_test_support.h"

namespace dbf::test {
namespace {

// Names are UTF-8 and open as they are, also those no single code page
// holds (on Windows, outside the ANSI code page), and a missing one is
// named as given.
TEST(DbfLoad, NamesOutsideAnyOneCodePage) {
  TempDir dir;
  for (const char* name : {"\u043e\u0431\u0437\u043e\u0440.dbf", "recensioni_\u00e8.dbf",
                           "\u30ec\u30d3\u30e5\u30fc.dbf"}) {
    const std::string path = dir.File(name);
    WriteFile(path, BuildDbf(SmallTable()));
    TDBFAccess access;
    access.LoadFromFile(path);
    EXPECT_EQ(access.Structure().RecordList->Count(), 3u) << name;
    EXPECT_EQ(access.Structure().FileName, path);
    access.Structure().RecordList->SetText(0, " Zeta   9");
    access.SaveToFile(path);
    EXPECT_EQ(LoadedFile(ReadFile(path)).Records().Text(0), " Zeta   9") << name;
  }
  const std::string missing = dir.File("\u043d\u0435\u0442.dbf");
  TDBFAccess access;
  try {
    access.LoadFromFile(missing);
    ADD_FAILURE() << "a missing file loaded";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.what(), "Cannot open file " + missing);
  }
  EXPECT_EQ(dir.List().size(), 3u);
}

TEST(DbfLoad, EmptyFileNameReportsFileNotOpen) {
  TDBFAccess access;
  const void* sender = nullptr;
  std::vector<std::string> messages;
  access.OnError = [&](const void* s, const std::string& m) {
    sender = s;
    messages.push_back(m);
  };
  EXPECT_THROW(access.LoadFromFile(""), EAbort);
  EXPECT_EQ(messages, std::vector<std::string>{"File not open"});
  EXPECT_EQ(sender, &access);
  EXPECT_EQ(access.ErrorCode(), kFileNotOpen);
  EXPECT_EQ(access.Structure().RecordList->Count(), 0u);
  EXPECT_TRUE(access.Structure().FieldList->empty());
}

TEST(DbfLoad, FailureWithoutHandlerStillAbortsSilently) {
  TDBFAccess access;
  EXPECT_THROW(access.LoadFromFile(""), EAbort);
}

// Open errors name the full path, pass to the caller without a report, and
// leave the error code alone; the name and the emptied lists stay.
TEST(DbfLoad, OpenErrorsNameTheFullPath) {
  TempDir dir;
  WriteFile(dir.File("good.dbf"), BuildDbf(SmallTable()));
  std::filesystem::create_directory(dir.File("folder.dbf"));
  const std::string relative = "no-such-folder-for-dbf-tests/missing.dbf";
  std::vector<std::pair<std::string, std::string>> cases = {
      {dir.File("missing.dbf"), "Cannot open file " + dir.File("missing.dbf")},
      {relative, "Cannot open file " + InCurrentFolder(relative)},
      {"./" + relative, "Cannot open file " + InCurrentFolder(relative)},
      {dir.File("folder.dbf"), "Cannot open file " + dir.File("folder.dbf")},
  };
#if !defined(_WIN32)
  // Any cause but a missing file is told (on Windows a name this long is
  // one of a missing file).
  const std::string longName = dir.Path() + "/" + std::string(PATH_MAX, 'a') + ".dbf";
  cases.emplace_back(longName, "Cannot open file " + longName + ": File name too long");
#endif
  for (const auto& [name, message] : cases) {
    TDBFAccess filled;  // a good load before: its lists are emptied
    filled.LoadFromFile(dir.File("good.dbf"));
    TDBFAccess failed;  // a failed load before: its error code stays
    EXPECT_TRUE(LoadReported(failed, "").aborted);
    for (TDBFAccess* access : {&filled, &failed}) {
      const std::int32_t codeBefore = access->ErrorCode();
      bool called = false;
      access->OnError = [&](const void*, const std::string&) { called = true; };
      try {
        access->LoadFromFile(name);
        ADD_FAILURE() << name << " loaded";
      } catch (const EFOpenError& e) {
        EXPECT_EQ(e.what(), message);
      }
      EXPECT_FALSE(called) << name;
      EXPECT_EQ(access->ErrorCode(), codeBefore) << name;
      EXPECT_EQ(access->Structure().FileName, name);
      EXPECT_EQ(access->Structure().RecordList->Count(), 0u) << name;
      EXPECT_TRUE(access->Structure().FieldList->empty()) << name;
    }
  }
}

TEST(DbfLoad, ReadOnlyArchiveLoads) {
  TempDir dir;
  WriteFile(dir.File("ro.dbf"), BuildDbf(SmallTable()));
  std::filesystem::permissions(dir.File("ro.dbf"), std::filesystem::perms::owner_read);
  TDBFAccess access;
  access.LoadFromFile(dir.File("ro.dbf"));
  EXPECT_EQ(access.Structure().RecordList->Count(), 3u);
}

// The header members change once the version byte has passed; the header
// image takes the bytes read in any case.
TEST(DbfLoad, WhatAFailedLoadLeaves) {
  TempDir dir;
  DbfFixture first = SmallTable();
  first.year = 101;
  WriteFile(dir.File("first.dbf"), BuildDbf(first));
  DbfFixture badVersion = SmallTable();
  badVersion.version = 2;
  badVersion.year = 77;
  WriteFile(dir.File("version.dbf"), BuildDbf(badVersion));
  DbfFixture badLimit = SmallTable();
  badLimit.year = 88;
  badLimit.numRecords = 50;
  WriteFile(dir.File("limit.dbf"), BuildDbf(badLimit));

  TDBFAccess access;
  access.LoadFromFile(dir.File("first.dbf"));
  ASSERT_EQ(access.Structure().RecordList->Count(), 3u);

  EXPECT_TRUE(LoadReported(access, dir.File("version.dbf")).aborted);
  EXPECT_EQ(access.ErrorCode(), kIncorrectFile);
  EXPECT_EQ(access.Structure().FileName, dir.File("version.dbf"));
  EXPECT_EQ(access.Structure().Year, 101);  // the previous load's
  EXPECT_EQ(access.Header()[0], 2);         // the bytes just read
  EXPECT_EQ(access.Structure().RecordList->Count(), 0u);
  EXPECT_TRUE(access.Structure().FieldList->empty());

  EXPECT_TRUE(LoadReported(access, dir.File("limit.dbf")).aborted);
  EXPECT_EQ(access.ErrorCode(), kIncorrectFile);
  EXPECT_EQ(access.Structure().Year, 88);
  EXPECT_EQ(access.Structure().NumRecords, 50);
}

TEST(DbfLoad, SecondLoadReplacesTheFirst) {
  TempDir dir;
  WriteFile(dir.File("a.dbf"), BuildDbf(SmallTable()));
  DbfFixture other;
  other.fields = {{"CODE", 'N', 2}};
  other.records = {" 42"};
  WriteFile(dir.File("b.dbf"), BuildDbf(other));

  TDBFAccess access;
  access.LoadFromFile(dir.File("a.dbf"));
  const TDBFStructure copy = access.Structure();  // what a table keeps
  access.LoadFromFile(dir.File("b.dbf"));
  ASSERT_EQ(copy.FieldList->size(), 1u);  // the copy shares the lists
  EXPECT_EQ(copy.FieldList->front().Name, "CODE");
  ASSERT_EQ(copy.RecordList->Count(), 1u);
  EXPECT_EQ(copy.RecordList->Text(0), " 42");
}

// A negative record count passes the limits, so the header may announce
// descriptors the file does not hold.
TEST(DbfLoad, DescriptorsPastTheEndOfTheFile) {
  DbfFixture fixture = SmallTable();
  fixture.numRecords = -1;
  std::string bytes = BuildDbf(fixture).substr(0, 32 + 32 + 20);  // the second descriptor cut
  EXPECT_EQ(LoadMessage(bytes), "Incorrect DBF file");
}

TEST(DbfLoad, RecordsOutliveTheFileAndItsReplacement) {
  const LoadedFile file(BuildDbf(SmallTable()));
  // Another program shortens and rewrites the archive while it is loaded.
  std::filesystem::resize_file(file.path, 0);
  WriteFile(file.path, "garbage");
  ASSERT_EQ(file.Records().Count(), 3u);
  EXPECT_EQ(file.Records().Text(2), " Gamma 33");
}

// A file that is shorter when its records are read than it was at the open
// is a read error, reported by the load as the read error's text with the
// part being read, to the table's handler as well; the records that were
// there are not kept.
TEST(DbfLoad, FileShortenedDuringTheLoadIsAReadError) {
  const std::string kShortReadText = "Input/output error reading the records (Error code: 5)";
  TempDir dir;
  const std::string path = dir.File("t.dbf");
  const std::string bytes = BuildDbf(SmallTable());
  const auto shorten = [&] { std::filesystem::resize_file(path, bytes.size() - 12); };

  WriteFile(path, bytes);
  TDBFAccess access;
  access.AfterOpen = shorten;
  const Reported r = LoadReported(access, path);
  EXPECT_EQ(r.messages, std::vector<std::string>{kShortReadText});
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(access.Structure().RecordList->Count(), 0u);

  WriteFile(path, bytes);
  TMDBFTable table;
  std::vector<std::string> reported;
  table.OnDBFError = [&](TMDBFTable&, const std::string& m) { reported.push_back(m); };
  table.Access().AfterOpen = shorten;
  table.SetFileName(path);
  EXPECT_THROW(table.SetActive(true), EAbort);
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(reported, std::vector<std::string>{kShortReadText});
}

// Record numbers and ids are 32-bit: a file with room for more records than
// that is refused before anything is read (a sparse file of 2^31 one-byte
// records costs no disk).
TEST(DbfLoad, MoreRecordsThanThirtyTwoBitsCanNumberAreRefused) {
  TempDir dir;
  const std::string path = dir.File("t.dbf");
  DbfFixture fixture;  // no fields: every record is its flag byte
  fixture.endByte = false;
  const std::string header = BuildDbf(fixture);
  WriteFile(path, header);
  std::filesystem::resize_file(path, header.size() + (std::uint64_t{1} << 31));
  TDBFAccess access;
  const Reported r = LoadReported(access, path);
  EXPECT_EQ(r.messages, std::vector<std::string>{"Access out of range"});
  EXPECT_EQ(access.Structure().RecordList->Count(), 0u);
}

// Memory that cannot be had for a file's records is the load's own error,
// naming the file. A sparse file of 1 TiB needs more than this machine has,
// and the system refuses it at once unless it overcommits without limit.
TEST(DbfLoad, MemoryThatCannotBeHadIsReportedNamingTheFile) {
  std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
  int mode = 1;
  if (!(overcommit >> mode) || mode == 1) {
    GTEST_SKIP() << "the system grants any allocation: a 1 TiB one would not fail";
  }
  TempDir dir;
  const std::string path = dir.File("huge.dbf");
  DbfFixture fixture;
  fixture.recordLength = 4000;  // room for fewer records than 2^31
  fixture.endByte = false;
  WriteFile(path, BuildDbf(fixture));
  std::error_code sparse;
  std::filesystem::resize_file(path, std::uint64_t{1} << 40, sparse);
  if (sparse) GTEST_SKIP() << "no 1 TiB file here: " << sparse.message();  // Wine's limit
  TDBFAccess access;
  const Reported r = LoadReported(access, path);
  EXPECT_EQ(r.messages, std::vector<std::string>{"Not enough memory to load file " + path});
  EXPECT_TRUE(r.aborted);
}

}  // namespace
}  // namespace dbf::test
