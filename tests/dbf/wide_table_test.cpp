// Tables opened by the wider rules: the tolerances for what real writers do
// (long texts, a missing terminator, a record length counted short) and the
// refusals, each with its cause.
#include "dbf/wide/wide_table.h"

#include <gtest/gtest.h>

#include "dbf_test_support.h"

namespace dbf::test {
namespace {

struct Opened {
  std::vector<TDBFField> fields;
  std::vector<std::string> records;
};

Opened OpenAndRead(const std::string& path) {
  WideTable table;
  const auto problem = table.Open(path);
  EXPECT_FALSE(problem) << *problem;
  Opened opened;
  if (problem) return opened;
  opened.fields = table.Fields();
  std::string error;
  while (const auto record = table.Next(error)) opened.records.emplace_back(*record);
  EXPECT_EQ(error, "");
  return opened;
}

TEST(WideTable, LongTextsKeepTheirLengthsHighByteInTheDecimals) {
  TempDir dir;
  DbfFixture foxPro;  // 300 = 0x12C: low byte 44 in the length, 1 in the decimals
  foxPro.version = 0xF5;
  foxPro.fields = {{"TEXT", 'C', 44, 1}};
  foxPro.recordLength = 301;
  foxPro.records = {" " + std::string(299, 'a') + "z"};
  WriteFile(dir.File("fox.dbf"), BuildDbf(foxPro));
  const Opened fox = OpenAndRead(dir.File("fox.dbf"));
  ASSERT_EQ(fox.fields.size(), 1u);
  EXPECT_EQ(fox.fields[0].Length, 300);
  ASSERT_EQ(fox.records.size(), 1u);
  EXPECT_EQ(fox.records[0].back(), 'z');

  // Other writers leave other numbers there: they count only when the
  // fields then fill the record.
  DbfFixture excel;
  excel.fields = {{"TEXT", 'C', 4, 2}, {"N", 'N', 3, 0}};
  excel.records = {" abcd  7"};
  WriteFile(dir.File("excel.dbf"), BuildDbf(excel));
  const Opened other = OpenAndRead(dir.File("excel.dbf"));
  ASSERT_EQ(other.fields.size(), 2u);
  EXPECT_EQ(other.fields[0].Length, 4);
  EXPECT_EQ(other.fields[1].Offset, 5u);
}

TEST(WideTable, DescriptorsEndWithoutATerminator) {
  TempDir dir;
  DbfFixture fixture = SmallTable();
  fixture.headerLength = static_cast<std::uint16_t>(kHeaderSize + 2 * kDescriptorSize);  // no 0x0D
  WriteFile(dir.File("t.dbf"), BuildDbf(fixture));
  const Opened opened = OpenAndRead(dir.File("t.dbf"));
  ASSERT_EQ(opened.fields.size(), 2u);
  EXPECT_EQ(opened.fields[1].Name, "QTY");
  ASSERT_EQ(opened.records.size(), 3u);
  EXPECT_EQ(opened.records[2], " Gamma 33");
}

// The header's record length one byte short of the fields, in a file of
// whole records of the fields' size: those are the records.
TEST(WideTable, RecordLengthCountedShort) {
  TempDir dir;
  DbfFixture fixture = SmallTable();
  fixture.recordLength = 8;
  WriteFile(dir.File("t.dbf"), BuildDbf(fixture));
  const Opened opened = OpenAndRead(dir.File("t.dbf"));
  EXPECT_EQ(opened.records, (std::vector<std::string>{" Alpha  1", "*Beta   2", " Gamma 33"}));
}

// A field of a letter the family does not have, or of a length its type
// cannot have, sinks no table: the other fields read, and the layout says
// why that one reads as its bytes.
TEST(WideTable, OddFieldsAreNotesNotRefusals) {
  TempDir dir;
  DbfFixture fixture = SmallTable();
  fixture.fields.push_back({"WHEN", 'D', 10, 0});
  fixture.fields.push_back({"ID", 'I', 3, 0});
  fixture.fields.push_back({"TS", '7', 2, 0});
  fixture.fields.push_back({"", '\0', 1, 0});
  for (auto& record : fixture.records) record += " 20180101 123ABx";
  WriteFile(dir.File("t.dbf"), BuildDbf(fixture));
  WideTable table;
  ASSERT_FALSE(table.Open(dir.File("t.dbf")));
  std::vector<std::string> notes;
  for (const Disagreement& d : table.Layout().disagreements) {
    EXPECT_FALSE(d.refuses) << d.text;
    notes.push_back(d.text);
  }
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "field WHEN: length 10 does not suit type 'D': its dates are read from "
                       "the digits within",
                       "field ID: length 3 does not suit type 'I': its bytes are shown in "
                       "hexadecimal",
                       "field TS: type '7' is not read: its bytes are shown in hexadecimal",
                       "field 6 (no name): type 0x00 is not read: its bytes are shown in "
                       "hexadecimal"}));
  std::string error, problem;
  const auto record = table.Next(error);
  ASSERT_TRUE(record);
  const std::pair<ValueKind, std::string> expected[] = {
      {ValueKind::kText, "Alpha"}, {ValueKind::kNumber, "1"}, {ValueKind::kDate, "2018-01-01"},
      {ValueKind::kBytes, "123"},  {ValueKind::kBytes, "AB"}, {ValueKind::kBytes, "x"}};
  for (std::size_t i = 0; i < table.Fields().size(); ++i) {
    const auto value = table.Value(table.Fields()[i], *record, problem);
    ASSERT_TRUE(value) << problem;
    EXPECT_EQ(std::make_pair(value->kind, value->text), expected[i]) << table.Fields()[i].Name;
  }
}

TEST(WideTable, Refusals) {
  TempDir dir;
  auto write = [&dir](const std::string& name, DbfFixture fixture) {
    WriteFile(dir.File(name), BuildDbf(fixture));
    return dir.File(name);
  };
  DbfFixture dBase2 = SmallTable();
  dBase2.version = 2;
  DbfFixture longHeader = SmallTable();
  longHeader.headerLength = 4000;
  std::string cut = BuildDbf(longHeader);
  cut.resize(200);  // the header area runs past the file's end
  WriteFile(dir.File("h.dbf"), cut);
  DbfFixture fewNullBits;  // nine nullable fields, eight bits
  fewNullBits.version = 0x30;
  for (int i = 0; i < 9; ++i) fewNullBits.fields.push_back({"F" + std::to_string(i), 'C', 1, 0});
  fewNullBits.fields.push_back({"_NullFlags", '0', 1, 0});
  std::string vfp = BuildDbf(fewNullBits);
  for (int i = 0; i < 9; ++i) vfp[kHeaderSize + i * kDescriptorSize + kDescriptorFlags] = 0x02;
  WriteFile(dir.File("vfp.dbf"), vfp);
  WriteFile(dir.File("short.dbf"), std::string(20, '\x03'));
  // A picture, whose first byte no DBF writer uses and whose "date" is none.
  WriteFile(dir.File("picture.dbf"),
            std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29) +
                std::string(300, '\x55'));

  const std::pair<std::string, std::string> cases[] = {
      {write("v2.dbf", dBase2), "dBASE II is not supported"},
      {dir.File("short.dbf"), "too short for a DBF header (20 bytes)"},
      {dir.File("picture.dbf"), "not a DBF file (version byte 0x89)"},
      {dir.File("h.dbf"), "shorter than its header (200 of 4000 bytes)"},
      {dir.File("vfp.dbf"), "_NullFlags has 8 bits, the fields need 9"},
      {dir.File("absent.dbf"), "No such file or directory"},
      {dir.Path(), "Is a directory"},
  };
  for (const auto& [path, problem] : cases) {
    WideTable table;
    EXPECT_EQ(table.Open(path), problem) << path;
  }
}

}  // namespace
}  // namespace dbf::test
