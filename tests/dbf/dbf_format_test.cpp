// The header, the limits and the field descriptors as a load reads them.
#include <gtest/gtest.h>

#include "dbf/dbf_access.h"
#include "dbf/dbf_format.h"
#include "dbf_test_support.h"

namespace dbf::test {
namespace {

// Cases compare texts, so the order of two tests can be seen only where their failures give
// different messages.
constexpr const char* kIncorrect = "Incorrect DBF file";
constexpr const char* kRange = "Access out of range";
constexpr const char* kWrongField = "Wrong field definition";

// Each change breaks as little as possible, so that the message can be traced to one rule or to
// the order of two.
struct HeaderCase {
  const char* name;
  void (*change)(DbfFixture&);
  const char* message;  // "" for a load that succeeds
};

// Each case starts from the small valid table (two fields, three records).
const HeaderCase kHeaderCases[] = {
    {"version 2", [](DbfFixture& s) { s.version = 2; }, kIncorrect},
    {"version 246", [](DbfFixture& s) { s.version = 246; }, kIncorrect},
    {"version 3", [](DbfFixture& s) { s.version = 3; }, ""},
    {"version 0x83", [](DbfFixture& s) { s.version = 0x83; }, ""},
    {"version 245", [](DbfFixture& s) { s.version = 245; }, ""},
    {"header length 32", [](DbfFixture& s) { s.headerLength = 32; }, kRange},
    {"header length 0", [](DbfFixture& s) { s.headerLength = 0; }, kRange},
    {"more records promised than held", [](DbfFixture& s) { s.numRecords = 4; }, kIncorrect},
    {"fewer records stated than held", [](DbfFixture& s) { s.numRecords = 1; }, ""},
    {"negative record count passes", [](DbfFixture& s) { s.numRecords = -1; }, ""},
    // 4194304 x 1024 is 2^32: a 32-bit size test would wrap to 0 and pass.
    {"size test does not wrap",
     [](DbfFixture& s) {
       // Both values are within their own limits (1000000000 records, 4000 bytes), so only the
       // size test can refuse this header.
       s.numRecords = 4194304;
       s.recordLength = 1024;
     },
     kIncorrect},
    // A record length of 0 lets the count pass the size test.
    {"record count 1000000000",
     [](DbfFixture& s) {
       s.numRecords = 1000000000;
       s.recordLength = 0;
     },
     ""},
    {"record count 1000000001",
     [](DbfFixture& s) {
       // One more than the highest count accepted above; the zero length again keeps the size test
       // out of the way.
       s.numRecords = 1000000001;
       s.recordLength = 0;
     },
     kRange},
    // The size test comes first: too many records for the file and too long.
    {"size test before record length",
     [](DbfFixture& s) {
       // 5 x 4001 is 20005 bytes, far more than the file holds. The length alone would give the
       // range message, so this one proves the order.
       s.numRecords = 5;
       s.recordLength = 4001;
     },
     kIncorrect},
    {"record length 4001",
     [](DbfFixture& s) {
       // A count of 0 makes the size product 0, which lets the load get as far as the length
       // limit.
       s.numRecords = 0;
       s.recordLength = 4001;
     },
     kRange},
    // The version is tested before anything else.
    {"version before limits",
     [](DbfFixture& s) {
       // A header length of 0 alone gives the range message, as a case above shows, so the other
       // message here comes from the version.
       s.version = 2;
       s.headerLength = 0;
     },
     kIncorrect},
};

TEST(DbfHeader, VersionLimitsAndTheirOrder) {
  for (const auto& c : kHeaderCases) {
    DbfFixture fixture = SmallTable();
    c.change(fixture);
    EXPECT_EQ(LoadMessage(BuildDbf(fixture)), c.message) << c.name;
  }
}

TEST(DbfHeader, ShortFilesCountMissingHeaderBytesAsZero) {
  // The missing version byte counts as 0, which is below the lowest version accepted, 3.
  EXPECT_EQ(LoadMessage(""), kIncorrect);
  // Version 3, header length 0: 65535 descriptors, refused by the field limit.
  EXPECT_EQ(LoadMessage("\x03"), kRange);
  // Header length 33 in a 10-byte file: the header alone is more than the file.
  EXPECT_EQ(LoadMessage(std::string("\x03\x60\x01\x01\0\0\0\0\x21\0", 10)), kIncorrect);
}

TEST(DbfHeader, HeaderLength33IsATableWithoutFields) {
  DbfFixture fixture;
  // 32 header bytes and the one byte that closes the descriptors leave room for no descriptor. The
  // records are then the flag byte alone.
  fixture.headerLength = 33;
  fixture.records = {" ", "*"};
  const LoadedFile file(BuildDbf(fixture));
  EXPECT_EQ(file.access.Structure().NumFields, 0);
  EXPECT_TRUE(file.access.Structure().FieldList->empty());
  EXPECT_EQ(file.Records().Count(), 2u);
}

TEST(DbfHeader, FieldCountLimitAndLongestRecord) {
  // Even 129 one-byte fields make a record of only 130 bytes, so it is the field count that is
  // refused, not the record length.
  for (const std::size_t fields : {128u, 129u}) {
    DbfFixture fixture;
    for (std::size_t i = 0; i < fields; ++i)
      fixture.fields.push_back({"F" + std::to_string(i), 'C', 1});
    EXPECT_EQ(LoadMessage(BuildDbf(fixture)), fields == 128 ? "" : kRange) << fields;
  }
  DbfFixture longest;
  longest.fields = {{"A", 'C', 254}};
  // The limit applies to the length the header states, though the one field needs only 255 bytes.
  // Together with the 4001 case this fixes the limit at exactly 4000.
  longest.recordLength = 4000;
  longest.records = {std::string(4000, 'x')};
  EXPECT_EQ(LoadMessage(BuildDbf(longest)), "");
}

TEST(DbfHeader, HeaderValuesAreKeptAsStored) {
  DbfFixture fixture = SmallTable();
  fixture.version = 0x83;
  // Year 250, month 13 and day 0 make no valid date; the load neither checks nor corrects them.
  fixture.year = 250;
  fixture.month = 13;
  fixture.day = 0;
  // The table holds three records, but the structure must show the header's 2.
  fixture.numRecords = 2;
  const LoadedFile file(BuildDbf(fixture));
  const TDBFStructure& s = file.access.Structure();
  EXPECT_EQ(s.FileName, file.path);
  EXPECT_EQ(s.Year, 250);
  EXPECT_EQ(s.Month, 13);
  EXPECT_EQ(s.Day, 0);
  EXPECT_EQ(s.NumRecords, 2);
  // 32 header bytes, two descriptors of 32 and the closing byte: 32 + 64 + 1 = 97.
  EXPECT_EQ(s.HeaderLength, 97);
  EXPECT_EQ(s.RecordLength, 9);
  EXPECT_EQ(s.NumFields, 2);
  EXPECT_EQ(file.access.Header()[0], 0x83);
  EXPECT_EQ(file.access.ErrorCode(), 0);
}

// In rows that expect a message the type is only a placeholder and is not compared.
struct FieldCase {
  char letter;
  std::uint8_t length;
  std::uint8_t decimals;
  const char* message;
  TFieldType type;  // when the field loads
};

// The decimals decide the type of an 'N' field: 10.0 is an integer, 10.2 a float. For 'F' the
// decimals may exceed the length by 2, but 16 are refused even at length 30, where that rule alone
// would allow 32.
const FieldCase kFieldCases[] = {
    {'C', 254, 0, "", TFieldType::ftString},
    {'C', 0, 0, "", TFieldType::ftString},
    {'C', 255, 0, kRange, {}},
    {'C', 10, 1, kRange, {}},
    {'N', 10, 0, "", TFieldType::ftInteger},
    {'N', 10, 2, "", TFieldType::ftFloat},
    {'N', 30, 0, "", TFieldType::ftInteger},
    {'N', 31, 0, kRange, {}},
    {'N', 20, 16, kRange, {}},
    {'F', 5, 7, "", TFieldType::ftFloat},  // 7 <= 5 + 2
    {'F', 5, 8, kRange, {}},
    {'F', 30, 16, kRange, {}},
    {'F', 0, 2, "", TFieldType::ftFloat},
    {'D', 8, 0, "", TFieldType::ftDate},
    {'D', 10, 0, kRange, {}},
    {'D', 8, 1, kRange, {}},
    {'L', 1, 0, "", TFieldType::ftBoolean},
    {'L', 2, 0, kRange, {}},
    {'M', 10, 0, "", TFieldType::ftMemo},
    {'M', 4, 0, kRange, {}},
    {'B', 10, 0, "", TFieldType::ftBlob},
    {'O', 10, 0, "", TFieldType::ftDBaseOle},
    {'c', 10, 0, kWrongField, {}},
    {'G', 10, 0, kWrongField, {}},
    {'\0', 10, 0, kWrongField, {}},
    {'G', 255, 0, kRange, {}},  // a length of 255 is tested before the type
};

TEST(DbfFields, LengthAndDecimalRulesPerType) {
  for (const auto& c : kFieldCases) {
    const std::string label = std::string(1, c.letter) + " " + std::to_string(c.length) + "." +
                              std::to_string(c.decimals);
    DbfFixture fixture;
    fixture.fields = {{"F", c.letter, c.length, c.decimals}};
    // The load is done by hand instead of through LoadMessage because the field list is needed
    // afterwards.
    TempDir dir;
    WriteFile(dir.File("t.dbf"), BuildDbf(fixture));
    TDBFAccess access;
    const Reported r = LoadReported(access, dir.File("t.dbf"));
    EXPECT_EQ(r.messages.empty() ? "" : r.messages.front(), c.message) << label;
    if (std::string(c.message).empty()) {
      // This must stop the test on a wrong size, since front() of an empty list is undefined.
      ASSERT_EQ(access.Structure().FieldList->size(), 1u) << label;
      EXPECT_EQ(access.Structure().FieldList->front().FieldType, c.type) << label;
    }
  }
}

TEST(DbfFields, NamesOffsetsAndTypesOfAWholeTable) {
  DbfFixture fixture;
  fixture.fields = {{std::string("ABCDEFGHIJ") + '\xff', 'C', 4},  // ten bytes, no NUL
                    {std::string("AB\0XYZ", 6), 'N', 6, 2},        // stops at the NUL
                    {" low x", 'D', 8},                            // no trimming, no case change
                    {"", 'L', 1}};
  // One flag byte and the fields' 4 + 6 + 8 + 1 bytes make 20.
  fixture.records = {std::string(20, ' ')};
  const LoadedFile file(BuildDbf(fixture));
  const auto& f = *file.access.Structure().FieldList;
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].Name, "ABCDEFGHIJ");
  EXPECT_EQ(f[1].Name, "AB");
  EXPECT_EQ(f[2].Name, " low x");
  EXPECT_EQ(f[3].Name, "");
  EXPECT_EQ(f[1].FieldType, TFieldType::ftFloat);
  EXPECT_EQ(f[1].Length, 6);
  EXPECT_EQ(f[1].Decimals, 2);
  // Offsets count from the start of the record, where byte 0 is the flag: 1, 1 + 4 = 5, 5 + 6 =
  // 11, 11 + 8 = 19.
  const std::uint16_t offsets[] = {1, 5, 11, 19};
  for (std::size_t i = 0; i < f.size(); ++i) EXPECT_EQ(f[i].Offset, offsets[i]) << i;
}

// Descriptors are checked one by one and added as they pass, so a failure leaves the earlier ones
// in the list. One bad field breaks a length rule, the other has an unknown type.
TEST(DbfFields, BadThirdDescriptorKeepsTheFirstTwo) {
  for (const auto& [bad, message] : {std::pair{FieldDef{"BAD", 'D', 10}, kRange},
                                     std::pair{FieldDef{"BAD", 'X', 10}, kWrongField}}) {
    DbfFixture fixture = SmallTable();
    fixture.fields.push_back(bad);
    fixture.records.clear();
    // The flag byte, 8 bytes for the first two fields and 10 for the bad one make 19.
    fixture.records = {std::string(19, ' ')};
    TempDir dir;
    WriteFile(dir.File("t.dbf"), BuildDbf(fixture));
    TDBFAccess access;
    const Reported r = LoadReported(access, dir.File("t.dbf"));
    EXPECT_TRUE(r.aborted);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], message);
    ASSERT_EQ(access.Structure().FieldList->size(), 2u);
    EXPECT_EQ((*access.Structure().FieldList)[1].Name, "QTY");
    // The file does hold a record, but a bad descriptor stops the load before any record is kept.
    EXPECT_EQ(access.Structure().RecordList->Count(), 0u);
  }
}

TEST(DbfFormat, MessagesAndLetters) {
  EXPECT_EQ(ErrorMessage(kInvalidValue), "Invalid value");
  EXPECT_EQ(ErrorMessage(kFileNotOpen), "File not open");
  // Codes without a text of their own, system error numbers among them, are shown as the bare
  // number, with the sign if negative.
  EXPECT_EQ(ErrorMessage(13), "Error code: 13");
  EXPECT_EQ(ErrorMessage(-6), "Error code: -6");
  // An 'N' field with decimals loads as ftFloat, so a save writes its letter back as 'F'.
  EXPECT_EQ(LetterForFieldType(TFieldType::ftFloat), 'F');
  EXPECT_EQ(LetterForFieldType(TFieldType::ftInteger), 'N');
  EXPECT_EQ(LetterForFieldType(TFieldType::ftDBaseOle), 'O');
  EXPECT_EQ(FieldTypeName(TFieldType::ftDBaseOle), "ftDBaseOle");
  // Names also exist for types that none of the field letters tested above leads to.
  EXPECT_EQ(FieldTypeName(TFieldType::ftCursor), "ftCursor");
}

}  // namespace
}  // namespace dbf::test
