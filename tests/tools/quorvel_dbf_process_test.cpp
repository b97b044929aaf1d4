// quorvel-dbf, run as a separate process: output, messages and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dbf_test_support.h"
#include "process_run.h"

namespace dbf::test {
namespace {

using ToolRun = ProcessRun;

ToolRun RunTool(const std::vector<std::string>& args) {
  return RunProcess(QUORVEL_DBF_TOOL, args);
}

// Runs the tool with its standard output sent where `redirection` says
// ("> /dev/full", ">&-"); stdout is then not read.
ToolRun RunToolInto(const std::string& redirection, const std::vector<std::string>& args) {
  return RunProcess(QUORVEL_DBF_TOOL, args, redirection);
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfFixture good = SmallTable();
    good.fields.push_back({"PREZZO\xe0", 'N', 6, 2});  // a Windows-1252 letter
    good.fields.push_back({"A\"B\\C", 'D', 8});        // JSON must escape these
    for (auto& r : good.records) r += " 12.50        ";
    good.numRecords = 2;
    WriteFile(dir_.File("good.dbf"), BuildDbf(good));
    DbfFixture bad = SmallTable();
    bad.version = 2;
    WriteFile(dir_.File("bad.dbf"), BuildDbf(bad));
  }
  TempDir dir_;
};

TEST_F(ToolTest, InfoJson) {
  const ToolRun run = RunTool({"info", "--strict", "--json", dir_.File("good.dbf")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "{\"version\":3,\"year\":98,\"month\":6,\"day\":19,\"header_records\":2,\"records\":3,"
            "\"header_length\":161,\"record_length\":23,\"fields\":["
            "{\"name\":\"NAME\",\"letter\":\"C\",\"type\":\"ftString\",\"length\":5,\"decimals\":0,"
            "\"offset\":1},"
            "{\"name\":\"QTY\",\"letter\":\"N\",\"type\":\"ftInteger\",\"length\":3,\"decimals\":0,"
            "\"offset\":6},"
            "{\"name\":\"PREZZO\xc3\xa0\",\"letter\":\"F\",\"type\":\"ftFloat\",\"length\":6,"
            "\"decimals\":2,\"offset\":9},"
            "{\"name\":\"A\\\"B\\\\C\",\"letter\":\"D\",\"type\":\"ftDate\",\"length\":8,"
            "\"decimals\":0,\"offset\":15}]}\n");
}

TEST_F(ToolTest, InfoText) {
  const ToolRun run = RunTool({"info", "--strict", dir_.File("good.dbf")});
  EXPECT_EQ(run.status, 0);
  for (const char* line :
       {"Version:         3 (0x03)\n", "Header records:  2\n", "Records loaded:  3\n",
        "Record length:   23\n",
        "     3  PREZZO\xc3\xa0     F       ftFloat          6         2       9\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "in:\n" << run.out;
  }
}

TEST_F(ToolTest, ErrorsGoToStandardErrorAsTheEngineWordsThem) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"info", dir_.File("bad.dbf")}, "Incorrect DBF file\n"},
      {{"info", "--json", dir_.File("missing.dbf")},
       "Cannot open file " + dir_.File("missing.dbf") + "\n"},
      {{"info", dir_.Path()}, "Cannot open file " + dir_.Path() + "\n"},
      // An empty name gets one message, streamed or loaded.
      {{"info", ""}, "File not open\n"},
      {{"dump", ""}, "File not open\n"},
      {{"dump", "--strict", ""}, "File not open\n"},
      {{"dump", "--in-memory", ""}, "File not open\n"},
      {{"search", "", "x"}, "File not open\n"},
      {{"search", "--strict", "", "x"}, "File not open\n"},
  };
  for (const auto& [args, message] : cases) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
  }
}

// A file that gets shorter while dump streams it ends the dump with the read
// error: the tool is held on its full output pipe while still in the first
// block, the file is cut, and the next block comes up short.
TEST_F(ToolTest, FileShortenedWhileDumpedIsAReadError) {
  DbfFixture fixture;
  fixture.fields = {{"TEXT", 'C', 99, 0}};
  fixture.records.assign(100000, " " + std::string(99, 'x'));  // about 10 MB
  const std::string path = dir_.File("long.dbf");
  WriteFile(path, BuildDbf(fixture));
  const std::string command = ShellQuoted(QUORVEL_DBF_TOOL) + " dump " + ShellQuoted(path) + " 2>" +
                              ShellQuoted(dir_.File("stderr"));
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  std::size_t out = std::fread(buffer, 1, sizeof buffer, pipe);  // the dump has begun
  ASSERT_GT(out, 0u);
  std::filesystem::resize_file(path, 6 << 20);
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out += n;
  const int raw = ::pclose(pipe);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
  EXPECT_EQ(ReadFile(dir_.File("stderr")), "Error code: 5\n");
  EXPECT_LT(out, std::size_t{100000} * 100);
}

// A file with room for more records than 32 bits can number is refused by
// every reading of the browser's, streamed or loaded, before a record is
// read.
TEST_F(ToolTest, MoreRecordsThanThirtyTwoBitsCanNumberAreRefused) {
  DbfFixture fixture;  // no fields: every record is its flag byte
  fixture.endByte = false;
  const std::string header = BuildDbf(fixture);
  const std::string path = dir_.File("huge.dbf");
  WriteFile(path, header);
  std::filesystem::resize_file(path, header.size() + (std::uint64_t{1} << 31));
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"dump", "--strict", path},
                                             {"dump", "--in-memory", path},
                                             {"search", "--strict", path, "x"}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.err, "Access out of range\n") << args[0];
    EXPECT_EQ(run.out, "") << args[0];
  }
  const ToolRun check = RunTool({"check", path});
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(check.out, path + ": Access out of range\n");
}

TEST_F(ToolTest, CheckReportsEveryFile) {
  const ToolRun all =
      RunTool({"check", dir_.File("good.dbf"), dir_.File("bad.dbf"), dir_.File("missing.dbf")});
  EXPECT_EQ(all.status, 2);
  EXPECT_EQ(all.out, dir_.File("good.dbf") + ": OK (3 records)\n" + dir_.File("bad.dbf") +
                         ": Incorrect DBF file\n" + dir_.File("missing.dbf") +
                         ": Cannot open file " + dir_.File("missing.dbf") + "\n");
  const ToolRun good = RunTool({"check", dir_.File("good.dbf")});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, dir_.File("good.dbf") + ": OK (3 records)\n");
  // A line longer than any formatting buffer is printed whole.
  const std::string longName = dir_.File(std::string(200, 'n') + "/" + std::string(200, 'm'));
  const ToolRun missing = RunTool({"check", longName});
  EXPECT_EQ(missing.out, longName + ": Cannot open file " + longName + "\n");
}

// Every command whose output cannot be written says so and exits 2, whether
// the failure comes at the final flush (small output), in the middle of a
// long one, or at a standard output that is closed.
TEST_F(ToolTest, AFailedWriteEndsWithItsMessageAndStatus2) {
  DbfFixture big;  // about 1.6 MB of dump, more than one output block
  big.fields = {{"TEXT", 'C', 30}};
  big.records.assign(50000, " " + std::string(30, 'x'));
  WriteFile(dir_.File("big.dbf"), BuildDbf(big));
  const std::string good = dir_.File("good.dbf"), large = dir_.File("big.dbf");
  const std::string full = "cannot write the output: No space left on device\n";
  const std::string closed = "cannot write the output: Bad file descriptor\n";
  struct Case {
    std::string redirection;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {">/dev/full", {"info", good}, 2, full},
      {">/dev/full", {"info", "--json", good}, 2, full},
      {">/dev/full", {"check", good}, 2, full},
      {">/dev/full", {"dump", good}, 2, full},
      {">/dev/full", {"dump", "--format", "json", "--in-memory", good}, 2, full},
      {">/dev/full", {"search", good, "alpha"}, 2, full},
      {">/dev/full", {"search", "--all", good, "a"}, 2, full},
      {">/dev/full", {"dump", "--help"}, 2, full},
      {">/dev/full", {"--help"}, 2, full},
      {">/dev/full", {"dump", large}, 2, full},
      {">/dev/full", {"dump", "--in-memory", "--format", "tsv", large}, 2, full},
      {">/dev/full", {"search", "--all", large, "x"}, 2, full},
      {">&-", {"check", good}, 2, closed},
      {">&-", {"dump", large}, 2, closed},
      {">&-", {"search", good, "nowhere"}, 1, ""},  // nothing to write: nothing failed
  };
  for (const Case& c : cases) {
    const ToolRun run = RunToolInto(c.redirection, c.args);
    const std::string context = c.redirection + " " + c.args.front() + " " + c.args.back();
    EXPECT_EQ(run.status, c.status) << context;
    EXPECT_EQ(run.err, c.err) << context;
  }
}

// Through a pipe, the dump grows the pipe to hold a whole output block
// (256 KiB, as far as the system allows), so that a block goes in at one
// write; what it prints is the same.
TEST_F(ToolTest, DumpGrowsTheOutputPipe) {
  std::size_t allowed = 0;
  std::ifstream("/proc/sys/fs/pipe-max-size") >> allowed;
  FILE* pipe =
      ::popen((std::string(QUORVEL_DBF_TOOL) + " dump " + dir_.File("good.dbf")).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int size = ::fcntl(::fileno(pipe), F_GETPIPE_SZ);  // the tool is done with it
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(static_cast<std::size_t>(size),
            std::max<std::size_t>(std::min<std::size_t>(allowed, 256 << 10), 65536));
  EXPECT_EQ(out, RunTool({"dump", dir_.File("good.dbf")}).out);
}

TEST_F(ToolTest, HelpAndUsage) {
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"info", "--help"}, {"check", "-h"}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_EQ(run.out.rfind("Usage: quorvel-dbf", 0), 0u) << run.out;
  }
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"frob"},
                                                                {"info"},
                                                                {"info", "a.dbf", "b.dbf"},
                                                                {"info", "--xml", "a.dbf"},
                                                                {"check"}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args.back());
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace dbf::test
