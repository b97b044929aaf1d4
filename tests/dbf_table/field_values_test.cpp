// Field values: the text each field type reads as, and what a text written
// into a field stores.
#include <gtest/gtest.h>

#include "dbf/field_values.h"
#include "table_test_support.h"

namespace dbf::test {
namespace {

TEST(FieldValues, ReadingByType) {
  struct Case {
    FieldSpec field;
    std::string stored;
    std::string text;
    bool hasValue;
  };
  const Case cases[] = {
      {{"C_LEAD", 'C', 10, 0}, "  Abcd    ", "  Abcd", true},
      {{"C_BLANK", 'C', 10, 0}, "          ", "", false},
      {{"C_CTRL", 'C', 4, 0}, "ab\t\x01", "ab", true},
      {{"N_PAD", 'N', 10, 0}, "     12.50", "12.50", true},
      {{"N_BOTH", 'N', 5, 0}, " -7  ", "-7", true},
      {{"F_DEC", 'F', 8, 2}, "    1.50", "1.50", true},
      {{"N_DEC", 'N', 6, 1}, "   2.5", "2.5", true},
      {{"D_DATE", 'D', 8, 0}, "19980619", "19/06/1998", true},
      {{"D_BLANK", 'D', 8, 0}, "        ", "        ", true},
      {{"L_TRUE", 'L', 1, 0}, "T", "T", true},
      {{"L_ODD", 'L', 1, 0}, "?", "?", true},
      {{"L_BLANK", 'L', 1, 0}, " ", "", false},
      {{"M_MEMO", 'M', 10, 0}, "0000000012", "(Memo)", true},
      {{"B_BLOB", 'B', 10, 0}, "          ", "(BLOB)", true},
      {{"O_OLE", 'O', 10, 0}, "abcdefghij", "(OLE)", true},
  };
  DbfSpec spec;
  std::string record = " ";
  for (const Case& c : cases) {
    spec.fields.push_back(c.field);
    record += c.stored;
  }
  spec.records = {record};
  TempDir dir;
  auto t = OpenTable(dir, spec);
  for (const Case& c : cases) {
    TField* field = t->FieldByName(c.field.name);
    EXPECT_EQ(field->AsString(), c.text) << c.field.name;
    EXPECT_EQ(field->IsNull(), !c.hasValue) << c.field.name;
    std::string reused = "old text";
    EXPECT_EQ(field->GetText(reused), c.hasValue) << c.field.name;
    EXPECT_EQ(reused, c.text) << c.field.name;
  }

  // In an empty table every field reads empty but the fixed placeholders.
  spec.records.clear();
  auto empty = OpenTable(dir, spec, "empty.dbf");
  for (const Case& c : cases) {
    const bool placeholder = std::string("MBO").find(c.field.letter) != std::string::npos;
    EXPECT_EQ(empty->FieldByName(c.field.name)->AsString(), placeholder ? c.text : "")
        << c.field.name;
    EXPECT_EQ(empty->FieldByName(c.field.name)->IsNull(), !placeholder) << c.field.name;
  }
}

TEST(FieldValues, StoredDatesThatAreNoDates) {
  struct Case {
    std::string stored;
    std::string message;
  };
  const Case cases[] = {
      {"1998    ", "'' is not a valid integer value"},
      {"ab      ", "'ab' is not a valid integer value"},  // the year is read first
      {"1998AB19", "'AB' is not a valid integer value"},
      {"19981319", "Invalid argument to date encode"},
      {"19980230", "Invalid argument to date encode"},
      {"00000101", "Invalid argument to date encode"},
  };
  DbfSpec spec;
  spec.fields = {{"WHEN", 'D', 8, 0}, {"NAME", 'C', 3, 0}};
  for (const Case& c : cases) spec.records.push_back(" " + c.stored + "abc");
  TempDir dir;
  auto t = OpenTable(dir, spec);
  for (const Case& c : cases) {
    try {
      t->Fields(0)->AsString();
      ADD_FAILURE() << c.stored << " read as a date";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message.c_str()) << c.stored;
    }
    EXPECT_EQ(t->Fields(1)->AsString(), "abc") << "the record's other fields still read";
    t->Next();
  }
}

// One record of a C5, N5, F8.2, L1, D8, M10, N1 and N2 field; each case edits
// one field of it and looks at the bytes the field then holds.
TEST(FieldValues, WritingByType) {
  struct Case {
    std::string field;
    std::string text;
    std::string stored;  // the field's bytes afterwards
    bool refused;        // "Invalid value" reported, nothing changed
  };
  const Case cases[] = {
      {"C", "xy", "xy   ", false},
      {"C", "abcdefgh", "abcde", false},
      {"C", std::string("AB\0CD", 5), "AB   ", false},  // a text ends at its NUL, as it reads
      {"N", "7", "    7", false},
      {"N", " 42 ", "   42", false},
      {"N", "1e3", "  1e3", false},
      {"N", "3.14159", "3.141", false},  // decimals that do not fit are cut
      {"N", "-1234.5", "-1234", false},
      {"N", "3,5", "    1", true},
      {"N", "", "    1", true},
      {"N", "12a", "    1", true},
      {"N", "123456", "    1", true},  // digits before the point that do not fit
      {"N", "1.5e10", "    1", true},  // an exponent would be cut
      {"N", std::string("7\0x", 3), "    7", false},
      {"N", ".", "    1", true},  // no digit at all
      {"N1", ".5", "3", true},    // cut to the field, no digit would be left
      {"N2", "-.5", " 4", true},
      {"N2", "+.25", " 4", true},
      {"N1", "5.", "5", false},
      {"N2", "-.", " 4", true},
      {"F", "12.5", "    12.5", false},
      {"F", "+.5", "     +.5", false},
      {"L", "true", "T", false},
      {"L", "T", "T", false},
      {"L", "x", "F", false},
      {"L", "", "F", false},
      {"D", "", "        ", false},
      {"D", "   ", "        ", false},
      {"D", "5/3/2001", "20010305", false},
      {"D", "19/06/1998", "19980619", false},  // not cut to the field's 8 characters
      {"D", " 1/1/99 ", "19990101", false},
      {"M", "text", "0000000001", false},  // never written
  };
  DbfSpec spec;
  spec.fields = {{"C", 'C', 5, 0}, {"N", 'N', 5, 0},  {"F", 'F', 8, 2},  {"L", 'L', 1, 0},
                 {"D", 'D', 8, 0}, {"M", 'M', 10, 0}, {"N1", 'N', 1, 0}, {"N2", 'N', 2, 0}};
  spec.records = {" abcde    1    2.50T1998061900000000013 4"};
  TempDir dir;
  auto t = OpenTable(dir, spec);
  TDataSource source(t.get());
  EventLog log;
  source.AddObserver(&log);
  for (const Case& c : cases) {
    const std::string context = c.field + " <- '" + c.text + "'";
    t->reported.clear();
    t->Edit();
    log.events.clear();
    TField* field = t->FieldByName(c.field);
    field->SetAsString(c.text);
    const TDBFField& dbf = t->DBFField(*field);
    EXPECT_EQ(t->RecordArea().substr(dbf.Offset, dbf.Length), c.stored) << context;
    EXPECT_EQ(t->reported,
              c.refused ? std::vector<std::string>{"Invalid value"} : std::vector<std::string>{})
        << context;
    EXPECT_EQ(log.events,
              c.refused ? std::vector<std::string>{} : std::vector<std::string>{"field " + c.field})
        << context;
    EXPECT_EQ(t->Modified(), !c.refused) << context;
    t->Cancel();
  }
  EXPECT_EQ(t->RecordList()->Text(0), spec.records[0]) << "every edit was cancelled";
}

TEST(FieldValues, WritingABadDateThrowsAndKeepsTheField) {
  DbfSpec spec;
  spec.fields = {{"D", 'D', 8, 0}};
  spec.records = {" 19980619"};
  TempDir dir;
  auto t = OpenTable(dir, spec);
  t->Edit();
  for (const std::string text : {"32/13/2001", "31/02/2001", "tomorrow", "1.1.2001"}) {
    try {
      t->Fields(0)->SetAsString(text);
      ADD_FAILURE() << text << " was taken";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + text + "' is not a valid date");
    }
    EXPECT_EQ(t->RecordArea(), " 19980619");
  }
}

TEST(FieldValues, TheFirstValueOfANewRecordBlanksIt) {
  DbfSpec spec;
  spec.fields = {{"C", 'C', 3, 0}, {"N", 'N', 4, 0}, {"L", 'L', 1, 0}};
  spec.records = {"*abc   1T"};
  TempDir dir;
  auto t = OpenTable(dir, spec);
  t->Append();
  EXPECT_EQ(t->RecordArea(), std::string(9, '\0'));
  t->FieldByName("N")->SetAsString("bad");  // refused, but the record is blank already
  EXPECT_EQ(t->RecordArea(), std::string(9, ' '));
  t->FieldByName("N")->SetAsString("7");
  EXPECT_EQ(t->RecordArea(), "       7 ");
  t->Post();
  EXPECT_EQ(t->RecordList()->Text(1), "       7 ");
  EXPECT_EQ(CurrentRow(*t), (std::vector<std::string>{"", "7", ""}));
}

// Byte 0 is the deletion flag, which a file may hold as NUL: only a record
// being inserted is blanked by its first value.
TEST(FieldValues, AnEditKeepsARecordWhoseFlagIsNul) {
  DbfSpec spec = SmallTable();
  spec.records = {std::string("\0Alpha  1", 9)};
  TempDir dir;
  auto t = OpenTable(dir, spec);
  t->Edit();
  t->FieldByName("QTY")->SetAsString("5");
  t->Post();
  EXPECT_EQ(t->RecordList()->Text(0), std::string("\0Alpha  5", 9));
  EXPECT_EQ(CurrentRow(*t), (std::vector<std::string>{"Alpha", "5"}));
}

TEST(FieldValues, DirectWritesKeepTheFieldLength) {
  DbfSpec spec;
  spec.fields = {{"C", 'C', 3, 0}, {"D", 'D', 8, 0}};
  spec.records = {" abc19980619"};
  TempDir dir;
  auto t = OpenTable(dir, spec);
  t->Edit();
  t->WriteFieldText(*t->Fields(0), "wxyz");
  EXPECT_EQ(t->RecordArea(), " wxy19980619");
}

TEST(FieldValues, NumberSyntax) {
  // [+|-] digits [. digits] [(E|e) [+|-] digit...], at least one character after the sign.
  for (const char* text :
       {"0", "+1", "-1", "1.", ".5", "1.5", "1e3", "1E+3", "-1.5e-3", "007", ".", "e5"}) {
    EXPECT_TRUE(IsNumberText(text)) << text;
  }
  for (const char* text : {"", "+", "-", "1,5", "1e", "1e+", "1.2.3", "--1", "1 2", "abc", "0x10",
                           "1e3.5", "1.e", " 1"}) {
    EXPECT_FALSE(IsNumberText(text)) << text;
  }
}

}  // namespace
}  // namespace dbf::test
