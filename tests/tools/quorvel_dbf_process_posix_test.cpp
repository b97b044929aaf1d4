// quorvel-dbf as a process, where a POSIX shell sets it up: standard input
// from a pipe, a file shortened under a dump held on a full pipe, standard
// output on a full disk (/dev/full) or closed, and the pipe the dump grows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
  const ToolRun noMemo =
      run("cat " + ShellQuoted(dir_.File("memo.dbf")), "dump --deleted all --format tsv -");
  EXPECT_EQ(noMemo.out, "NAME\tQTY\tNOTES\nAlpha\t1\t(Memo)\nBeta\t2\t(Memo)\nGamma\t33\t(Memo)\n");
  EXPECT_EQ(noMemo.err,
            "quorvel-dbf: (standard input): warning: a table read from standard input has no memo "
            "file: memo fields show (Memo)\n");
  EXPECT_EQ(noMemo.status, 0);
  const ToolRun empty = run("true", "info -");
  EXPECT_EQ(empty.err, "quorvel-dbf: (standard input): empty file\n");
  EXPECT_EQ(empty.status, 2);
}

// The copy of a piped table has no name: nothing of it is left in the
// temporary folder, not by a tool killed while it copies, nor by one whose
// output pipe is closed.
TEST_F(ToolTest, StandardInputLeavesNoCopyBehind) {
  const std::string tmp = dir_.File("tmp");
  std::filesystem::create_directory(tmp);
  const std::string tool = "TMPDIR=" + ShellQuoted(tmp) + " " + ShellQuoted(QUORVEL_DBF_TOOL);
  DbfFixture fixture;
  fixture.fields = {{"TEXT", 'C', 99, 0}};
  fixture.records.assign(100000, " " + std::string(99, 'x'));  // about 10 MB
  WriteFile(dir_.File("long.dbf"), BuildDbf(fixture));
  const std::string table = ShellQuoted(dir_.File("long.dbf"));
  const std::string listing = ShellQuoted(dir_.File("listing"));
  // Killed while standard input is still open: the copy is being made.
  const std::string killed = "(cat " + table + "; sleep 2) | " + tool +
                             " dump - >/dev/null & sleep 0.5; ls -A " + ShellQuoted(tmp) + " >" +
                             listing + "; kill -KILL $!; wait";
  ASSERT_NE(std::system(killed.c_str()), -1);
  EXPECT_EQ(ReadFile(dir_.File("listing")), "");
  // Its output pipe closed after two lines.
  const std::string closed = "cat " + table + " | " + tool + " dump - | head -2 >/dev/null";
  ASSERT_NE(std::system(closed.c_str()), -1);
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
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

// A process that may start no second thread (its user at the limit of its
// processes) reads the blocks on its own thread instead of reading them
// ahead, and prints what it always prints. Run as root, the tool runs as
// "nobody", since the limit does not bind root.
TEST_F(ToolTest, ReadsOnOneThreadWhereNoSecondCanStart) {
  DbfFixture fixture;
  fixture.fields = {{"TEXT", 'C', 99, 0}};
  for (int i = 0; i < 20000; ++i) {  // 2 MB: read ahead where a thread can start
    const std::string text = "record " + std::to_string(i);
    fixture.records.push_back(" " + text + std::string(99 - text.size(), '.'));
  }
  const std::string path = dir_.File("long.dbf");
  WriteFile(path, BuildDbf(fixture));
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(path, std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  // LeakSanitizer, in a sanitized build, needs a thread of its own at the end.
  std::vector<std::string> limited = {"QUORVEL_DBF_READ_AHEAD=1", "ASAN_OPTIONS=detect_leaks=0",
                                      "/usr/bin/prlimit", "--nproc=1:1", "--"};
  if (::geteuid() == 0) {
    limited.insert(limited.end(), {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                   "--clear-groups", "--"});
  }
  limited.push_back(QUORVEL_DBF_TOOL);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"search", "--all", "--count", path, "record 1"},
        std::vector<std::string>{"search", "--all", "--strict", path, "record 19999"},
        std::vector<std::string>{"dump", "--format", "tsv", path}}) {
    std::vector<std::string> words = limited;
    words.insert(words.end(), args.begin(), args.end());
    const ToolRun run = RunProcess("/usr/bin/env", words);
    const ToolRun free = RunTool(args);
    EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
    EXPECT_EQ(run.err, "") << args[0];
    EXPECT_EQ(run.out, free.out) << args[0];
    EXPECT_FALSE(free.out.empty()) << args[0];
  }
}

// A memo too big for the memory the process may have (a 300 MB FoxPro memo
// under a 400 MB address-space limit) is named with its record and field,
// and the dump goes on with the next record.
TEST_F(ToolTest, AMemoTooBigForMemoryIsNamedAndTheDumpGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#endif
  DbfFixture fixture;
  fixture.version = 0xF5;  // FoxPro 2 with memo
  fixture.fields = {{"NOTE", 'M', 10, 0}};
  fixture.records = {"          9", "          8"};  // the big memo, then "small"
  const std::string table = dir_.File("big.dbf");
  WriteFile(table, BuildDbf(fixture));
  constexpr std::uint32_t kBlockSize = 64, kBig = 300u << 20;
  std::string memo(9 * kBlockSize + 8, '\0');
  const auto putBig32 = [&memo](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) memo[at + i] = static_cast<char>(value >> (24 - 8 * i));
  };
  putBig32(0, 10);  // the next free block
  memo[7] = static_cast<char>(kBlockSize);
  putBig32(8 * kBlockSize, 1);  // block 8: a text of 5 bytes
  putBig32(8 * kBlockSize + 4, 5);
  memo.replace(8 * kBlockSize + 8, 5, "small");
  memo.resize(9 * kBlockSize + 8);
  putBig32(9 * kBlockSize, 1);  // block 9: a text of 300 MB, a sparse file
  putBig32(9 * kBlockSize + 4, kBig);
  const std::string memoPath = dir_.File("big.fpt");
  WriteFile(memoPath, memo);
  std::filesystem::resize_file(memoPath, memo.size() + kBig);

  const ToolRun run = RunProcess("/usr/bin/prlimit", {"--as=400000000", "--", QUORVEL_DBF_TOOL,
                                                      "dump", "--format", "json", table});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "{\"NOTE\":\"\"}\n{\"NOTE\":\"small\"}\n");
  // Read whole, or not: the text does not fit the memory its output needs.
  EXPECT_EQ(run.err, "quorvel-dbf: " + table + ": record 1, field NOTE: its text of " +
                         std::to_string(kBig) + " bytes does not fit in memory\n");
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

// A file name holding a line feed or a terminal escape is quoted with C
// escapes wherever a message names it: no name can make a line of its own
// (a fake "OK") or drive the terminal.
TEST_F(ToolTest, NamesThatWouldBreakALineAreQuoted) {
  const std::string odd = dir_.File("x.dbf: OK (9 records)\nevil");
  const std::string shownOdd = "\"" + dir_.File("x.dbf: OK (9 records)\\nevil") + "\"";
  WriteFile(odd, BuildDbf(SmallTable()));
  const std::string escape = dir_.File("\x1b[2Jgone.dbf");  // missing
  const std::string shownEscape = dir_.File("\\x1b[2Jgone.dbf");
  const ToolRun check = RunTool({"check", odd, escape});
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(check.out,
            shownOdd + ": OK (3 records)\n\"" + shownEscape + "\": No such file or directory\n");
  const ToolRun dump = RunTool({"dump", escape});
  EXPECT_EQ(dump.err, "quorvel-dbf: \"" + shownEscape + "\": No such file or directory\n");
  const ToolRun strict = RunTool({"dump", "--strict", escape});
  EXPECT_EQ(strict.err, "Cannot open file " + shownEscape + "\n");
}

}  // namespace
}  // namespace dbf::test
