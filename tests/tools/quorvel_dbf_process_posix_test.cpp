// quorvel-dbf as a process, where a POSIX shell sets it up: standard input
// from a pipe, a file shortened under a dump held on a full pipe, standard
// output on a full disk (/dev/full) or closed, and the pipe the dump grows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tool_process_fixture.h"

namespace dbf::test {
namespace {

// FILE - reads the table from standard input, a file or a pipe; a table
// with memo fields says it has no memo file then.
TEST_F(ToolTest, StandardInput) {
  DbfFixture memo = SmallTable();
  memo.version = 0x83;
  memo.fields.push_back({"NOTES", 'M', 10});
  for (auto& r : memo.records) r += "         1";
  WriteFile(dir_.File("memo.dbf"), BuildDbf(memo));
  WriteFile(dir_.File("small.dbf"), BuildDbf(SmallTable()));
  const auto run = [this](const std::string& feed, const std::string& words) {
    const std::string command = feed + " | " + ShellQuoted(QUORVEL_DBF_TOOL) + " " + words + " >" +
                                ShellQuoted(dir_.File("out")) + " 2>" +
                                ShellQuoted(dir_.File("err"));
    const int raw = std::system(command.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir_.File("out")),
                   ReadFile(dir_.File("err"))};
  };
  const std::string small = ShellQuoted(dir_.File("small.dbf"));
  const ToolRun piped = run("cat " + small, "dump --format tsv --first 3 -");
  EXPECT_EQ(piped.out, "NAME\tQTY\nGamma\t33\n");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
  const ToolRun redirected = run("true", "search --all - gam <" + small);
  EXPECT_EQ(redirected.out, "3\tGamma\n");
  EXPECT_EQ(redirected.status, 0);
  const ToolRun checked = run("cat " + small, "check -");
  EXPECT_EQ(checked.out, "(standard input): OK (3 records)\n");
  const ToolRun noMemo = run("cat " + ShellQuoted(dir_.File("memo.dbf")), "dump --format tsv -");
  EXPECT_EQ(noMemo.out, "NAME\tQTY\tNOTES\nAlpha\t1\t(Memo)\nBeta\t2\t(Memo)\nGamma\t33\t(Memo)\n");
  EXPECT_EQ(noMemo.err,
            "quorvel-dbf: (standard input): warning: a table read from standard input has no memo "
            "file: memo fields show (Memo)\n");
  EXPECT_EQ(noMemo.status, 0);
  const ToolRun empty = run("true", "info -");
  EXPECT_EQ(empty.err, "quorvel-dbf: (standard input): empty file\n");
  EXPECT_EQ(empty.status, 2);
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
  EXPECT_EQ(ReadFile(dir_.File("stderr")),
            "quorvel-dbf: " + path + ": changed during the read (now " + std::to_string(6 << 20) +
                " bytes, was " + std::to_string(100000 * 100 + 66) + ")\n");
  EXPECT_LT(out, std::size_t{100000} * 100);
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
  const std::string full = "quorvel-dbf: cannot write the output: No space left on device\n";
  const std::string closed = "quorvel-dbf: cannot write the output: Bad file descriptor\n";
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

}  // namespace
}  // namespace dbf::test
