// Find-next and the listing of every match, each case run through both
// walks: through the cursor and over the held records.
#include <gtest/gtest.h>

#include "search_support.h"

namespace dbf::test {
namespace {

TEST(SearchTable, StartsAfterStartCountsRecordNumbersAndLeavesTheCursor) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"a", "b", "xx", "c", "d", "e", "Xx", "f"}));
  struct Case {
    const char* name;
    std::string text;
    std::int32_t start, found;
    Cursor after;
  };
  const Case cases[] = {
      {"first match from the start", "xx", 0, 3, {3, false, false}},
      {"again after it", "xx", 3, 7, {7, false, false}},
      {"again after the last match", "xx", 7, -1, {8, false, true}},
      {"start before the match", "xx", 2, 3, {3, false, false}},
      {"match in record 1 leaves Bof", "A", 0, 1, {1, true, false}},
      {"match in the last record", "f", 0, 8, {8, false, false}},
      {"start = count - 1 looks at the last record", "f", 7, 8, {8, false, false}},
      {"start = count - 1 does not look back", "e", 7, -1, {8, false, true}},
      {"start = count", "a", 8, -1, {8, false, true}},
      {"start past the count", "a", 100, -1, {8, false, true}},
      {"empty text walks to the end", "", 0, -1, {8, false, true}},
      {"negative start counts from the first record", "b", -1, 2, {2, false, false}},
  };
  for (const Walk walk : kWalks) {
    for (const Case& c : cases) {
      t->Last();  // wherever the cursor stood, the walk begins at the first record
      EXPECT_EQ(Search(*t, walk, c.text, c.start), c.found) << NameOf(walk) << ": " << c.name;
      EXPECT_EQ(CursorOf(*t), c.after) << NameOf(walk) << ": " << c.name;
    }
  }
}

TEST(SearchTable, EmptyTableFindsNothingAndListsNothing) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({}));
  for (const Walk walk : kWalks) {
    EXPECT_EQ(Search(*t, walk, "a", 0), -1) << NameOf(walk);
    EXPECT_EQ(CursorOf(*t), (Cursor{0, true, true})) << NameOf(walk);
    EXPECT_TRUE(List(*t, walk, "a", "NAME").empty()) << NameOf(walk);
  }
}

// Every field takes part through its AsString text, each on its own.
DbfFixture EveryType() {
  DbfFixture fixture;
  fixture.fields = {{"TITLE", 'C', 8, 0}, {"TAIL", 'C', 4, 0}, {"PRICE", 'N', 7, 2},
                    {"WHEN", 'D', 8, 0},  {"OK", 'L', 1, 0},   {"NOTES", 'M', 10, 0}};
  fixture.records = {
      Row(fixture, {"Quake", "ab", "12.50", "19980619", "T", "0000000001"}),
      Row(fixture, {"\xC8pico", "", "7", "", "F", ""}),
      Row(fixture, {"abcdefgh", "ijkl", "-2.50", "20011231", "?", ""}),
  };
  return fixture;
}

TEST(SearchTable, EveryFieldMatchesThroughItsTextAndOnItsOwn) {
  TempDir dir;
  auto t = OpenTable(dir, EveryType());
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::int32_t> records;
  };
  const Case cases[] = {
      {"small typed, capital initial stored", "quake", {1}},
      {"capitals typed", "QUAKE", {1}},
      {"capital accented letter typed small", "\xE8pico", {}},
      {"capital accented letter typed as stored", "\xC8PICO", {2}},
      {"part of a number", "2.5", {1, 3}},
      {"a number reads without its blanks", " 7", {}},
      {"a date reads in the date format", "19/06/1998", {1}},
      {"a date's stored digits are not its text", "19980619", {}},
      {"a blank date reads as its blanks", "      ", {2}},
      {"a logical reads as its letter", "?", {3}},
      {"memo fields read (Memo) in every record", "memo)", {1, 2, 3}},
      {"the end of one field", "gh", {3}},
      {"the start of the next", "ij", {3}},
      {"no match across two fields", "ghij", {}},
      {"empty text", "", {}},
  };
  for (const Walk walk : kWalks) {
    for (const Case& c : cases) {
      std::vector<std::int32_t> listed;
      for (const Line& line : List(*t, walk, c.text, "TITLE")) listed.push_back(line.recordNumber);
      EXPECT_EQ(listed, c.records) << NameOf(walk) << ": " << c.name;
      // Find-next from each match reaches the next one, then -1.
      std::vector<std::int32_t> stepped;
      for (std::int32_t found = 0; (found = Search(*t, walk, c.text, found)) != -1;) {
        stepped.push_back(found);
      }
      EXPECT_EQ(stepped, c.records) << NameOf(walk) << ": " << c.name;
    }
  }
}

TEST(ListMatches, OneLinePerRecordWithTheListedFieldsTextAndNumber) {
  DbfFixture fixture;
  fixture.fields = {
      {"TITLE", 'C', 8, 0}, {"A", 'C', 6, 0}, {"B", 'C', 6, 0}, {"C", 'C', 6, 0}, {"D", 'C', 6, 0}};
  fixture.records = {
      Row(fixture, {"Doom", "word", "", "", "word"}),  // in the 2nd and 5th field: one line
      Row(fixture, {"Doom", "", "", "word", ""}),      // the same title: a line of its own
      Row(fixture, {"", "", "word", "", ""}),          // empty listed field: an empty line
      Row(fixture, {"Myst", "", "", "", ""}),
  };
  TempDir dir;
  auto t = OpenTable(dir, fixture);
  const std::vector<Line> want = {{1, "Doom"}, {2, "Doom"}, {3, ""}};
  for (const Walk walk : kWalks) {
    t->First();
    EXPECT_EQ(List(*t, walk, "WORD", "title"), want) << NameOf(walk);
    EXPECT_EQ(CursorOf(*t), (Cursor{4, false, true})) << NameOf(walk);
    EXPECT_EQ(Search(*t, walk, "word", 1), 2) << NameOf(walk);
  }
}

TEST(ListMatches, MissingListedFieldRaisesAtTheFirstMatchOnly) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"a", "b", "xb"}));
  for (const Walk walk : kWalks) {
    std::vector<Line> sofar;
    try {
      List(*t, walk, "b", "NOPE", &sofar);
      ADD_FAILURE() << NameOf(walk) << ": no error";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "Probe: Field 'NOPE' not found") << NameOf(walk);
    }
    EXPECT_TRUE(sofar.empty()) << NameOf(walk);
    EXPECT_EQ(CursorOf(*t), (Cursor{2, false, false})) << NameOf(walk);
    // A text found nowhere never looks the field up.
    EXPECT_TRUE(List(*t, walk, "zz", "NOPE").empty()) << NameOf(walk);
  }
}

// A line's text made again from the held record, for a record that may
// since have gone: nothing for a record, field or table that is not there.
TEST(HeldFieldText, EmptyWhereThereIsNoRecordFieldOrOpenTable) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"a", "Beta"}));
  t->Last();
  EXPECT_EQ(HeldFieldText(*t, 2, "name"), "Beta");
  EXPECT_EQ(t->RecordNumber(), 2);  // the cursor stays
  EXPECT_EQ(HeldFieldText(*t, 1, "NAME"), "a");
  EXPECT_EQ(t->RecordNumber(), 2);
  for (const std::int32_t record : {0, -1, 3}) EXPECT_EQ(HeldFieldText(*t, record, "NAME"), "");
  EXPECT_EQ(HeldFieldText(*t, 1, "NOPE"), "");
  t->Close();
  EXPECT_EQ(HeldFieldText(*t, 1, "NAME"), "");
}

// A stored date that gives no date raises when its text is made, with the
// cursor on that record; a match in an earlier field of that record means
// its text is never made.
TEST(SearchTable, BadDateRaisesOnItsRecordUnlessAnEarlierFieldMatched) {
  DbfFixture fixture;
  fixture.fields = {{"TITLE", 'C', 6, 0}, {"WHEN", 'D', 8, 0}};
  fixture.records = {Row(fixture, {"one", "19980619"}), Row(fixture, {"two", "19981319"}),
                     Row(fixture, {"three", "20000101"})};
  TempDir dir;
  auto t = OpenTable(dir, fixture);
  for (const Walk walk : kWalks) {
    EXPECT_EQ(Search(*t, walk, "one", 0), 1) << NameOf(walk);
    EXPECT_EQ(Search(*t, walk, "two", 0), 2) << NameOf(walk);
    for (const char* text : {"three", "n"}) {
      std::vector<Line> sofar;
      try {
        List(*t, walk, text, "TITLE", &sofar);
        ADD_FAILURE() << NameOf(walk) << ": no error";
      } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument to date encode") << NameOf(walk);
      }
      const std::vector<Line> before =
          text == std::string("n") ? std::vector<Line>{{1, "one"}} : std::vector<Line>{};
      EXPECT_EQ(sofar, before) << NameOf(walk) << " " << text;
      EXPECT_EQ(CursorOf(*t), (Cursor{2, false, false})) << NameOf(walk) << " " << text;
    }
    EXPECT_THROW(Search(*t, walk, "three", 0), EConvertError) << NameOf(walk);
    EXPECT_EQ(Search(*t, walk, "three", 2), 3) << NameOf(walk);
  }
}

TEST(SearchTable, PendingEditIsPostedBeforeTheWalk) {
  TempDir dir;
  for (const Walk walk : kWalks) {
    auto t = OpenTable(dir, NamesTable({"a", "b", "c"}));
    t->MoveBy(1);
    t->Edit();
    t->Fields(0)->SetAsString("zeta");
    EXPECT_EQ(Search(*t, walk, "ZETA", 0), 2) << NameOf(walk);
    EXPECT_EQ(t->State(), TDataSetState::dsBrowse) << NameOf(walk);
    EXPECT_EQ(List(*t, walk, "e", "NAME"), (std::vector<Line>{{2, "zeta"}})) << NameOf(walk);
  }
}

// What bound controls and scroll handlers hear is the same for both walks:
// nothing while the controls are suspended, one record change when they are
// resumed; a scroll handler hears every move.
TEST(SearchTable, BoundControlsAndScrollHandlersHearTheSame) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"a", "b", "c", "d"}));
  TDataSource source(t.get());
  std::vector<std::vector<std::string>> heard;
  std::vector<int> scrolls;
  for (const Walk walk : kWalks) {
    EventLog log;
    source.AddObserver(&log);
    Search(*t, walk, "c", 0);
    List(*t, walk, "b", "NAME");
    source.RemoveObserver(&log);
    heard.push_back(log.events);

    int scrolled = 0;
    t->AfterScroll = [&scrolled](TDataSet&) { ++scrolled; };
    Search(*t, walk, "d", 0);
    List(*t, walk, "b", "NAME");
    t->AfterScroll = nullptr;
    scrolls.push_back(scrolled);
  }
  EXPECT_EQ(heard[0], (std::vector<std::string>{"record", "record"}));
  EXPECT_EQ(heard[1], heard[0]);
  EXPECT_EQ(scrolls[0], (1 + 3) + (1 + 4));  // First, then a move per record looked at
  EXPECT_EQ(scrolls[1], scrolls[0]);
}

TEST(SearchTable, ClosedTableRaisesTheDatasetsError) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"a"}));
  t->Close();
  for (const Walk walk : kWalks) {
    try {
      Search(*t, walk, "a", 0);
      ADD_FAILURE() << NameOf(walk) << ": no error";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed dataset") << NameOf(walk);
    }
  }
}

// A caller that holds the table as a plain dataset gets the walk over the
// held records too: the cursor is not stepped through every record.
TEST(SearchTable, DatasetCallerGetsTheHeldRecordWalk) {
  class FetchCounter : public ProbeTable {
   public:
    int fetches = 0;

   protected:
    TGetResult FetchRecord(TRecordBuffer buffer, TGetMode mode, bool report) override {
      ++fetches;
      return ProbeTable::FetchRecord(buffer, mode, report);
    }
  };
  TempDir dir;
  const std::vector<std::string> names(200, "a");
  WriteFile(dir.File("t.dbf"), BuildDbf(NamesTable(names)));
  FetchCounter table;
  table.SetFileName(dir.File("t.dbf"));
  table.SetActive(true);
  TDataSet& dataset = table;
  TControlsDisabled quiet(dataset);
  table.fetches = 0;
  EXPECT_EQ(SearchTable(dataset, "zz", 0), -1);
  EXPECT_LT(table.fetches, 50);
  table.fetches = 0;
  int listed = 0;
  ListMatches(dataset, "a", "NAME", [&listed](std::int32_t, std::string_view) { ++listed; });
  EXPECT_EQ(listed, 200);
  EXPECT_LT(table.fetches, 50);
}

}  // namespace
}  // namespace dbf::test
