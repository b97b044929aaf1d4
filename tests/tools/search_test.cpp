// quorvel-dbf search, run in-process: what it prints and its exit status
// for find-next, --all and --count, a text the code page cannot hold, a
// field that cannot be read, and the streamed walk held against the
// in-memory one (the browser's) on the same files.
#include <gtest/gtest.h>

#include "dbf_test_support.h"
#include "process_run.h"
#include "search_support.h"
#include "subcommands.h"

namespace dbf::test {
namespace {

using ToolRun = ProcessRun;

ToolRun SearchTool(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"search"};
  words.insert(words.end(), args.begin(), args.end());
  return RunCaptured([&] { return quorvel_dbf::RunTool(words); });
}

// Titles with a Windows-1252 letter, a tab and a backslash; a date field.
DbfFixture Archive() {
  DbfFixture fixture;
  fixture.fields = {{"TITLE", 'C', 12, 0}, {"NOTE", 'C', 10, 0}, {"WHEN", 'D', 8, 0}};
  fixture.records = {
      Row(fixture, {"Citt\xE0", "zeldoria", "19980619"}),
      Row(fixture, {"a\tb\\c", "", "20011231"}),
      Row(fixture, {"ZELDORIA", "x", "19990101"}),
      Row(fixture, {"Myst", "what?", "        "}),
  };
  return fixture;
}

class SearchToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("a.dbf");
    WriteFile(path_, BuildDbf(Archive()));
  }
  // The same arguments streamed and in memory must give the same run; the
  // wider reading's messages name the file instead of the browser's texts.
  ToolRun Both(std::vector<std::string> args) {
    args.push_back(path_);
    args.push_back(text_);
    const ToolRun streamed = SearchTool(args);
    args.insert(args.begin(), "--in-memory");
    const ToolRun inMemory = SearchTool(args);
    EXPECT_EQ(streamed.status, inMemory.status);
    EXPECT_EQ(streamed.out, inMemory.out);
    if (inMemory.err.find(path_) != std::string::npos) {
      EXPECT_EQ(streamed.err.rfind("quorvel-dbf: " + path_ + ": ", 0), 0u) << streamed.err;
    } else {
      EXPECT_EQ(streamed.err, inMemory.err);
    }
    return streamed;
  }
  ToolRun Search(const std::string& text, std::vector<std::string> options = {}) {
    text_ = text;
    return Both(std::move(options));
  }

  TempDir dir_;
  std::string path_, text_;
};

TEST_F(SearchToolTest, FindNextPrintsTheRecordNumberAndExitsAsGrep) {
  struct Case {
    std::string text;
    std::vector<std::string> options;
    std::string out;
    int status;
  };
  const Case cases[] = {
      {"zeldoria", {}, "1\n", 0},
      {"zeldoria", {"--start", "1"}, "3\n", 0},
      {"zeldoria", {"--start", "3"}, "", 1},
      {"zeldoria", {"--start", "99"}, "", 1},
      {"citt\xC3\xA0", {}, "1\n", 0},   // UTF-8 "città" is byte 0xE0 in the record
      {"CITT\xC3\x80", {}, "", 1},      // "CITTÀ": the accented capital is not folded
      {"what\xE2\x80\xBD", {}, "", 1},  // "what‽": not in the code page, so in no record
      {"what?", {}, "4\n", 0},
      {"", {}, "", 1},
  };
  for (const Case& c : cases) {
    const ToolRun run = Search(c.text, c.options);
    EXPECT_EQ(run.out, c.out) << c.text;
    EXPECT_EQ(run.status, c.status) << c.text;
    EXPECT_EQ(run.err, "") << c.text;
  }
}

TEST_F(SearchToolTest, AllPrintsNumberAndListedTextInUtf8AndCountCounts) {
  EXPECT_EQ(Search("zeldoria", {"--all"}).out, "1\tCitt\xC3\xA0\n3\tZELDORIA\n");
  EXPECT_EQ(Search("b", {"--all"}).out, "2\ta\\tb\\\\c\n");
  EXPECT_EQ(Search("zeldoria", {"--all", "--list", "note"}).out, "1\tzeldoria\n3\tx\n");
  EXPECT_EQ(Search("2001", {"--all", "--list", "WHEN"}).out, "2\t2001-12-31\n");
  const ToolRun counted = Search("ZELDORIA", {"--all", "--count"});
  EXPECT_EQ(counted.out, "2\n");
  EXPECT_EQ(counted.status, 0);
  const ToolRun none = Search("kyrandor", {"--all", "--count"});
  EXPECT_EQ(none.out, "0\n");
  EXPECT_EQ(none.status, 1);
  // Dates match through their text in the date format.
  EXPECT_EQ(Search("19/06", {"--all", "--count", "--date-format", "dd/mm/yyyy"}).out, "1\n");
  EXPECT_EQ(Search("19/06", {"--all", "--count"}).out, "0\n");
}

TEST_F(SearchToolTest, UsageErrorsAndUnknownListedField) {
  for (const auto& options : std::vector<std::vector<std::string>>{{"--all", "--start", "1"},
                                                                   {"--count"},
                                                                   {"--list", "TITLE"},
                                                                   {"--start", "-1"},
                                                                   {"--start", "x"},
                                                                   {"--all", "--list", "NOPE"}}) {
    const ToolRun run = Search("a", options);
    EXPECT_EQ(run.status, 2) << options.front();
    EXPECT_EQ(run.out, "") << options.front();
    EXPECT_NE(run.err, "") << options.front();
  }
}

// A stored date that is no date: the lines found before it are printed,
// then the error with its record number, exit 2; a match in an earlier field
// of that record never reads the date.
TEST(SearchTool, FieldThatCannotBeReadEndsTheSearchAfterTheLinesBeforeIt) {
  DbfFixture fixture;
  fixture.fields = {{"TITLE", 'C', 6, 0}, {"WHEN", 'D', 8, 0}};
  fixture.records = {Row(fixture, {"one", "19980619"}), Row(fixture, {"two", "19981319"}),
                     Row(fixture, {"ones", "20000101"})};
  TempDir dir;
  const std::string path = dir.File("d.dbf");
  WriteFile(path, BuildDbf(fixture));
  for (const std::string memory : {"", "--in-memory"}) {
    std::vector<std::string> args = {"--all", path, "one"};
    if (!memory.empty()) args.insert(args.begin(), memory);
    const ToolRun run = SearchTool(args);
    EXPECT_EQ(run.out, "1\tone\n") << memory;
    // The browser's words in memory, the wide reading's (dump's) otherwise.
    EXPECT_EQ(run.err, memory.empty() ? "quorvel-dbf: " + path +
                                            ": record 2, field WHEN: invalid date '19981319'\n"
                                      : "record 2: Invalid argument to date encode\n")
        << memory;
    EXPECT_EQ(run.status, 2) << memory;
    args.back() = "two";
    const ToolRun early = SearchTool(args);
    EXPECT_EQ(early.out, "2\ttwo\n") << memory;
    EXPECT_EQ(early.status, 0) << memory;
  }
}

// A date of zeros (what dBASE writes for an empty date) is no value to the
// tool, as dump shows it: its text is empty, the search goes on past it and
// lists it empty. The fast scan (a Windows-1252 table) and the record by
// record reading (another code page) agree; the browser's reading still
// stops at it.
TEST(SearchTool, DateOfZerosReadsEmptyAndTheSearchGoesOn) {
  DbfFixture fixture;
  fixture.fields = {{"TITLE", 'C', 6, 0}, {"WHEN", 'D', 8, 0}};
  fixture.records = {
      Row(fixture, {"zero", "00000000"}), Row(fixture, {"two", "19980619"}),
      Row(fixture, {"ones", "20000101"}), Row(fixture, {"zeros", std::string("0000\0\0\0\0", 8)}),
      Row(fixture, {"one0", "00000000"}),
  };
  TempDir dir;
  const std::string path = dir.File("z.dbf");
  WriteFile(path, BuildDbf(fixture));
  struct Case {
    std::string text;
    std::vector<std::string> options;
    std::string out;
  };
  const Case cases[] = {
      {"one", {}, "3\n"},
      {"one", {"--start", "3"}, "5\n"},
      {"one", {"--all"}, "3\tones\n5\tone0\n"},
      {"one", {"--all", "--count"}, "2\n"},
      {"one", {"--all", "--list", "WHEN"}, "3\t2000-01-01\n5\t\n"},
      // A text of digits might be in a date's text: each date is read.
      {"0", {"--all"}, "2\ttwo\n3\tones\n5\tone0\n"},
      {"0", {"--all", "--fields", "WHEN", "--list", "WHEN"}, "2\t1998-06-19\n3\t2000-01-01\n"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& reading :
         {std::vector<std::string>{}, std::vector<std::string>{"--encoding", "cp437"}}) {
      std::vector<std::string> args = reading;
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(path);
      args.push_back(c.text);
      const ToolRun run = SearchTool(args);
      const std::string label = c.text + " " + (c.options.empty() ? "" : c.options.front()) + " " +
                                (reading.empty() ? "fast" : "cp437");
      EXPECT_EQ(run.out, c.out) << label;
      EXPECT_EQ(run.err, "") << label;
      EXPECT_EQ(run.status, 0) << label;
    }
  }
  for (const std::string browser : {"--strict", "--in-memory"}) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--all"}}) {
      std::vector<std::string> args = {browser};
      args.insert(args.end(), options.begin(), options.end());
      args.push_back(path);
      args.push_back("one");
      const ToolRun run = SearchTool(args);
      EXPECT_EQ(run.out, "") << browser;
      EXPECT_EQ(run.err, "record 1: Invalid argument to date encode\n") << browser;
      EXPECT_EQ(run.status, 2) << browser;
    }
  }
}

}  // namespace
}  // namespace dbf::test
