// Which bytes of a file become records, and what each record holds.
#include <gtest/gtest.h>

#include "dbf/dbf_access.h"
#include "dbf/record_stream.h"
#include "dbf_test_support.h"
#include "table_test_support.h"

namespace dbf::test {
namespace {

// Takes the bytes through a real load and copies each text into its own string, because `file`,
// which holds the loaded list, is gone once the function returns.
std::vector<std::string> LoadedRecords(const std::string& bytes) {
  const LoadedFile file(bytes);
  std::vector<std::string> texts;
  const TRecordList& list = file.Records();
  for (std::size_t i = 0; i < list.Count(); ++i) texts.emplace_back(list.Text(i));
  return texts;
}

// One row of the table below. `change` is a plain function pointer, so its lambdas can capture
// nothing; `expected` holds whole records, flag byte included.
struct RecordCase {
  const char* name;
  void (*change)(DbfFixture&);
  std::vector<std::string> expected;
};

// The rows of SmallTable() as loaded, nine bytes each with the flag first. They must match that
// fixture and stand above kRecordCases, which copies them during initialization.
const std::string kA = " Alpha  1", kB = "*Beta   2", kG = " Gamma 33";

const RecordCase kRecordCases[] = {
    {"ending in the end byte", [](DbfFixture&) {}, {kA, kB, kG}},
    {"without the end byte", [](DbfFixture& s) { s.endByte = false; }, {kA, kB, kG}},
    {"an end byte where a flag would be is that record's flag",
     [](DbfFixture& s) { s.records[1][0] = '\x1a'; },
     {kA, "\x1a" + kB.substr(1), kG}},
    {"an end byte with less than a record after it ends the records",
     [](DbfFixture& s) { s.trailer = " Delta  "; },
     {kA, kB, kG}},
    {"before the header's count, an end byte with a record after it is a record's flag",
     [](DbfFixture& s) {
       // The bytes after the header are 27 + 1 + 18 = 46: five records of nine and one left over.
       // The fourth starts at the end byte, so both later records are shifted by one and the final
       // "5" is dropped.
       s.numRecords = 5;
       s.trailer = " Delta  4 Omega  5";
     },
     {kA, kB, kG, "\x1a Delta  ", "4 Omega  "}},
    {"at the header's count, an end byte ends the records whatever follows (a packed table)",
     [](DbfFixture& s) { s.trailer = " Delta  4*Omega  5"; },
     {kA, kB, kG}},
    {"past the header's count, records with a real flag are read",
     [](DbfFixture& s) {
       // Gamma lies past the count of 2 but has a blank flag, so it is read. The end byte after it
       // then stops the reading, though a whole record follows.
       s.numRecords = 2;
       s.trailer = " Delta  4";
     },
     {kA, kB, kG}},
    {"without the end byte, a last record flagged with it is none",
     [](DbfFixture& s) {
       // Only eight bytes follow this flag, less than a record of nine, so it ends the records.
       s.endByte = false;
       s.records[2][0] = '\x1a';
     },
     {kA, kB}},
    {"without the end byte, an end byte flag before the last is a flag",
     [](DbfFixture& s) {
       // Here 8 + 9 = 17 bytes follow the flag, enough for a record, so reading goes on.
       s.endByte = false;
       s.records[1][0] = '\x1a';
     },
     {kA, "\x1a" + kB.substr(1), kG}},
    {"records of the flag alone: an end byte among them is a flag",
     [](DbfFixture& s) {
       // With no fields a record is one byte long, so the single "*" after the end byte is already
       // a whole record.
       s.fields.clear();
       s.records = {" ", "\x1a", "*"};
     },
     {" ", "\x1a", "*"}},
    {"an end byte inside a record is data",
     [](DbfFixture& s) { s.records[1][3] = '\x1a'; },
     {kA,
      std::string("*Be\x1a"
                  "a   2"),
      kG}},
    {"a partial last record is not read",
     [](DbfFixture& s) {
       // 27 + 4 bytes make three records and a remainder of four, which is dropped.
       s.endByte = false;
       s.trailer = " Del";
     },
     {kA, kB, kG}},
    {"the header's count plays no part", [](DbfFixture& s) { s.numRecords = 1; }, {kA, kB, kG}},
    {"a NUL inside a record is kept",
     [](DbfFixture& s) { s.records[0] = std::string(" Al\0ha  1", 9); },
     {std::string(" Al\0ha  1", 9), kB, kG}},
    {"a record length of 0 reads no records",
     [](DbfFixture& s) {
       s.recordLength = 0;
       s.numRecords = 0;
     },
     {}},
    {"records longer than the fields are read by the header's length",
     [](DbfFixture& s) {
       // Two records of 12 take 24 bytes. The " 33" and end byte left over are too short for a
       // third.
       s.recordLength = 12;
       s.numRecords = 2;
     },
     {kA + kB.substr(0, 3), kB.substr(3) + kG.substr(0, 6)}},
    {"no records at all", [](DbfFixture& s) { s.records.clear(); }, {}},
};

TEST(DbfRecords, ReadingRules) {
  for (const auto& c : kRecordCases) {
    // Each row changes a fresh fixture, so no change carries over to the next.
    DbfFixture fixture = SmallTable();
    c.change(fixture);
    EXPECT_EQ(LoadedRecords(BuildDbf(fixture)), c.expected) << c.name;
  }
}

// A record whose flag byte is the end byte, in the middle of a file: the
// table, the stream and a save through the table keep every record.
TEST(DbfRecords, EndByteAsAFlagKeepsEveryRecordEverywhere) {
  TempDir dir;
  DbfFixture fixture = NamesTable({"A", "B", "C", "D", "E"});
  fixture.records[2][0] = '\x1a';
  const std::string path = dir.File("t.dbf");
  WriteFile(path, BuildDbf(fixture));

  RecordStream stream;
  ASSERT_FALSE(stream.Open(path));
  std::vector<std::string> streamed;
  std::string error;
  while (const auto record = stream.Next(error)) streamed.emplace_back(*record);
  EXPECT_EQ(streamed, fixture.records);

  auto table = OpenTable(dir, fixture);
  EXPECT_EQ(table->RecordCount(), 5);
  EXPECT_EQ(FirstColumn(*table), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  table->SetSaveData(true);
  // The edited record lies after the one flagged with the end byte, so the save has to get past
  // that flag for "Z" to reach the file.
  table->Last();
  table->Edit();
  table->Fields(0)->SetAsString("Z");
  table->Post();
  table->SetActive(false);  // saves

  const LoadedFile reread(ReadFile(path));
  // Stops the test here on a short list, before Text(2) is asked for.
  ASSERT_EQ(reread.Records().Count(), 5u);
  EXPECT_EQ(reread.Records().Text(2), fixture.records[2]);
  table->SetActive(true);
  EXPECT_EQ(FirstColumn(*table), (std::vector<std::string>{"A", "B", "C", "D", "Z"}));
}

// Large archives take another path into memory (file_image.cpp); the
// records must read the same there, up to the last byte.
TEST(DbfRecords, LargeFileReadsEveryRecord) {
  DbfFixture fixture;
  fixture.fields = {{"TEXT", 'C', 250}, {"N", 'N', 9}};
  constexpr std::size_t kCount = 40000;  // 10 MB
  fixture.records.reserve(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    // Right-aligned in nine bytes: 12345 gets four blanks before it. The number makes every record
    // different, so a shifted or repeated one cannot pass for its neighbour.
    std::string number = std::to_string(i);
    fixture.records.push_back(" " + std::string(250, static_cast<char>('a' + i % 26)) +
                              std::string(9 - number.size(), ' ') + number);
  }
  // The last record now ends on the file's last byte, so losing even one byte would make it
  // partial and drop it from the count.
  fixture.endByte = false;
  const auto texts = LoadedRecords(BuildDbf(fixture));
  ASSERT_EQ(texts.size(), kCount);
  EXPECT_EQ(texts.front(), fixture.records.front());
  EXPECT_EQ(texts[12345], fixture.records[12345]);
  EXPECT_EQ(texts.back(), fixture.records.back());
}

}  // namespace
}  // namespace dbf::test
