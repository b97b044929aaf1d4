// SaveToFile: what is written back, what is rewritten, and failed saves.
// What needs POSIX (modes, owners, links, a file-size limit) is in
// dbf_access_save_posix_test.cpp.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "dbf/dbf_access.h"
#include "dbf/errors.h"
#include "dbf/file_io.h"
#include "dbf_test_support.h"

namespace dbf::test {
namespace {

std::string Patched(std::string bytes, std::size_t offset, const std::string& with) {
  bytes.replace(offset, with.size(), with);
  return bytes;
}

Clock FixedDay(int year, int month, int day) {
  return [=] { return CivilDate{year, month, day}; };
}

// Loads `original` from a file, saves it on 1 January 2001 and returns the
// bytes saved.
std::string SavedAfterLoad(const std::string& original) {
  LoadedFile file(original);
  file.access.Now = FixedDay(2001, 1, 1);
  file.access.SaveToFile(file.path);
  return ReadFile(file.path);
}

TEST(DbfSave, WellFormedFileIsWrittenBackAsRead) {
  DbfFixture fixture;
  fixture.version = 0x83;
  fixture.fields = {{std::string("TENLETTERS") + 'Z', 'C', 3},  // byte 10 is not kept
                    {std::string("AB\0XY", 5), 'N', 5, 2},      // nor bytes after the NUL
                    {"COUNT", 'N', 4},
                    {"WHEN", 'D', 8},
                    {"OK", 'L', 1},
                    {"NOTE", 'M', 10}};
  fixture.records = {" abc 1.50  1219980619T0000000001",
                     std::string("*x\0z-2.25 -3419991231F         2", 32)};
  std::string original = BuildDbf(fixture);
  original = Patched(original, 12, "\x01\x02\x03\x04");            // reserved header bytes
  original = Patched(original, 29, "\x57");                        // (code page)
  original = Patched(original, 32 + 12, "\x11\x22\x33\x44");       // a data address
  original = Patched(original, 64 + 20, std::string(12, '\x55'));  // reserved descriptor bytes

  DbfFixture written = fixture;
  written.year = 1, written.month = 1, written.day = 1;
  written.fields[0].name = "TENLETTERS";
  written.fields[1].name = "AB";
  written.fields[1].letter = 'F';
  std::string expected = BuildDbf(written);
  expected = Patched(expected, 12, "\x01\x02\x03\x04");
  expected = Patched(expected, 29, "\x57");

  EXPECT_EQ(SavedAfterLoad(original), expected);
}

TEST(DbfSave, DateBytesOfASave) {
  struct DateCase {
    CivilDate day;
    std::uint8_t year, month, dayByte;
  };
  const DateCase cases[] = {{{2001, 1, 1}, 1, 1, 1},
                            {{2000, 12, 31}, 100, 12, 31},
                            {{1998, 6, 19}, 98, 6, 19},
                            {{2026, 2, 28}, 26, 2, 28}};
  LoadedFile file(BuildDbf(SmallTable()));
  for (const auto& c : cases) {
    file.access.Now = FixedDay(c.day.Year, c.day.Month, c.day.Day);
    file.access.SaveToFile(file.path);
    const std::string bytes = ReadFile(file.path);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[1]), c.year) << c.day.Year;
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[2]), c.month) << c.day.Year;
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[3]), c.dayByte) << c.day.Year;
  }
}

TEST(DbfSave, TablesWithoutRecordsOrFields) {
  DbfFixture empty = SmallTable();
  empty.records.clear();
  DbfFixture expectedEmpty = empty;
  expectedEmpty.year = 1, expectedEmpty.month = 1, expectedEmpty.day = 1;
  EXPECT_EQ(SavedAfterLoad(BuildDbf(empty)), BuildDbf(expectedEmpty));

  // No fields: each record is written as its one flag byte.
  DbfFixture noFields;
  noFields.headerLength = 33;
  noFields.recordLength = 5;
  noFields.records = {" abcd", "*efgh"};
  const std::string expected = std::string("\x03\x01\x01\x01\x02\0\0\0\x21\0\x01\0", 12) +
                               std::string(20, '\0') + "\x0d *\x1a";
  EXPECT_EQ(SavedAfterLoad(BuildDbf(noFields)), expected);
}

// The header and the descriptors always agree with the records written.
TEST(DbfSave, HeaderThatDisagreesWithItsFieldsIsWrittenConsistently) {
  DbfFixture fixture = SmallTable();
  fixture.headerLength = 100;  // three spare header bytes
  fixture.recordLength = 12;   // three bytes more than the fields
  fixture.records = {" Alpha  1xyz", "*Beta   2uvw"};
  DbfFixture expected = SmallTable();
  expected.records = {" Alpha  1", "*Beta   2"};
  expected.year = 1, expected.month = 1, expected.day = 1;
  EXPECT_EQ(SavedAfterLoad(BuildDbf(fixture)), BuildDbf(expected));
}

// A header may state a record length short of its fields and load; a save
// writes the fields' true length, and when that passes the limit the saved
// file would not load: such a save is refused, and the file kept.
TEST(DbfSave, TableThatWouldNotLoadAgainIsNotSaved) {
  DbfFixture fixture;
  for (int i = 0; i < 16; ++i) fixture.fields.push_back({"F" + std::to_string(i), 'C', 250, 0});
  fixture.recordLength = 100;  // the fields need 4001
  fixture.records = {" " + std::string(99, 'a'), " " + std::string(99, 'b')};
  const std::string original = BuildDbf(fixture);
  LoadedFile file(original);
  ASSERT_EQ(file.Records().Count(), 2u);

  const Reported r = SaveReported(file.access, file.path);
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(r.messages, std::vector<std::string>{"Cannot save file " + file.path +
                                                 ": its records of 4001 bytes exceed the 4000 "
                                                 "bytes a record may have"});
  EXPECT_EQ(file.access.ErrorCode(), kOutOfRange);
  EXPECT_EQ(ReadFile(file.path), original);
  EXPECT_EQ(file.dir.List(), std::vector<std::string>{"t.dbf"});

  // One byte less, and the save is one that loads.
  fixture.fields.back().length = 249;
  LoadedFile fits(BuildDbf(fixture));
  fits.access.SaveToFile(fits.path);
  const LoadedFile reread(ReadFile(fits.path));
  EXPECT_EQ(reread.access.Structure().RecordLength, 4000);
  EXPECT_EQ(reread.Records().Count(), 2u);
}

TEST(DbfSave, RecordsAreWrittenAsHeld) {
  DbfFixture fixture = SmallTable();
  fixture.records[2] = std::string(" Ga\0ma 33", 9);
  LoadedFile file(BuildDbf(fixture));
  TRecordList& list = *file.access.Structure().RecordList;
  list.SetText(0, " Zed");               // shorter: filled with NULs
  list.SetText(1, " Longer than nine");  // longer: cut
  list.Insert(1, " New    7", 99);
  list.Insert(4, " Gone   0", 100);
  list.Delete(4);  // a record taken out is not written
  file.access.SaveToFile(file.path);

  TDBFAccess reloaded;
  reloaded.LoadFromFile(file.path);
  const TRecordList& saved = *reloaded.Structure().RecordList;
  ASSERT_EQ(saved.Count(), 4u);
  EXPECT_EQ(saved.Text(0), std::string(" Zed\0\0\0\0\0", 9));
  EXPECT_EQ(saved.Text(1), " New    7");
  EXPECT_EQ(saved.Text(2), " Longer t");
  EXPECT_EQ(saved.Text(3), std::string(" Ga\0ma 33", 9));
  EXPECT_EQ(reloaded.Structure().NumRecords, 4);
  EXPECT_EQ(file.access.Structure().FileName, file.path);
}

TEST(DbfSave, SaveUnderAnotherNameLeavesTheLoadedFile) {
  const std::string original = BuildDbf(SmallTable());
  LoadedFile file(original, "a.dbf");
  file.access.SaveToFile(file.dir.File("b.dbf"));
  EXPECT_EQ(ReadFile(file.path), original);
  EXPECT_EQ(file.access.Structure().FileName, file.path);
  EXPECT_EQ(file.dir.List(), (std::vector<std::string>{"a.dbf", "b.dbf"}));
}

// A save replaces a table that a reader of the program's own still holds
// open (on Windows, by moving it aside); the reader goes on reading the old
// bytes, and once it closes nothing is left beside the new file.
TEST(DbfSave, FileHeldOpenByAReaderIsReplaced) {
  const std::string original = BuildDbf(SmallTable());
  LoadedFile file(original);
  {
    const ReadableFile held = ReadableFile::Open(file.path);
    file.access.Structure().RecordList->SetText(0, " Zeta   9");
    const Reported r = SaveReported(file.access, file.path);
    EXPECT_FALSE(r.aborted) << (r.messages.empty() ? "" : r.messages.front());
    std::string old(original.size(), '\0');
    ASSERT_EQ(held.ReadAt(0, old.data(), old.size()), static_cast<std::int64_t>(old.size()));
    EXPECT_EQ(old, original);
  }
  TDBFAccess reloaded;
  reloaded.LoadFromFile(file.path);
  EXPECT_EQ(reloaded.Structure().RecordList->Text(0), " Zeta   9");
  EXPECT_EQ(file.dir.List(), std::vector<std::string>{"t.dbf"});
}

TEST(DbfSave, EmptyFileNameReportsFileNotOpen) {
  TDBFAccess access;
  const Reported r = SaveReported(access, "");
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(r.messages, std::vector<std::string>{"File not open"});
  EXPECT_EQ(access.ErrorCode(), kFileNotOpen);
}

TEST(DbfSave, CreateErrorsNameTheFullPath) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder.dbf"));
  const std::pair<std::string, std::string> cases[] = {
      {dir.File("no-folder/t.dbf"), "Cannot create file " + dir.File("no-folder/t.dbf")},
      {"no-such-folder-for-dbf-tests/t.dbf",
       "Cannot create file " + InCurrentFolder("no-such-folder-for-dbf-tests/t.dbf")},
      {dir.File("folder.dbf"), "Cannot create file " + dir.File("folder.dbf")},
  };
  for (const auto& [name, message] : cases) {
    TDBFAccess access;
    bool called = false;
    access.OnError = [&](const void*, const std::string&) { called = true; };
    try {
      access.SaveToFile(name);
      ADD_FAILURE() << name << " saved";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.what(), message);
    }
    EXPECT_FALSE(called);
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{"folder.dbf"});
}

// An exception inside a step while the system reports no error number is a
// failure all the same, with a non-zero code.
TEST(DbfSave, ExceptionWithoutErrorNumberIsAFailure) {
  const std::string original = BuildDbf(SmallTable());
  LoadedFile file(original);
  file.access.Now = []() -> CivilDate {
    errno = 0;
    throw std::runtime_error("no clock");
  };
  const Reported r = SaveReported(file.access, file.path);
  EXPECT_TRUE(r.aborted);
  EXPECT_NE(file.access.ErrorCode(), 0);
  EXPECT_EQ(r.messages,
            std::vector<std::string>{"Error code: " + std::to_string(file.access.ErrorCode())});
  EXPECT_EQ(ReadFile(file.path), original);
  EXPECT_EQ(file.dir.List(), std::vector<std::string>{"t.dbf"});
}

}  // namespace
}  // namespace dbf::test
