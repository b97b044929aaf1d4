// The DBF table: opening, record ids, positioning hooks, edits and the save rule.
#include <gtest/gtest.h>

#include <limits>

#include "dbf/message_sink.h"
#include "table_test_support.h"

namespace dbf::test {
namespace {

// Walks the whole table through the cursor, so the order is that of the records and not of the
// ids. The cursor is left at Eof, and a caller that needs a current record must move again.
std::vector<std::int32_t> Ids(ProbeTable& t) {
  std::vector<std::int32_t> ids;
  for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.CurrentId());
  return ids;
}

// Captures the engine's message sink for the life of a test.
class SinkCapture {
 public:
  // The sink holds a pointer to this object, so the capture must stay alive for as long as the
  // sink is installed. Each message is kept as caption, colon and text, which lets a test tell a
  // warning from an error.
  SinkCapture() {
    previous_ = SetMessageSink([this](MessageSeverity severity, const std::string& text) {
      messages.push_back(std::string(MessageCaption(severity)) + ": " + text);
    });
  }
  // The previous sink is put back before the members are destroyed, so no message can reach a
  // vector that is gone.
  ~SinkCapture() { SetMessageSink(previous_); }
  std::vector<std::string> messages;

 private:
  MessageSink previous_;
};

TEST(Table, RecordIdsAreNumberedAtOpenAndNeverReused) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A", "B", "C", "D", "E"}));
  EXPECT_EQ(Ids(*t), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));

  t->First();
  t->Next();
  t->Delete();  // B, id 2
  EXPECT_EQ(t->Fields(0)->AsString(), "C") << "the record after the deleted one is current";
  t->Append();
  t->Fields(0)->SetAsString("F");
  t->Post();
  EXPECT_EQ(t->Fields(0)->AsString(), "F");
  // Five ids were given at open, so the next is 6 although only four records remain and id 2 is
  // free. The record number is a position: four records and the new one make 5.
  EXPECT_EQ(t->CurrentId(), 6);
  EXPECT_EQ(t->RecordNumber(), 5);
  t->First();
  t->Insert();  // before A
  t->Fields(0)->SetAsString("G");
  t->Post();
  EXPECT_EQ(t->CurrentId(), 7);
  EXPECT_EQ(FirstColumn(*t), (std::vector<std::string>{"G", "A", "C", "D", "E", "F"}));
  EXPECT_EQ(Ids(*t), (std::vector<std::int32_t>{7, 1, 3, 4, 5, 6}));
  EXPECT_EQ(t->LastRecordId(), 7);

  t->SetActive(false);
  // Closing resets the counter and reopening numbers from 1 again, so an id identifies a record
  // only within one open.
  EXPECT_EQ(t->LastRecordId(), 0);
  t->SetActive(true);  // SaveData is false: the file is read as it was
  EXPECT_EQ(Ids(*t), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

// Ids are 32-bit and never reused: once the largest is given, the table
// takes no further record, whichever way it is added, and stays as it was.
TEST(Table, NoRecordIsAddedPastTheLargestId) {
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A", "B"}));
  // The counter is set one below the largest id, so the append of C takes exactly the last one and
  // every later add has to fail.
  t->ContinueIdsFrom(kLargest - 1);
  t->AppendRecord({"C"});
  EXPECT_EQ(t->CurrentId(), kLargest);

  t->Append();
  t->Fields(0)->SetAsString("D");
  try {
    t->Post();
    ADD_FAILURE() << "a record posted past the largest id";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Access out of range");
  }
  // A refused Post keeps the table in insert state with the typed values, so the Cancel below is
  // needed before the next adds start from browsing.
  EXPECT_EQ(t->State(), TDataSetState::dsInsert) << "the new record may still be cancelled";
  t->Cancel();
  // AppendRecord and InsertRecord insert and post in one call. Unlike a bare Post, they leave the
  // table browsing when the id is refused, so no Cancel follows them.
  EXPECT_THROW(t->AppendRecord({"E"}), EDatabaseError);
  EXPECT_THROW(t->InsertRecord({"F"}), EDatabaseError);
  EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
  EXPECT_EQ(FirstColumn(*t), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(t->LastRecordId(), kLargest);
}

TEST(Table, BookmarksFindRecordsAndMissingIdsAreRefused) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A", "B", "C"}));
  t->Last();
  const TBookmark atC = t->GetBookmark();
  // A bookmark is as long as a 32-bit record id. The sizes tried further down are wrong only in
  // relation to these 4 bytes, so the test stops here if that does not hold.
  ASSERT_EQ(atC.size(), 4u);
  t->First();
  t->GotoBookmark(atC);
  EXPECT_EQ(t->Fields(0)->AsString(), "C");
  EXPECT_EQ(t->RecordNumber(), 3);

  t->First();
  const std::int32_t missing = 99;
  try {
    t->GoToRecordId(&missing);
    ADD_FAILURE() << "no error for a missing id";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot find bookmark");
  }
  // The failed lookup has not moved the cursor, which is still on A.
  EXPECT_EQ(t->CurrentIndex(), 0);

  // A bookmark of another size is no bookmark of this table: refused before
  // any of its bytes are read.
  t->Next();
  // Sizes 1 and 3 cut the id short. Size 5 still begins with the whole id of C, so reading it
  // without the size check would land on C; staying on B shows it was refused.
  for (const std::size_t size : {1u, 3u, 5u}) {
    TBookmark wrong(atC);
    wrong.resize(size);
    try {
      t->GotoBookmark(wrong);
      ADD_FAILURE() << "a bookmark of " << size << " bytes was taken";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.what(), "Invalid bookmark: " + std::to_string(size) + " bytes instead of 4");
    }
    EXPECT_EQ(t->Fields(0)->AsString(), "B");
    EXPECT_EQ(t->RecordNumber(), 2);
  }
}

TEST(Table, WriteRecordNumberMovesOnlyWithinTheTable) {
  struct Case {
    std::int32_t number;
    std::int32_t index;  // CurrentIndex afterwards, starting from record 2
  };
  // Record numbers count from 1 and CurrentIndex from 0. With three records, 0, -1 and 4 are
  // ignored and leave index 1, while 3 gives index 2 and 1 gives index 0.
  const Case cases[] = {{0, 1}, {-1, 1}, {4, 1}, {3, 2}, {1, 0}};
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A", "B", "C"}));
  for (const Case& c : cases) {
    // Starting each case in the middle tells an ignored number from a move to either end.
    t->FirstThenMoveBy(1);
    t->WriteRecordNumber(c.number);
    EXPECT_EQ(t->CurrentIndex(), c.index) << "number " << c.number;
    EXPECT_EQ(t->RecordNumber(), c.index + 1) << "number " << c.number;
    // The field text shows that the record buffer followed the index: index 2 must read "C".
    EXPECT_EQ(t->Fields(0)->AsString(), std::string(1, static_cast<char>('A' + c.index)));
  }
  t->SetRecordNumber(3);
  EXPECT_EQ(t->Fields(0)->AsString(), "C");
}

TEST(Table, FetchAnswersAtTheEndsWithoutMoving) {
  TempDir dir;
  auto empty = OpenTable(dir, NamesTable({}), "empty.dbf");
  // Without records, all three modes answer grEOF, even gmPrior, which answers grBOF at the start
  // of a filled table.
  for (TGetMode mode : {TGetMode::gmCurrent, TGetMode::gmNext, TGetMode::gmPrior}) {
    EXPECT_EQ(empty->FetchRecord(empty->ActiveBuffer(), mode, true), TGetResult::grEOF);
  }
  EXPECT_EQ(empty->CurrentIndex(), -1);
  empty->Last();
  // Last leaves index 0 on an empty table, where no record 0 exists, so the index alone does not
  // tell that there is a current record.
  EXPECT_EQ(empty->CurrentIndex(), 0);

  auto t = OpenTable(dir, NamesTable({"A", "B"}));
  t->Last();
  EXPECT_EQ(t->FetchRecord(t->ActiveBuffer(), TGetMode::gmNext, true), TGetResult::grEOF);
  EXPECT_EQ(t->CurrentIndex(), 1);
  t->First();
  EXPECT_EQ(t->FetchRecord(t->ActiveBuffer(), TGetMode::gmPrior, true), TGetResult::grBOF);
  EXPECT_EQ(t->CurrentIndex(), 0);
}

TEST(Table, NoRecordsOnlyWhenAskedToReport) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A"}));
  // Index -1 stands before the first record, so gmCurrent has nothing to fetch. The last argument
  // then chooses between returning grError and raising the error, and neither way moves the index.
  t->GoBeforeFirst();
  EXPECT_EQ(t->FetchRecord(t->ActiveBuffer(), TGetMode::gmCurrent, false), TGetResult::grError);
  try {
    t->FetchRecord(t->ActiveBuffer(), TGetMode::gmCurrent, true);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "No records");
  }
  EXPECT_EQ(t->CurrentIndex(), -1);
}

TEST(Table, DeletingTheOnlyRecordLeavesAnEmptyTable) {
  TempDir dir;
  auto t = OpenTable(dir, SmallTable());
  t->Delete();
  t->Delete();
  t->Delete();
  EXPECT_EQ(t->CountRecords(), 0);
  EXPECT_EQ(t->CurrentIndex(), -1);
  // With no record left, the record area is all NUL bytes, which is why both fields read as empty
  // text below.
  EXPECT_EQ(t->RecordArea(), std::string(static_cast<std::size_t>(t->RecordSize()), '\0'));
  EXPECT_TRUE(t->Bof());
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(t->RecordNumber(), 0);
  EXPECT_EQ(CurrentRow(*t), (std::vector<std::string>{"", ""}));
  EXPECT_THROW(t->Delete(), EDatabaseError);
  // The deletes count as a change although nothing is left, so the emptied table still falls under
  // the save rule.
  EXPECT_TRUE(t->TableChanged());
}

TEST(Table, DeletedFlagRecordsAreShownLikeOthers) {
  TempDir dir;
  auto t = OpenTable(dir, SmallTable());
  EXPECT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(FirstColumn(*t), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// A NUL byte ends the text of the field that holds it; the record's other
// fields still read, and a record shorter than the table's fields reads empty
// past its end.
TEST(Table, ANulByteEndsOnlyItsOwnField) {
  TempDir dir;
  DbfFixture fixture;
  fixture.fields = {{"A", 'C', 4, 0}, {"B", 'C', 3, 0}, {"C", 'N', 3, 0}};
  // The length 11 is given because the NUL would otherwise end the literal. The bytes are the
  // flag, "ab", NUL and "d" for A, "xyz" for B and " 12" for C; the "d" after the NUL is dropped.
  fixture.records = {std::string(" ab\0dxyz 12", 11), " next  1  7"};
  auto t = OpenTable(dir, fixture);
  EXPECT_EQ(CurrentRow(*t), (std::vector<std::string>{"ab", "xyz", "12"}));
  t->Next();
  // A character field keeps its leading blanks, while a numeric field loses them: "  1" stays as
  // it is and "  7" reads "7".
  EXPECT_EQ(CurrentRow(*t), (std::vector<std::string>{"next", "  1", "7"}));

  // The header's record length (6) is shorter than the fields (11 bytes).
  fixture.recordLength = 6;
  // Six bytes hold the flag, the four of A and one blank of B. B therefore reads empty from its
  // single byte, and C, which would start at offset 8, lies wholly past the end and is null.
  fixture.records = {" abcd ", " efgh "};
  auto shorter = OpenTable(dir, fixture, "short.dbf");
  EXPECT_EQ(CurrentRow(*shorter), (std::vector<std::string>{"abcd", "", ""}));
  EXPECT_TRUE(shorter->Fields(2)->IsNull());
}

TEST(Table, HeaderDateBecomesLastUpdate) {
  struct Case {
    std::uint8_t year, month, day;
    std::string lastUpdate;  // "" when the open fails
  };
  // Year byte 50 gives 2050 and 51 gives 1951, so the century changes between them. Byte 100 gives
  // 2000, a leap year, so 29 February is accepted there and refused for 1999.
  const Case cases[] = {
      {98, 6, 19, "19/06/1998"},
      {50, 6, 19, "19/06/2050"},
      {51, 6, 19, "19/06/1951"},
      {100, 2, 29, "29/02/2000"},
      {99, 2, 29, ""},
      {98, 0, 1, ""},
      {98, 1, 0, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    DbfFixture fixture = NamesTable({"A"});
    fixture.year = c.year, fixture.month = c.month, fixture.day = c.day;
    WriteFile(dir.File("t.dbf"), BuildDbf(fixture));
    ProbeTable t;
    t.SetFileName(dir.File("t.dbf"));
    if (c.lastUpdate.empty()) {
      try {
        t.SetActive(true);
        // The braces turn the bytes into int; streamed as they are, they would print as
        // characters.
        ADD_FAILURE() << "opened with " << int{c.year} << "/" << int{c.month} << "/" << int{c.day};
      } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Invalid argument to date encode");
      }
      EXPECT_FALSE(t.Active());
    } else {
      t.SetActive(true);
      EXPECT_EQ(t.LastUpdate(), c.lastUpdate);
    }
  }
}

TEST(Table, FailedOpensLeaveTheTableClosed) {
  // An open fails in one of two ways: the message goes to OnDBFError and a bare EAbort follows, or
  // the exception carries the message itself and nothing is reported.
  struct Case {
    std::string name;
    std::string bytes;      // written to the file unless the name is empty
    std::string exception;  // what() of the exception
    std::string reported;   // what reached OnDBFError ("" for nothing)
  };
  DbfFixture badVersion = SmallTable();
  badVersion.version = 2;
  DbfFixture zeroLength = SmallTable();
  zeroLength.fields[1].length = 0;
  // Each record is cut to the flag and the five bytes of the first field, to match a second field
  // of no width.
  zeroLength.records = {" Alpha", " Beta "};
  DbfFixture badField = SmallTable();
  badField.fields[1].letter = 'G';
  const Case cases[] = {
      {"missing", "", "Cannot open file ", ""},
      {"version", BuildDbf(badVersion), "Operation aborted", "Incorrect DBF file"},
      {"field type", BuildDbf(badField), "Operation aborted", "Wrong field definition"},
      {"zero length", BuildDbf(zeroLength), "Invalid field size", ""},
      {"no name", "", "Operation aborted", "File not open"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ProbeTable t;
    if (c.name != "no name") t.SetFileName(dir.File("t.dbf"));
    // Cases without bytes write no file, so "missing" has a file name with nothing behind it.
    if (!c.bytes.empty()) WriteFile(dir.File("t.dbf"), c.bytes);
    try {
      t.SetActive(true);
      ADD_FAILURE() << c.name << ": opened";
    } catch (const Exception& e) {
      // Only the start of the message is compared, because the text for a missing file goes on
      // after the prefix.
      EXPECT_EQ(std::string(e.what()).substr(0, c.exception.size()), c.exception) << c.name;
    }
    EXPECT_FALSE(t.Active()) << c.name;
    EXPECT_EQ(t.FieldCount(), 0) << c.name;
    // The expected number follows RecordCount, so the check also holds for a failed open that
    // leaves records in the list.
    EXPECT_EQ(t.RecordNumber(), t.RecordCount() > 0 ? 1 : 0) << c.name;
    EXPECT_EQ(t.reported, c.reported.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.reported})
        << c.name;
  }
}

TEST(Table, LoadErrorsWithoutAHandlerGoToAnErrorMessage) {
  SinkCapture sink;
  TempDir dir;
  DbfFixture fixture = SmallTable();
  fixture.version = 250;
  WriteFile(dir.File("t.dbf"), BuildDbf(fixture));
  // A plain table is used here because ProbeTable gathers load errors in its own list, and they
  // would then not reach the sink.
  TMDBFTable t;
  t.SetFileName(dir.File("t.dbf"));
  EXPECT_THROW(t.SetActive(true), EAbort);
  EXPECT_EQ(sink.messages, (std::vector<std::string>{"Error: Incorrect DBF file"}));
}

TEST(Table, FileNameIsKeptWhileActiveAndAboutNeverChanges) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({"A"}));
  const std::string original = t->FileName();
  t->SetFileName(dir.File("other.dbf"));
  EXPECT_EQ(t->FileName(), original);
  EXPECT_EQ(t->reported, (std::vector<std::string>{"Cannot change filename if table is active"}));

  SinkCapture sink;
  // Without a handler the same refusal goes to the message sink, as a warning where a failed load
  // gives an error. No exception is raised either way.
  t->OnDBFError = nullptr;
  t->SetFileName(dir.File("other.dbf"));
  EXPECT_EQ(sink.messages,
            (std::vector<std::string>{"Warning: Cannot change filename if table is active"}));
  t->SetActive(false);
  t->SetFileName(dir.File("other.dbf"));
  EXPECT_EQ(t->FileName(), dir.File("other.dbf"));

  const std::string about = t->About();
  EXPECT_FALSE(about.empty());
  t->SetAbout("something else");
  EXPECT_EQ(t->About(), about);
}

// The save rule: only a close with SaveData after a change writes, and then
// every later close does.
TEST(Table, SaveRule) {
  TempDir dir;
  const std::string original = BuildDbf(NamesTable({"A", "B"}));
  const std::string path = dir.File("t.dbf");
  const auto openOn = [&](ProbeTable& t) {
    t.SetFileName(path);
    // A fixed clock makes the date written into the header predictable: 1 January 2001 becomes the
    // bytes 1, 1, 1 at offsets 1 to 3.
    t.Access().Now = [] { return CivilDate{2001, 1, 1}; };
    t.SetActive(true);
  };
  const auto renameFirst = [](ProbeTable& t, const std::string& name) {
    t.First();
    t.Edit();
    t.Fields(0)->SetAsString(name);
    t.Post();
  };

  WriteFile(path, original);
  {
    ProbeTable t;  // SaveData false: never written
    openOn(t);
    renameFirst(t, "X");
    t.SetActive(false);
    EXPECT_EQ(ReadFile(path), original);
  }
  ProbeTable t;
  t.SetSaveData(true);
  openOn(t);
  t.SetActive(false);
  EXPECT_EQ(ReadFile(path), original) << "no change, no write";

  openOn(t);
  renameFirst(t, "X");
  t.SetActive(false);
  const std::string saved = ReadFile(path);
  EXPECT_EQ(saved.substr(1, 3), std::string("\x01\x01\x01", 3)) << "written on 1 January 2001";
  // The saved record is the blank flag, then the new name padded with blanks.
  EXPECT_NE(saved.find(" X    "), std::string::npos);

  WriteFile(path, original);
  openOn(t);  // unchanged since the reopen, but the table was changed once
  t.SetActive(false);
  // The records are again those of the original, so it is the header date that shows the write.
  EXPECT_EQ(ReadFile(path).substr(1, 3), std::string("\x01\x01\x01", 3));

  // A changed table destroyed while open is closed first, and so written.
  WriteFile(path, original);
  {
    // The inner scope makes the destructor run before the file is read back.
    ProbeTable doomed;
    doomed.SetSaveData(true);
    openOn(doomed);
    doomed.Last();
    doomed.Delete();
  }
  // The record count is stored at offset 4 in four bytes, lowest first; two records less one give
  // 1. The explicit length keeps the NUL bytes in the expected string.
  EXPECT_EQ(ReadFile(path).substr(4, 4), std::string("\x01\0\0\0", 4)) << "one record left";

  // A failed open writes nothing, even on a changed table.
  DbfFixture damaged = NamesTable({"A"});
  // The table still has SaveData set and counts as changed, so a close that wrote after a failed
  // open would overwrite this damaged file.
  damaged.version = 2;
  WriteFile(path, BuildDbf(damaged));
  EXPECT_THROW(openOn(t), EAbort);
  EXPECT_EQ(ReadFile(path), BuildDbf(damaged));
  std::remove(path.c_str());
  EXPECT_THROW(openOn(t), EFOpenError);
  EXPECT_EQ(dir.List(), std::vector<std::string>{}) << "no file made from an empty list";
}

TEST(Table, InsertIntoAnEmptyTableAndCancel) {
  TempDir dir;
  auto t = OpenTable(dir, NamesTable({}));
  t->Insert();
  t->Fields(0)->SetAsString("N");
  t->Cancel();
  EXPECT_EQ(t->RecordCount(), 0);
  EXPECT_TRUE(t->Eof());

  t->Insert();
  t->Fields(0)->SetAsString("N");
  // The same insert that Cancel dropped above is kept this time, because leaving the record stores
  // it.
  t->Next();  // a move posts a modified record
  EXPECT_EQ(t->RecordCount(), 1);
  EXPECT_EQ(FirstColumn(*t), std::vector<std::string>{"N"});

  t->First();
  t->Insert();
  t->Cancel();
  EXPECT_EQ(t->Fields(0)->AsString(), "N") << "back on the record the insert stood before";
  t->Edit();
  t->Fields(0)->SetAsString("M");
  t->Cancel();
  EXPECT_EQ(t->Fields(0)->AsString(), "N");
  EXPECT_THROW(t->Fields(0)->SetAsString("Q"), EDatabaseError) << "browsing, not editing";
}

TEST(Table, EventsFireAroundTheirOperations) {
  TempDir dir;
  WriteFile(dir.File("t.dbf"), BuildDbf(NamesTable({"A", "B"})));
  ProbeTable t;
  std::vector<std::string> fired;
  // Each handler keeps its own name but shares the one list, so the list gives the order across
  // all events.
  const auto log = [&fired](const char* name) {
    return [&fired, name](TDataSet&) { fired.push_back(name); };
  };
  t.BeforeOpen = log("BeforeOpen"), t.AfterOpen = log("AfterOpen");
  t.BeforeClose = log("BeforeClose"), t.AfterClose = log("AfterClose");
  t.BeforeScroll = log("BeforeScroll"), t.AfterScroll = log("AfterScroll");
  t.BeforeEdit = log("BeforeEdit"), t.AfterEdit = log("AfterEdit");
  t.BeforePost = log("BeforePost"), t.AfterPost = log("AfterPost");
  t.BeforeInsert = log("BeforeInsert"), t.AfterInsert = log("AfterInsert");
  t.OnNewRecord = log("OnNewRecord");
  t.BeforeCancel = log("BeforeCancel"), t.AfterCancel = log("AfterCancel");
  t.BeforeDelete = log("BeforeDelete"), t.AfterDelete = log("AfterDelete");
  t.SetFileName(dir.File("t.dbf"));
  t.SetActive(true);
  t.Next();
  // This move finds no further record but still fires both scroll events, which is why the
  // expected list holds two scroll pairs for three calls of Next.
  t.Next();  // from the last record: sets Eof
  t.Next();  // Eof already: returns early, no scroll
  t.Edit();
  t.Fields(0)->SetAsString("X");
  t.Post();
  t.Append();
  t.Cancel();
  // The current record changes here without a scroll event; only the delete pair fires.
  t.Delete();
  // The table is declared before the list and so outlives it. Closing here lets the close events
  // be logged while the list still exists.
  t.SetActive(false);
  EXPECT_EQ(fired, (std::vector<std::string>{
                       "BeforeOpen", "AfterOpen", "BeforeScroll", "AfterScroll", "BeforeScroll",
                       "AfterScroll", "BeforeEdit", "AfterEdit", "BeforePost", "AfterPost",
                       "BeforeInsert", "OnNewRecord", "AfterInsert", "BeforeCancel", "AfterCancel",
                       "BeforeDelete", "AfterDelete", "BeforeClose", "AfterClose"}));
}

TEST(Table, WholeRecordsAreAddedInOnePiece) {
  TempDir dir;
  auto t = OpenTable(dir, SmallTable());
  t->FirstThenMoveBy(1);
  // The record goes in before the current one, Beta, and becomes current itself.
  t->InsertRecord({"Delta", "4"});
  EXPECT_EQ(CurrentRow(*t), (std::vector<std::string>{"Delta", "4"}));
  // Values are taken in field order, and a field without one stays empty. The append goes to the
  // end although Delta is current.
  t->AppendRecord({"Omega"});
  EXPECT_EQ(CurrentRow(*t), (std::vector<std::string>{"Omega", ""}));
  EXPECT_EQ(FirstColumn(*t),
            (std::vector<std::string>{"Alpha", "Delta", "Beta", "Gamma", "Omega"}));
  EXPECT_EQ(Ids(*t), (std::vector<std::int32_t>{1, 4, 2, 3, 5}));
  // The list counts from 0, so 4 is the fifth record. Its nine bytes are the blank flag, the five
  // of "Omega" and three blanks for the field that got no value.
  EXPECT_EQ(t->RecordList()->Text(4), " Omega   ");
}

}  // namespace
}  // namespace dbf::test
