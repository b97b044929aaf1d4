// quorvel-dbf, run as a separate process: output, messages and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// `file` with another header length in its header (its descriptors and
// records where they are).
std::string WithHeaderLength(std::string file, std::uint16_t headerLength) {
  EncodeFixed16(reinterpret_cast<std::uint8_t*>(file.data()) + kHeaderHeaderLength, headerLength);
  return file;
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfFixture good = SmallTable();
    good.fields.push_back({"PREZZO\xe0", 'N', 6, 2});  // a Windows-1252 letter
    good.fields.push_back({"A\"B\\C", 'D', 8});        // JSON must escape these
    for (auto& r : good.records) r += " 12.50        ";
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
            "{\"version\":3,\"year\":98,\"month\":6,\"day\":19,\"last_update\":\"1998-06-19\","
            "\"header_records\":3,\"records\":3,"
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
       {"Version:         3 (0x03)\n", "Header records:  3\n", "Records loaded:  3\n",
        "Record length:   23\n",
        "     3  PREZZO\xc3\xa0     F       ftFloat          6         2       9\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "in:\n" << run.out;
  }
}

// By default a message names the program, the file and the cause; with
// --strict the engine's texts are kept as the browser words them.
TEST_F(ToolTest, ErrorsGoToStandardErrorNamingTheFileOrAsTheEngineWordsThem) {
  const std::string bad = dir_.File("bad.dbf"), missing = dir_.File("missing.dbf");
  WriteFile(dir_.File("empty.dbf"), "");
  WriteFile(dir_.File("short.dbf"), BuildDbf(SmallTable()).substr(0, 20));
  WriteFile(dir_.File("version1.dbf"), "\x01" + BuildDbf(SmallTable()).substr(1));
  // A header length inside the first descriptor, and no terminator after them.
  std::string noTerminator = WithHeaderLength(BuildDbf(SmallTable()), 40);
  noTerminator[HeaderLengthForFields(2) - 1] = ' ';
  WriteFile(dir_.File("noterm.dbf"), noTerminator);
  const std::string beyond = WithHeaderLength(BuildDbf(SmallTable()), 4000);
  WriteFile(dir_.File("beyond.dbf"), beyond);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"info", bad}, "quorvel-dbf: " + bad + ": dBASE II is not supported\n"},
      {{"info", "--json", missing}, "quorvel-dbf: " + missing + ": No such file or directory\n"},
      {{"dump", dir_.Path()}, "quorvel-dbf: " + dir_.Path() + ": Is a directory\n"},
      {{"search", dir_.File("empty.dbf"), "x"},
       "quorvel-dbf: " + dir_.File("empty.dbf") + ": empty file\n"},
      {{"dump", dir_.File("short.dbf")},
       "quorvel-dbf: " + dir_.File("short.dbf") + ": too short for a DBF header (20 bytes)\n"},
      {{"dump", dir_.File("version1.dbf")},
       "quorvel-dbf: " + dir_.File("version1.dbf") + ": not a DBF file (version byte 0x01)\n"},
      {{"dump", dir_.File("noterm.dbf")},
       "quorvel-dbf: " + dir_.File("noterm.dbf") + ": header shorter than its descriptors\n"},
      {{"info", dir_.File("beyond.dbf")},
       "quorvel-dbf: " + dir_.File("beyond.dbf") + ": shorter than its header (" +
           std::to_string(beyond.size()) + " of 4000 bytes)\n"},
      {{"info", ""}, "quorvel-dbf: '': no file name\n"},
      {{"info", "--strict", bad}, "Incorrect DBF file\n"},
      {{"info", "--strict", "--json", missing}, "Cannot open file " + missing + "\n"},
      {{"dump", "--strict", dir_.Path()}, "Cannot open file " + dir_.Path() + "\n"},
      // An empty name gets one message, streamed or loaded.
      {{"info", "--strict", ""}, "File not open\n"},
      {{"dump", "--strict", ""}, "File not open\n"},
      {{"dump", "--in-memory", ""}, "File not open\n"},
      {{"search", "--strict", "", "x"}, "File not open\n"},
  };
  for (const auto& [args, message] : cases) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
  }
}

// Headers that do not agree with their files: every record that is there is
// read (by the fields' size where the header's record length cannot be
// right, from the descriptors' end where the header length ends inside
// them), each disagreement is named on standard error, and a record cut
// short makes the status 2. check reports the same disagreements. A
// deletion flag of 0x1A is the end of the file only where less than a
// record follows it.
TEST_F(ToolTest, HeadersThatDisagreeWithTheFileLoseNoRecordInSilence) {
  const std::string records = "NAME\tQTY\nAlpha\t1\nBeta\t2\nGamma\t33\n";
  const auto withRecordLength = [](std::uint16_t length) {
    DbfFixture f = SmallTable();
    f.recordLength = length;
    return BuildDbf(f);
  };
  const auto withCount = [](std::int32_t count) {
    DbfFixture f = SmallTable();
    f.numRecords = count;
    return BuildDbf(f);
  };
  DbfFixture flag1A = SmallTable();
  flag1A.records = {" Alpha  1", " Beta   2", "\x1aGamma 33", " Delta  4", " Eps    5"};
  DbfFixture noEndByte = SmallTable();
  noEndByte.endByte = false;
  DbfFixture padded = SmallTable();  // the end byte, then a writer's padding
  padded.trailer = std::string(8, '\0');
  DbfFixture cut = SmallTable();
  cut.endByte = false;
  cut.records.back().resize(4);
  DbfFixture tail = SmallTable();  // bytes after the records the header counts
  tail.endByte = false;
  tail.trailer = "12345";
  struct Case {
    const char* name;
    std::string bytes;
    std::string dump;     // --format tsv
    std::string message;  // after "quorvel-dbf: FILE: "; empty for none
    int status;
  };
  const Case cases[] = {
      {"flag1a.dbf", BuildDbf(flag1A),
       "NAME\tQTY\nAlpha\t1\nBeta\t2\nGamma\t33\nDelta\t4\nEps\t5\n", "", 0},
      {"noend.dbf", BuildDbf(noEndByte), records, "", 0},
      {"padded.dbf", BuildDbf(padded), records, "", 0},
      {"rl65535.dbf", withRecordLength(65535), records,
       "the header's record length is 65535, the fields take 9 bytes: records read 9 bytes apart",
       0},
      {"rl300.dbf", withRecordLength(300), records,
       "the header's record length is 300, the fields take 9 bytes: records read 9 bytes apart", 0},
      {"rl8.dbf", withRecordLength(8), records,
       "the header's record length is 8, the fields take 9 bytes: records read 9 bytes apart", 0},
      {"hl40.dbf", WithHeaderLength(BuildDbf(SmallTable()), 40), records,
       "the header's length 40 ends inside the field descriptors: records read from offset 97", 0},
      {"cut.dbf", BuildDbf(cut), "NAME\tQTY\nAlpha\t1\nBeta\t2\n",
       "the last record is cut short (4 of 9 bytes): left unread", 2},
      {"tail.dbf", BuildDbf(tail), records,
       "5 bytes after the last of the 3 records the header counts: left unread", 0},
      {"count1m.dbf", withCount(1000000), records,
       "the header counts 1000000 records, the file holds 3", 0},
      {"countff.dbf", withCount(-1), records,
       "the header counts 4294967295 records, the file holds 3", 0},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.File(c.name);
    WriteFile(path, c.bytes);
    const std::string err =
        c.message.empty() ? "" : "quorvel-dbf: " + path + ": " + c.message + "\n";
    const ToolRun dump = RunTool({"dump", "--deleted", "all", "--format", "tsv", path});
    EXPECT_EQ(dump.out, c.dump) << c.name;
    EXPECT_EQ(dump.err, err) << c.name;
    EXPECT_EQ(dump.status, c.status) << c.name;
    const ToolRun info = RunTool({"info", path});
    EXPECT_EQ(info.err, err) << c.name;
    EXPECT_EQ(info.status, c.status) << c.name;
    // Every record printed that holds an "a" is found.
    std::size_t withA = 0;
    for (std::size_t at = c.dump.find('\n') + 1; at < c.dump.size();
         at = c.dump.find('\n', at) + 1) {
      const std::string line = c.dump.substr(at, c.dump.find('\n', at) - at);
      withA += line.find_first_of("aA") != std::string::npos;
    }
    const ToolRun search = RunTool({"search", "--all", "--count", path, "a"});
    EXPECT_EQ(search.out, std::to_string(withA) + "\n") << c.name;
    EXPECT_EQ(search.err, err) << c.name;
    EXPECT_EQ(search.status, c.status) << c.name;
    const ToolRun check = RunTool({"check", path});
    if (!c.message.empty()) {
      EXPECT_NE(check.out.find(path + ": " + c.message + "\n"), std::string::npos) << check.out;
    }
    if (c.status == 2) {
      EXPECT_EQ(check.status, 2) << c.name;
    }
  }
  EXPECT_NE(RunTool({"info", dir_.File("countff.dbf")}).out.find("Header records:  4294967295\n"),
            std::string::npos);
}

// The options that choose records and fields, the _deleted column, the
// header row and the version, as a table of runs.
TEST_F(ToolTest, RecordAndFieldChoices) {
  WriteFile(dir_.File("small.dbf"), BuildDbf(SmallTable()));  // Alpha, *Beta, Gamma
  const std::string small = dir_.File("small.dbf");
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  };
  const Case cases[] = {
      {{"dump", "--deleted", "mark", small},
       "_deleted,NAME,QTY\r\n,Alpha,1\r\n*,Beta,2\r\n,Gamma,33\r\n",
       0},
      {{"dump", "--deleted", "mark", "--format", "tsv", "--no-header", small},
       "\tAlpha\t1\n*\tBeta\t2\n\tGamma\t33\n",
       0},
      {{"dump", "--deleted", "mark", "--typed", "--fields", "qty", "--limit", "2", small},
       "{\"_deleted\":false,\"QTY\":1}\n{\"_deleted\":true,\"QTY\":2}\n",
       0},
      {{"dump", "--deleted", "all", "--fields", "QTY,name", "--format", "json", small},
       "{\"QTY\":\"1\",\"NAME\":\"Alpha\"}\n{\"QTY\":\"2\",\"NAME\":\"Beta\"}\n"
       "{\"QTY\":\"33\",\"NAME\":\"Gamma\"}\n",
       0},
      {{"dump", "--deleted", "all", "--first", "2", "--limit", "1", "--format", "tsv", small},
       "NAME\tQTY\nBeta\t2\n",
       0},
      // --first counts the file's records, deleted ones among them.
      {{"dump", "--deleted", "skip", "--first", "2", "--format", "tsv", "--no-header", small},
       "Gamma\t33\n",
       0},
      {{"dump", "--strict", "--fields", "QTY", "--first", "3", small}, "QTY\r\n33\r\n", 0},
      {{"dump", "--in-memory", "--fields", "QTY", "--limit", "1", small}, "QTY\r\n1\r\n", 0},
      {{"dump", "--first", "9", "--no-header", small}, "", 0},
      {{"search", "--all", "--first", "2", small, "a"}, "2\tBeta\n3\tGamma\n", 0},
      {{"search", "--all", "--limit", "1", small, "a"}, "1\tAlpha\n", 0},
      {{"search", "--all", "--count", "--limit", "2", small, "a"}, "2\n", 0},
      {{"search", "--first", "3", small, "a"}, "3\n", 0},
      {{"search", "--strict", "--first", "3", small, "a"}, "3\n", 0},
      {{"search", "--all", "--fields", "QTY", small, "3"}, "3\tGamma\n", 0},
      {{"search", "--fields", "QTY", small, "a"}, "", 1},
      {{"--version"}, std::string("quorvel-dbf ") + QUORVEL_VERSION + "\n", 0},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    const std::string context = c.args[0] + " " + c.args[c.args.size() > 1 ? 1 : 0];
    EXPECT_EQ(run.out, c.out) << context;
    EXPECT_EQ(run.status, c.status) << context;
    EXPECT_EQ(run.err, "") << context;
  }
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"dump", "--fields", "QTY,NOPE", small}, "quorvel-dbf: " + small + ": no field 'NOPE'\n"},
      {{"search", "--all", "--fields", "NOPE", small, "a"},
       "quorvel-dbf: " + small + ": no field 'NOPE'\n"},
      {{"dump", "--first", "0", small}, ""},
      {{"dump", "--limit", "x", small}, ""},
      {{"dump", "--fields", "A,,B", small}, ""},
      {{"dump", "--no-header", "--format", "json", small}, ""},
      {{"dump", "--deleted", "mark", "--strict", small}, ""},
      {{"search", "--limit", "1", small, "a"}, ""},
      {{"search", "--in-memory", "--fields", "QTY", small, "a"}, ""},
  };
  for (const auto& [args, err] : refused) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << args[1];
    EXPECT_EQ(run.out, "") << args[1];
    if (!err.empty()) {
      EXPECT_EQ(run.err, err) << args[1];
    } else {
      EXPECT_EQ(run.err.rfind("quorvel-dbf: ", 0), 0u) << run.err;  // a usage error
    }
  }
}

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

// Encoding names that would decode nothing usefully are refused with the
// reason; a .cpg of binary junk is passed over; the language drivers iconv
// has no code page for are read by the program's own tables, and a driver
// byte no table has is named unknown.
TEST_F(ToolTest, EncodingsAndLanguageDrivers) {
  const std::string small = dir_.File("small.dbf");
  WriteFile(small, BuildDbf(SmallTable()));
  for (const auto& [name, reason] : std::vector<std::pair<std::string, std::string>>{
           {"", "no encoding name given"},
           {"//", "'//' is no encoding name"},
           {"UTF-16", "encoding 'UTF-16' does not keep ASCII as it is, as DBF files do"},
           {"UTF-32", "encoding 'UTF-32' does not keep ASCII as it is, as DBF files do"}}) {
    const ToolRun run = RunTool({"dump", "--encoding", name, small});
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err, "quorvel-dbf: " + reason + "\nTry 'quorvel-dbf dump --help'.\n") << name;
  }
  WriteFile(dir_.File("small.cpg"), std::string("\0\xff\xfe\x01junk", 8));
  const ToolRun junk = RunTool({"info", "--json", small});
  EXPECT_NE(junk.out.find("\"code_page\":\"CP1252\",\"code_page_from\":\"default\""),
            std::string::npos)
      << junk.out;

  const auto withDriver = [](std::uint8_t driver, const std::string& name) {
    DbfFixture f;
    f.fields = {{"NAME", 'C', 5}};
    f.records = {" " + name};
    std::string bytes = BuildDbf(f);
    bytes[29] = static_cast<char>(driver);  // the language-driver byte
    return bytes;
  };
  const struct {
    std::uint8_t driver;
    std::string name;  // its bytes in the file
    std::string utf8;
    std::string codePage;
  } drivers[] = {
      {0x69, "\x86\x8d\x9el\xa7", "\u0105\u0107\u015bl\u017c",
       "MAZOVIA (language driver 0x69 "
       "(Mazovia (Polish) MS-DOS))"},
      {0x68,
       "\x80\x87\x9b"
       "a ",
       "\u010c\u010d\u0160a",
       "KAMENICKY (language driver 0x68 "
       "(Kamenicky (Czech) MS-DOS))"},
      {0x98, "\xe1\xe2\xe7\xf7 ", "\u03b1\u03b2\u03b3\u03c2",
       "MAC-GREEK (language driver "
       "0x98 (Greek Macintosh))"},
      {0x42, "caf\xe9 ", "caf\u00e9", "CP1252 (default; language driver 0x42 unknown)"},
  };
  for (const auto& d : drivers) {
    const std::string path = dir_.File("driver.dbf");
    WriteFile(path, withDriver(d.driver, d.name));
    EXPECT_EQ(RunTool({"dump", "--format", "tsv", "--no-header", path}).out, d.utf8 + "\n")
        << int{d.driver};
    EXPECT_NE(RunTool({"info", path}).out.find("Code page:       " + d.codePage + "\n"),
              std::string::npos)
        << int{d.driver};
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
  EXPECT_EQ(ReadFile(dir_.File("stderr")),
            "quorvel-dbf: " + path + ": changed during the read (now " + std::to_string(6 << 20) +
                " bytes, was " + std::to_string(100000 * 100 + 66) + ")\n");
  EXPECT_LT(out, std::size_t{100000} * 100);
}

// A table of 2^31 records without fields (each record its flag byte), the
// header counting none, made as a sparse file at `path`.
std::string WriteTableOfTwoToThe31Records(const std::string& path) {
  DbfFixture fixture;
  fixture.endByte = false;
  const std::string header = BuildDbf(fixture);
  WriteFile(path, header);
  std::filesystem::resize_file(path, header.size() + (std::uint64_t{1} << 31));
  return path;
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

// A file with room for more records than 32 bits can number is refused by
// every reading of the browser's, streamed or loaded, before a record is
// read.
TEST_F(ToolTest, MoreRecordsThanThirtyTwoBitsCanNumberAreRefused) {
  const std::string path = WriteTableOfTwoToThe31Records(dir_.File("huge.dbf"));
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"dump", "--strict", path},
                                             {"dump", "--in-memory", path},
                                             {"search", "--strict", path, "x"}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.err, "Access out of range\n") << args[0];
    EXPECT_EQ(run.out, "") << args[0];
  }
}

// The tool's own reading streams them all; check says the browser would not
// open the file. Two gibibytes of records take seconds in a normal build and
// many minutes under the sanitizers, whose builds leave this case out.
TEST_F(ToolTest, CheckStreamsMoreRecordsThanThirtyTwoBitsCanNumber) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "2^31 records streamed: too slow under AddressSanitizer";
#endif
  const std::string path = WriteTableOfTwoToThe31Records(dir_.File("huge.dbf"));
  const ToolRun check = RunTool({"check", path});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, path + ": OK (2147483648 records)\n" + path +
                           ": the header counts 0 records, the file holds 2147483648\n" + path +
                           ": the browser would not open it: Access out of range\n");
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

TEST_F(ToolTest, CheckReportsEveryFile) {
  const ToolRun all =
      RunTool({"check", dir_.File("good.dbf"), dir_.File("bad.dbf"), dir_.File("missing.dbf")});
  EXPECT_EQ(all.status, 2);
  EXPECT_EQ(all.out, dir_.File("good.dbf") + ": OK (3 records)\n" + dir_.File("bad.dbf") +
                         ": dBASE II is not supported\n" + dir_.File("bad.dbf") +
                         ": the browser would not open it: Incorrect DBF file\n" +
                         dir_.File("missing.dbf") + ": No such file or directory\n");
  const ToolRun good = RunTool({"check", dir_.File("good.dbf")});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, dir_.File("good.dbf") + ": OK (3 records)\n");
  // A line longer than any formatting buffer is printed whole.
  const std::string longName = dir_.File(std::string(200, 'n') + "/" + std::string(200, 'm'));
  const ToolRun missing = RunTool({"check", longName});
  EXPECT_EQ(missing.out, longName + ": No such file or directory\n");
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
