// The cursor rules that forms, searches and bound controls rely on.
#include <gtest/gtest.h>

#include "table_test_support.h"

namespace dbf::test {
namespace {

// A snapshot of everything a move may change, so that one comparison also catches a flag left over
// from an earlier move.
struct Position {
  std::int32_t recordNumber;
  bool bof, eof;
  std::string name;  // the current record's NAME ("" on an empty table)
};

Position Where(ProbeTable& t) {
  return {t.RecordNumber(), t.Bof(), t.Eof(), t.Fields(0)->AsString()};
}

void ExpectAt(ProbeTable& t, const Position& want, const std::string& context) {
  const Position got = Where(t);
  EXPECT_EQ(got.recordNumber, want.recordNumber) << context;
  EXPECT_EQ(got.bof, want.bof) << context;
  EXPECT_EQ(got.eof, want.eof) << context;
  EXPECT_EQ(got.name, want.name) << context;
}

// Bof and Eof tell how the cursor got there, not just where it is: on a single record, First gives
// Bof without Eof and Last gives Eof without Bof. On an empty table both flags stay set, and Last
// makes the record number 1 while First brings it back to 0.
TEST(Cursor, OpenFirstAndLastOnEmptyOneAndManyRecords) {
  struct Case {
    std::vector<std::string> names;
    Position afterOpen, afterLast;
  };
  const Case cases[] = {
      {{}, {0, true, true, ""}, {1, true, true, ""}},
      {{"A"}, {1, true, false, "A"}, {1, false, true, "A"}},
      {{"A", "B", "C"}, {1, true, false, "A"}, {3, false, true, "C"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto t = OpenTable(dir, NamesTable(c.names));
    const std::string context = std::to_string(c.names.size()) + " records";
    EXPECT_EQ(t->RecordCount(), static_cast<std::int32_t>(c.names.size()));
    ExpectAt(*t, c.afterOpen, context + ", open");
    t->Last();
    ExpectAt(*t, c.afterLast, context + ", Last");
    t->First();
    ExpectAt(*t, c.afterOpen, context + ", First");
  }
}

// Reaching an end record exactly sets no flag; only trying to go beyond it does. From record 1 of
// 3, MoveBy(2) lands on C with Eof false, while MoveBy(3) makes the same two steps, fails the
// third, sets Eof and returns 2. Going back works the same way: from the last record -2 leaves Bof
// false and -5 sets it.
TEST(Cursor, MoveByStopsAtTheEndsAndReturnsTheSignedCountMoved) {
  struct Case {
    bool fromLast;
    std::int32_t distance;
    std::int32_t moved;
    Position then;
  };
  const Case cases[] = {
      {false, 0, 0, {1, true, false, "A"}},  // nothing to do
      {false, 1, 1, {2, false, false, "B"}},
      {false, 2, 2, {3, false, false, "C"}},  // onto the last record: Eof stays false
      {false, 3, 2, {3, false, true, "C"}},   // one past: stops on the last with Eof
      {false, 10, 2, {3, false, true, "C"}},
      {false, -1, 0, {1, true, false, "A"}},  // Bof: returns at once
      {true, 1, 0, {3, false, true, "C"}},    // Eof: returns at once
      {true, -1, -1, {2, false, false, "B"}},
      {true, -2, -2, {1, false, false, "A"}},
      {true, -5, -2, {1, true, false, "A"}},
  };
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A", "B", "C"}));
  for (const Case& c : cases) {
    const std::string context =
        std::string(c.fromLast ? "Last" : "First") + ", MoveBy " + std::to_string(c.distance);
    // The cases share one table, so each one first puts the cursor at a known end.
    c.fromLast ? t->Last() : t->First();
    EXPECT_EQ(t->MoveBy(c.distance), c.moved) << context;
    ExpectAt(*t, c.then, context);
  }
}

// The usual scan loop depends on this: Next on B sets Eof without moving, so each record is seen
// once and the loop ends. Prior then really moves, from B to A, and clears Eof; it takes another
// Prior on A to set Bof.
TEST(Cursor, NextOnTheLastRecordSetsEofAndStays) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A", "B"}));
  std::vector<std::string> seen;
  for (t->First(); !t->Eof(); t->Next()) seen.push_back(t->Fields(0)->AsString());
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
  ExpectAt(*t, {2, false, true, "B"}, "after the scan");
  t->Prior();
  ExpectAt(*t, {1, false, false, "A"}, "Prior from Eof");
  t->Prior();
  ExpectAt(*t, {1, true, false, "A"}, "Prior on the first record");
}

// The record number stays 0 here, unlike after Last, which makes it 1 on an empty table.
TEST(Cursor, EmptyTableMovesDoNothing) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({}));
  EXPECT_EQ(t->MoveBy(1), 0);
  EXPECT_EQ(t->MoveBy(-1), 0);
  t->Next();
  ExpectAt(*t, {0, true, true, ""}, "empty");
  EXPECT_TRUE(t->IsEmpty());
}

// Going back to a remembered record number takes no walk, and looks the same.
TEST(Cursor, FirstThenMoveByIsFirstFollowedByMoveBy) {
  for (int count : {0, 1, 2, 5}) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(std::string(1, static_cast<char>('A' + i)));
    TempDir dir;
    // Two tables over equal files: one takes the steps, the other the shortcut, and the first
    // serves as the expected result.
    auto stepped = OpenTable(dir, NamesTable(names), "a.dbf");
    auto jumped = OpenTable(dir, NamesTable(names), "b.dbf");
    TDataSource steppedSource(stepped.get()), jumpedSource(jumped.get());
    EventLog steppedLog, jumpedLog;
    steppedSource.AddObserver(&steppedLog);
    jumpedSource.AddObserver(&jumpedLog);
    // The distances cover a step back, no move, one step, exactly onto the last record, one past
    // it and far past it. For 5 records the last three are 4, 5 and 8.
    for (int distance : {-1, 0, 1, count - 1, count, count + 3}) {
      const std::string context =
          std::to_string(count) + " records, distance " + std::to_string(distance);
      // Leaving from the far end shows that the jump does not depend on the current position. The
      // logs are cleared only afterwards, so this move is not counted.
      jumped->Last();  // start somewhere else
      steppedLog.events.clear();
      jumpedLog.events.clear();
      stepped->First();
      const std::int32_t steppedMoved = stepped->MoveBy(distance);
      EXPECT_EQ(jumped->FirstThenMoveBy(distance), steppedMoved) << context;
      const Position want = Where(*stepped);
      ExpectAt(*jumped, want, context);
      // The shortcut must also send the same notifications in the same number, since bound
      // controls would otherwise behave differently.
      EXPECT_EQ(jumpedLog.events, steppedLog.events) << context;
      if (count > 0) {
        EXPECT_EQ(jumped->CurrentId(), stepped->CurrentId()) << context;
      }
    }
  }
}

// A move that changes only a flag is still told: the second Next stays on B but sets Eof. The four
// events come from First, the two Next calls that did something, and Last.
TEST(Cursor, BoundSourcesHearEveryMoveThatDidNotReturnEarly) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A", "B"}));
  TDataSource source(t.get());
  EventLog log;
  source.AddObserver(&log);
  t->First();
  t->MoveBy(0);  // early return
  t->Prior();    // Bof: early return
  t->Next();     // moves
  t->Next();     // sets Eof: told
  t->Next();     // Eof: early return
  t->Last();
  EXPECT_EQ(log.events, (std::vector<std::string>{"record", "record", "record", "record"}));

  source.SetEnabled(false);
  log.events.clear();
  t->First();
  EXPECT_TRUE(log.events.empty()) << "a disabled source passes nothing on";
  source.SetEnabled(true);
  source.RemoveObserver(&log);
  log.events.clear();
  t->Next();
  EXPECT_TRUE(log.events.empty());
}

// Disabling is counted, so events stay held back until the outermost enable. The moves made
// meanwhile are not replayed: Next, Last, First and Next end in a single "record".
TEST(Cursor, DisableControlsNestsAndEnablingSendsOneNotification) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A", "B", "C"}));
  TDataSource source(t.get());
  EventLog log;
  source.AddObserver(&log);

  t->DisableControls();
  {
    // Gives its own disable back at the end of the block, which leaves the one made by the direct
    // call above.
    TControlsDisabled inner(*t);
    t->Next();
    t->Last();
    t->First();
  }
  EXPECT_TRUE(log.events.empty()) << "still disabled once";
  t->Next();
  t->EnableControls();
  EXPECT_EQ(log.events, (std::vector<std::string>{"record"}));
  EXPECT_FALSE(t->ControlsDisabled());

  // A state change meanwhile is told first.
  log.events.clear();
  // Edit changes the state but does not move the cursor, yet enabling still sends a "record" after
  // the "state".
  t->DisableControls();
  t->Edit();
  t->EnableControls();
  EXPECT_EQ(log.events, (std::vector<std::string>{"state", "record"}));
  t->Cancel();

  // On a closed table enabling tells the close, and no record.
  log.events.clear();
  // The table closes while events are held back. Enabling must report that, but must not send a
  // "record" when there is none to show.
  t->DisableControls();
  t->SetActive(false);
  t->EnableControls();
  EXPECT_EQ(log.events, (std::vector<std::string>{"active"}));
  t->EnableControls();  // an unmatched enable changes nothing
  EXPECT_FALSE(t->ControlsDisabled());
}

// Asking for counts on a closed table is allowed and gives 0, while each move throws. The table
// here has never been open, so the answers cannot come from an earlier load.
TEST(Cursor, ClosedTableRefusesMovesButAnswersCounts) {
  ProbeTable never;  // its first open fails: the file does not exist
  never.SetFileName("/nonexistent/quorvel/none.dbf");
  EXPECT_THROW(never.SetActive(true), EFOpenError);
  EXPECT_EQ(never.RecordCount(), 0);
  EXPECT_EQ(never.RecordNumber(), 0);
  EXPECT_EQ(never.FieldCount(), 0);

  const std::function<void(ProbeTable&)> moves[] = {
      [](ProbeTable& t) { t.First(); },   [](ProbeTable& t) { t.Last(); },
      [](ProbeTable& t) { t.Next(); },    [](ProbeTable& t) { t.Prior(); },
      [](ProbeTable& t) { t.MoveBy(2); }, [](ProbeTable& t) { t.FirstThenMoveBy(1); },
  };
  for (const auto& move : moves) {
    try {
      move(never);
      ADD_FAILURE() << "a move on a closed table went through";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed dataset");
    }
  }
}

TEST(Cursor, FieldsInFileOrderAndFieldByNameIgnoresCase) {
  TempDir dir;
  DbfSpec spec = SmallTable();
  auto t = OpenTable(dir, spec);
  ASSERT_EQ(t->FieldCount(), 2);
  EXPECT_EQ(t->Fields(0)->FieldName(), "NAME");
  EXPECT_EQ(t->Fields(1)->FieldName(), "QTY");
  EXPECT_EQ(t->Fields(1)->Size(), 3);
  // The numeric column is served as a string field too, so its value is the stored text and not a
  // converted number.
  EXPECT_NE(dynamic_cast<TStringField*>(t->Fields(1)), nullptr);
  // The lookup gives back the very object that Fields returns, not a copy.
  EXPECT_EQ(t->FieldByName("qty"), t->Fields(1));
  EXPECT_EQ(t->FieldByName("Name")->AsString(), "Alpha");
  EXPECT_EQ(t->FindField("missing"), nullptr);
  // "<table name>: Field '<name>' not found", the table name empty or not.
  for (const std::string name : {"Probe", ""}) {
    t->SetName(name);
    try {
      t->FieldByName("Price");
      ADD_FAILURE() << "no error for a missing field";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.what(), name + ": Field 'Price' not found");
    }
  }
}

// Table and source each hold a link to the other, so whichever is destroyed first has to undo it.
// Both orders are tried: first the table goes while the source lives on, then the source goes
// while the table lives on.
TEST(Cursor, DataSourceFollowsItsDataSetsLifetime) {
  TempDir dir;
  // Declared before the source so that it is destroyed after it: the source keeps a pointer to
  // this observer.
  EventLog log;
  TDataSource source;
  source.AddObserver(&log);
  {
    auto t = OpenTable(dir, NamesTable({"A"}));
    source.SetDataSet(t.get());
    EXPECT_EQ(source.State(), TDataSetState::dsBrowse);
    t->SetActive(false);
    t->SetActive(true);
  }
  EXPECT_EQ(source.DataSet(), nullptr) << "a destroyed table detaches its sources";
  EXPECT_EQ(source.State(), TDataSetState::dsInactive);
  EXPECT_EQ(log.events, (std::vector<std::string>{"active", "active", "active"}));

  // And a source destroyed first detaches itself.
  auto t = OpenTable(dir, NamesTable({"A", "B"}));
  {
    TDataSource brief(t.get());
    brief.AddObserver(&log);
  }
  log.events.clear();
  // This move would reach the destroyed source if its link were still in the table.
  t->Next();
  EXPECT_TRUE(log.events.empty());
}

}  // namespace
}  // namespace dbf::test
