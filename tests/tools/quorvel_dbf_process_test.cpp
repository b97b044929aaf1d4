// quorvel-dbf, run as a separate process: output, messages and exit status.
// What needs a POSIX shell (pipes, /dev/full, a closed standard output) is
// in quorvel_dbf_process_posix_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tool_process_fixture.h"

namespace dbf::test {
namespace {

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

// Standard output carries the bytes the tool writes: CSV rows end in
// "\r\n" (no "\r\r\n" from a text-mode stream), the other lines in "\n",
// and a name outside any one code page comes back as given, in UTF-8.
TEST_F(ToolTest, OutputIsTheBytesWrittenAndNamesAreUtf8) {
  const ToolRun csv =
      RunTool({"dump", "--deleted", "all", "--format", "csv", dir_.File("good.dbf")});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n') + 1), "NAME,QTY,PREZZO\xc3\xa0,\"A\"\"B\\C\"\r\n");
  EXPECT_EQ(csv.out.find("\r\r"), std::string::npos);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 4);  // the header, three records
  for (const char* name : {"\u043e\u0431\u0437\u043e\u0440.dbf", "recensioni_\u00e8.dbf"}) {
    const std::string path = dir_.File(name);
    WriteFile(path, BuildDbf(SmallTable()));
    const ToolRun check = RunTool({"check", path});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, path + ": OK (3 records)\n");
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
