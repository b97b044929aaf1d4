// A file's records streamed block by block, read on the reader's own thread
// and read ahead on a second one: the same records, the same end and the
// same read errors either way.
#include "dbf/record_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf_format.h"
#include "dbf_test_support.h"
#include "process_run.h"

namespace dbf::test {
namespace {

// QUORVEL_DBF_READ_AHEAD for one scope.
class ReadAheadChoice {
 public:
  explicit ReadAheadChoice(bool ahead) { SetVariable("QUORVEL_DBF_READ_AHEAD", ahead ? "1" : "0"); }
  ~ReadAheadChoice() { UnsetVariable("QUORVEL_DBF_READ_AHEAD"); }
};

// `count` records of one 99-byte text field (100 bytes with the flag), each
// telling its number: a quarter MiB block holds 2621 of them.
DbfFixture Numbered(int count) {
  DbfFixture fixture;
  fixture.fields = {{"TEXT", 'C', 99}};
  for (int i = 0; i < count; ++i) {
    std::string text = "record " + std::to_string(i);
    fixture.records.push_back(" " + text + std::string(99 - text.size(), '.'));
  }
  return fixture;
}

struct Streamed {
  std::vector<std::string> records;
  std::string error;
  bool readAhead = false;
};

// Every record of `path`, asked for in runs of 1, 2, ... `maxRun` records
// in turn, so that runs end inside blocks and at their ends.
Streamed StreamAll(const std::string& path, bool ahead, std::size_t maxRun = 7) {
  const ReadAheadChoice choice(ahead);
  RecordStream stream;
  Streamed streamed;
  stream.ReadAheadWhereWorthwhile();
  const auto problem = stream.Open(path);
  EXPECT_FALSE(problem) << *problem;
  if (problem) return streamed;
  for (std::size_t run = 1;; run = run % maxRun + 1) {
    const auto records = stream.NextRun(run, streamed.error);
    streamed.readAhead = stream.ReadsAhead();
    if (!records) break;
    EXPECT_EQ(records->size() % stream.RecordLength(), 0u);
    for (std::size_t at = 0; at < records->size(); at += stream.RecordLength()) {
      streamed.records.emplace_back(records->substr(at, stream.RecordLength()));
    }
  }
  return streamed;
}

TEST(RecordStream, ReadAheadGivesTheSameRecordsAndEnd) {
  struct Case {
    const char* what;
    int records;
    bool endByte;
    std::string trailer;
    int expected;  // records streamed
  };
  const Case cases[] = {
      {"whole blocks only (4 x 2621 records)", 4 * 2621, true, "", 4 * 2621},
      {"a last block part full", 10000, true, "", 10000},
      {"no end byte, a part record after the last", 10000, false, std::string(40, 'x'), 10000},
      {"no end byte, exactly at a block's end", 3 * 2621, false, "", 3 * 2621},
      {"an end byte that a record's bytes less one follow", 9000, true, std::string(99, ' '), 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    DbfFixture fixture = Numbered(c.records);
    fixture.endByte = c.endByte;
    fixture.trailer = c.trailer;
    const std::string path = dir.File("t.dbf");
    WriteFile(path, BuildDbf(fixture));

    const Streamed alone = StreamAll(path, false);
    const Streamed ahead = StreamAll(path, true);
    EXPECT_FALSE(alone.readAhead);
    EXPECT_TRUE(ahead.readAhead);
    EXPECT_EQ(alone.error, "");
    EXPECT_EQ(ahead.error, "");
    ASSERT_EQ(alone.records.size(), static_cast<std::size_t>(c.expected));
    EXPECT_EQ(ahead.records, alone.records);
    EXPECT_EQ(ahead.records.back(), fixture.records.back());
  }
}

// The end byte ends the records only where less than a record follows it:
// in a flag's place with more records behind it, it is that record's flag.
TEST(RecordStream, AnEndByteFlagEndsTheRecordsOnlyAtTheFilesEndEitherWay) {
  struct Case {
    const char* what;
    int flagged;  // the record whose flag is the end byte
    bool endByte;
    std::size_t expected;
  };
  const Case cases[] = {
      {"the first record of the third block", 5242, true, 12000},
      {"the last record, with the end byte after it", 11999, true, 12000},
      {"the last record, nothing after it", 11999, false, 11999},
  };
  for (const Case& c : cases) {
    TempDir dir;
    DbfFixture fixture = Numbered(12000);
    fixture.records[c.flagged][0] = '\x1A';
    fixture.endByte = c.endByte;
    const std::string path = dir.File("t.dbf");
    WriteFile(path, BuildDbf(fixture));
    for (const bool ahead : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (ahead ? ", read ahead" : ", read alone"));
      const Streamed streamed = StreamAll(path, ahead);
      EXPECT_EQ(streamed.readAhead, ahead);
      EXPECT_EQ(streamed.error, "");
      ASSERT_EQ(streamed.records.size(), c.expected);
      EXPECT_EQ(streamed.records[5242], fixture.records[5242]);
    }
  }
}

TEST(RecordStream, AFileShortenedAfterItsOpenIsAReadErrorEitherWay) {
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "read ahead" : "read alone");
    TempDir dir;
    const std::string path = dir.File("t.dbf");
    const std::string bytes = BuildDbf(Numbered(30000));
    WriteFile(path, bytes);
    const ReadAheadChoice choice(ahead);
    RecordStream stream;
    stream.ReadAheadWhereWorthwhile();
    ASSERT_FALSE(stream.Open(path));
    // Far past the blocks a read-ahead may have taken already.
    std::filesystem::resize_file(path, bytes.size() / 2);
    std::string error;
    std::size_t records = 0;
    while (stream.Next(error)) ++records;
    EXPECT_EQ(error, "Input/output error reading the records (Error code: 5)");
    EXPECT_GT(records, 0u);
    EXPECT_LT(records, 15000u);
  }
}

TEST(RecordStream, LeftPartWayOrOpenedAgainItStopsItsReading) {
  TempDir dir;
  const std::string path = dir.File("t.dbf");
  WriteFile(path, BuildDbf(Numbered(20000)));
  const ReadAheadChoice choice(true);
  {
    RecordStream stream;
    stream.ReadAheadWhereWorthwhile();
    ASSERT_FALSE(stream.Open(path));
    std::string error;
    ASSERT_TRUE(stream.Next(error));  // the second thread now waits for room
    ASSERT_TRUE(stream.ReadsAhead());
  }
  RecordStream stream;
  stream.ReadAheadWhereWorthwhile();
  ASSERT_FALSE(stream.Open(path));
  std::string error;
  ASSERT_TRUE(stream.Next(error));
  ASSERT_TRUE(stream.ReadsAhead());
  ASSERT_FALSE(stream.Open(path));  // from the start again
  const auto first = stream.Next(error);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->substr(0, 9), " record 0");
}

// A stream opened again starts afresh: the fields are the new file's only,
// and after an open that failed it gives no record of the earlier file nor
// reads the buffers of its read-ahead.
TEST(RecordStream, OpenedAgainItKeepsNothingOfTheEarlierFile) {
  TempDir dir;
  const std::string big = dir.File("big.dbf"), small = dir.File("small.dbf");
  WriteFile(big, BuildDbf(Numbered(20000)));
  WriteFile(small, BuildDbf(SmallTable()));
  std::string damaged = BuildDbf(SmallTable());
  damaged[0] = 2;  // no version the reader takes
  WriteFile(dir.File("bad.dbf"), damaged);
  const ReadAheadChoice choice(true);
  for (const std::string& next : {small, dir.File("bad.dbf"), dir.File("missing.dbf")}) {
    SCOPED_TRACE(next);
    RecordStream stream;
    stream.ReadAheadWhereWorthwhile();
    ASSERT_FALSE(stream.Open(big));
    std::string error;
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(stream.Next(error));  // into the second block
    ASSERT_TRUE(stream.ReadsAhead());

    const bool opened = !stream.Open(next);
    EXPECT_EQ(opened, next == small);
    std::vector<std::string> records;
    while (const auto record = stream.Next(error)) records.emplace_back(*record);
    EXPECT_EQ(error, "");
    if (opened) {
      EXPECT_EQ(stream.Fields().size(), 2u);
      EXPECT_EQ(stream.Fields().front().Name, "NAME");
      EXPECT_EQ(records, SmallTable().records);
    } else {
      EXPECT_TRUE(stream.Fields().empty());
      EXPECT_TRUE(records.empty());
      EXPECT_EQ(stream.Capacity(), 0);
    }
  }
}

TEST(RecordStream, OnlyLargeFilesAndReadersThatAskAreReadAhead) {
  TempDir dir;
  const std::string small = dir.File("small.dbf");
  WriteFile(small, BuildDbf(Numbered(5000)));  // under two blocks
  EXPECT_FALSE(StreamAll(small, true).readAhead);

  const std::string large = dir.File("large.dbf");
  WriteFile(large, BuildDbf(Numbered(10000)));
  const ReadAheadChoice choice(true);
  RecordStream stream;
  ASSERT_FALSE(stream.Open(large));
  std::string error;
  while (stream.Next(error)) {
  }
  EXPECT_FALSE(stream.ReadsAhead());
}

}  // namespace
}  // namespace dbf::test
