// quorvel-dbf reading the DBF variants beyond the browser's, run
// in-process: typed values pinned from real files of the corpus (each worked
// out by hand from the file's bytes or read with dbfread first), memo files
// and code pages, the deleted-records choice, and what --strict keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "dbf/dbf_format.h"
#include "dbf_test_support.h"
#include "process_run.h"
#include "subcommands.h"

namespace dbf::test {
namespace {

namespace fs = std::filesystem;

using ToolRun = ProcessRun;

// A dump here prints every record, deleted or not, unless the test says
// otherwise: what it tests is how records read. Leaving the deleted ones
// out, the default, is the process test's.
ToolRun RunTool(std::vector<std::string> args) {
  const auto says = [&args](std::string_view word) {
    return std::find(args.begin(), args.end(), word) != args.end();
  };
  if (args.front() == "dump" && !says("--deleted") && !says("--strict") && !says("--in-memory")) {
    args.insert(args.begin() + 1, {"--deleted", "all"});
  }
  return RunCaptured([&] { return quorvel_dbf::RunTool(args); });
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The JSON text of the value of `key` in one JSON Lines object, as written.
std::string JsonValueOf(const std::string& line, const std::string& key) {
  const std::string quotedKey = "\"" + key + "\":";
  std::size_t at = line.find(quotedKey);
  if (at == std::string::npos) return "<no key " + key + ">";
  at += quotedKey.size();
  std::size_t end = at;
  if (line[at] == '"') {
    for (++end; end < line.size() && line[end] != '"'; ++end) {
      if (line[end] == '\\') ++end;
    }
    ++end;
  } else {
    end = line.find_first_of(",}", at);
  }
  return line.substr(at, end - at);
}

std::string Corpus(const std::string& name) {
  return std::string(QUORVEL_CORPUS_DIR) + "/" + name;
}

struct Pinned {
  const char* file;
  std::vector<std::string> options;
  std::size_t record;  // 1-based, among the records printed
  const char* column;
  const char* json;
};

TEST(WideToolCorpus, TypedValuesOfRealFiles) {
  const Pinned cases[] = {
      // dBASE IV with memo: the memo block's length header gives 12 bytes.
      {"infused+dbf/spec/fixtures/dbase_8b.dbf", {}, 1, "MEMO", "\"First memo\\r\\n\""},
      {"infused+dbf/spec/fixtures/dbase_8b.dbf", {}, 1, "FLOAT", "1.234567890123460000"},
      {"infused+dbf/spec/fixtures/dbase_8b.dbf", {}, 1, "DATE", "\"1970-01-01\""},
      {"infused+dbf/spec/fixtures/dbase_8b.dbf", {}, 1, "LOGICAL", "true"},
      {"infused+dbf/spec/fixtures/dbase_8b.dbf", {}, 10, "DATE", "null"},
      {"infused+dbf/spec/fixtures/dbase_8b.dbf", {}, 10, "MEMO", "null"},
      // dBASE III with memo: text up to 1A 1A.
      {"infused+dbf/spec/fixtures/dbase_83.dbf", {}, 67, "PRICE", "29.75"},
      {"infused+dbf/spec/fixtures/dbase_83.dbf", {}, 1, "NAME", "\"Assorted Petits Fours\""},
      // Visual FoxPro: memo in the .fpt, currency, integers, date-times.
      {"infused+dbf/spec/fixtures/dbase_30.dbf",
       {},
       1,
       "CLASSES",
       "\"Domestic Life\\r\\nWeddings\\r\\n\""},
      {"infused+dbf/spec/fixtures/dbase_31.dbf", {}, 1, "UNITPRICE", "18.0000"},
      {"infused+dbf/spec/fixtures/dbase_31.dbf", {}, 77, "PRODUCTID", "77"},
      {"yellowfeather+DbfDataReader/test/fixtures/foxpro_currency_01.dbf",
       {},
       1,
       "currencyn",
       "-20.0000"},
      {"infused+dbf/spec/fixtures/foxprodb/calls.dbf",
       {},
       1,
       "CALL_DATE",
       "\"1994-11-21T13:35:39\""},
      {"infused+dbf/spec/fixtures/foxprodb/calls.dbf",
       {},
       1,
       "CALL_TIME",
       "\"1899-12-30T13:35:38.999\""},
      // _NullFlags: bit 10 marks D_FLAG null; a short varchar's length byte.
      {"albfernandez+javadbf/src/test/resources/bug93_null_field/testfile.dbf",
       {},
       1,
       "D_FLAG",
       "null"},
      {"albfernandez+javadbf/src/test/resources/bug93_null_field/testfile.dbf",
       {},
       1,
       "REQNAME",
       "\"BC1\""},
      {"infused+dbf/spec/fixtures/dbase_32.dbf", {}, 1, "NAME", "\"Bad Meets Evil\""},
      // dBASE 7: 48-byte descriptors, order-preserving integers and doubles,
      // timestamps; the first six records of the timestamp file are deleted.
      {"luads+php-xbase/tests/Resources/dBase/dBaseVII_int.dbf", {}, 2, "INT", "-1"},
      {"luads+php-xbase/tests/Resources/dBase/dBaseVII_double.dbf", {}, 1, "double", "-199.99"},
      {"luads+php-xbase/tests/Resources/dBase/dBaseVII_ts.dbf",
       {},
       7,
       "TS",
       "\"1900-01-01T00:00:00\""},
      {"luads+php-xbase/tests/Resources/dBase/dBaseVII_ts.dbf",
       {"--deleted", "skip"},
       1,
       "TS",
       "\"1900-01-01T00:00:00\""},
      {"luads+php-xbase/tests/Resources/dBase/dBaseVII_ts.dbf",
       {"--deleted", "only"},
       4,
       "TS",
       "\"1970-01-01T00:00:00\""},
      // Code pages, one file per family: Windows (driver 0x59), Cyrillic
      // (driver 0xC9), DOS (named on the command line: the file's driver
      // byte says Windows-1252, wrongly).
      {"albfernandez+javadbf/src/test/resources/provincias_es.dbf",
       {},
       1,
       "Texto",
       "\"\xc3\x81lava\""},
      {"infused+dbf/spec/fixtures/cp1251.dbf",
       {},
       1,
       "NAME",
       "\"\xd0\xb0\xd0\xbc\xd0\xb1\xd1\x83\xd0\xbb\xd0\xb0\xd1\x82\xd0\xbe\xd1\x80\xd0\xbd\xd0\xbe-"
       "\xd0\xbf\xd0\xbe\xd0\xbb\xd0\xb8\xd0\xba\xd0\xbb\xd0\xb8\xd0\xbd\xd0\xb8\xd1\x87\xd0\xb5"
       "\xd1\x81\xd0\xba\xd0\xbe\xd0\xb5\""},
      {"tmontaigu+dbase-rs/tests/data/cp850.dbf",
       {"--encoding", "CP850"},
       1,
       "TEXT",
       "\"\xc3\x84\xc3\xb6\xc3\xbc!\xc2\xa7$%&/\""},
  };
  std::map<std::string, std::vector<std::string>> dumps;
  for (const auto& c : cases) {
    const std::string path = Corpus(c.file);
    if (!fs::exists(path)) GTEST_SKIP() << "no corpus file " << path;
    std::string key = c.file;
    for (const auto& o : c.options) key += " " + o;
    if (!dumps.count(key)) {
      std::vector<std::string> args = {"dump", "--format", "json", "--typed"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(path);
      const ToolRun run = RunTool(args);
      EXPECT_EQ(run.status, 0) << key << ": " << run.err;
      dumps[key] = Lines(run.out);
    }
    const auto& lines = dumps[key];
    ASSERT_LE(c.record, lines.size()) << key;
    EXPECT_EQ(JsonValueOf(lines[c.record - 1], c.column), c.json) << key << " #" << c.record;
  }
}

// A dBASE III table with a memo field, its .dbt beside it, and a table of
// Central European texts; each test damages or takes away one part.
class WideToolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfFixture memoTable;
    memoTable.version = 0x83;
    memoTable.fields = {{"NAME", 'C', 4}, {"NOTES", 'M', 10}, {"BORN", 'D', 8}};
    memoTable.records = {" Ann          120240229", "*Bob          2        ",
                         " Cy           3        "};
    WriteFile(dir_.File("people.dbf"), BuildDbf(memoTable));
    std::string memo(512, '\0');
    memo += "likes tea\x1a\x1a";
    memo.resize(1024, '\0');
    memo += "left\x1a\x1a";
    memo.resize(1536, '\0');
    memo += "stays";  // the file ends the memo
    WriteFile(dir_.File("PEOPLE.DBT"), memo);

    DbfFixture central;
    central.fields = {{"CITY", 'C', 4}};
    central.records = {" \xa3\xf3\x64\x9f"};
    std::string bytes = BuildDbf(central);
    bytes[29] = '\xc8';  // language driver: Eastern European Windows
    WriteFile(dir_.File("central.dbf"), bytes);
  }
  TempDir dir_;
};

// A dBASE III memo without its end mark ends at the next block a record
// uses, or after the limit where none follows, with one warning; a memo
// holding a picture is no text, and its bytes are given in base64.
TEST_F(WideToolFiles, MemosWithoutEndMarksAndPictures) {
  DbfFixture table;
  table.version = 0x83;
  table.fields = {{"NOTES", 'M', 10}};
  table.records = {"          1", "          2", "          3", "          4"};
  WriteFile(dir_.File("long.dbf"), BuildDbf(table));
  std::string memo(512, '\0');
  memo += std::string(512, 'a');  // runs on into block 2, which record 2 uses
  memo += "second\x1a\x1a";
  memo.resize(3 * 512, '\0');
  memo += std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "\x1a\x1a";
  memo.resize(4 * 512, '\0');
  memo += std::string(2 << 20, 'x');  // to the file's end, past the limit
  memo += "y";
  WriteFile(dir_.File("long.dbt"), memo);

  const ToolRun typed = RunTool({"dump", "--typed", dir_.File("long.dbf")});
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.out, "{\"NOTES\":\"" + std::string(512, 'a') + "\"}\n{\"NOTES\":\"second\"}\n" +
                           "{\"NOTES\":\"iVBORw0KGgoAAAANSUhEUg==\"}\n{\"NOTES\":\"" +
                           std::string(1 << 20, 'x') + "\"}\n");
  EXPECT_EQ(typed.err, "quorvel-dbf: " + dir_.File("long.dbf") + ": warning: memo file " +
                           dir_.File("long.dbt") +
                           ": the memo at block 1 has no end mark: such memos end at the next "
                           "block in use, or after 1048576 bytes\n");
  const ToolRun text =
      RunTool({"dump", "--format", "tsv", "--first", "3", "--limit", "1", dir_.File("long.dbf")});
  EXPECT_EQ(text.out, "NOTES\n(Memo)\n");
}

TEST_F(WideToolFiles, MemoTextFromTheMemoFile) {
  const ToolRun run = RunTool({"dump", dir_.File("people.dbf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(
      run.out,
      "NAME,NOTES,BORN\r\nAnn,likes tea,2024-02-29\r\nBob,left,        \r\nCy,stays,        \r\n");
  const ToolRun typed = RunTool(
      {"dump", "--format", "json", "--typed", "--deleted", "skip", dir_.File("people.dbf")});
  EXPECT_EQ(typed.out,
            "{\"NAME\":\"Ann\",\"NOTES\":\"likes tea\",\"BORN\":\"2024-02-29\"}\n"
            "{\"NAME\":\"Cy\",\"NOTES\":\"stays\",\"BORN\":null}\n");
}

// A dBASE III memo file has 512-byte blocks: header bytes 20..21, dBASE IV's
// block size, often hold leftovers ("Lo"), which must not move the memos.
TEST_F(WideToolFiles, Dbase3MemoFileKeepsItsBlocksWhateverItsHeaderHolds) {
  std::string memo = ReadFile(dir_.File("PEOPLE.DBT"));
  memo[20] = 'L';
  memo[21] = 'o';
  WriteFile(dir_.File("PEOPLE.DBT"), memo);
  const ToolRun run =
      RunTool({"dump", "--format", "tsv", "--fields", "NOTES", dir_.File("people.dbf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "NOTES\nlikes tea\nleft\nstays\n");
}

TEST_F(WideToolFiles, WithoutTheMemoFileMemosShowAsTheBrowserShowsThem) {
  const std::string browserView =
      "NAME,NOTES,BORN\r\nAnn,(Memo),2024-02-29\r\nBob,(Memo),        \r\nCy,(Memo),        \r\n";
  const ToolRun noMemo = RunTool({"dump", "--no-memo", dir_.File("people.dbf")});
  EXPECT_EQ(noMemo.status, 0);
  EXPECT_EQ(noMemo.err, "");
  EXPECT_EQ(noMemo.out, browserView);
  EXPECT_EQ(RunTool({"dump", "--strict", dir_.File("people.dbf")}).out, browserView);

  fs::remove(dir_.File("PEOPLE.DBT"));
  const ToolRun missing = RunTool({"dump", dir_.File("people.dbf")});
  EXPECT_EQ(missing.status, 0);
  EXPECT_EQ(missing.out, browserView);
  EXPECT_EQ(missing.err, "quorvel-dbf: " + dir_.File("people.dbf") +
                             ": warning: no memo file (.dbt or .fpt) beside it: memo fields show "
                             "(Memo)\n");
}

TEST_F(WideToolFiles, DamagedMemoBlockIsOneWarningAndTheDumpGoesOn) {
  std::string memo = ReadFile(dir_.File("PEOPLE.DBT"));
  memo.resize(1030);  // block 3 gone, block 2 cut before its end mark
  WriteFile(dir_.File("PEOPLE.DBT"), memo);
  const ToolRun run = RunTool({"dump", "--format", "json", "--typed", dir_.File("people.dbf")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"NAME\":\"Ann\",\"NOTES\":\"likes tea\",\"BORN\":\"2024-02-29\"}\n"
            "{\"NAME\":\"Bob\",\"NOTES\":\"left\",\"BORN\":null}\n"
            "{\"NAME\":\"Cy\",\"NOTES\":null,\"BORN\":null}\n");
  EXPECT_EQ(run.err, "quorvel-dbf: " + dir_.File("people.dbf") + ": warning: memo file " +
                         dir_.File("PEOPLE.DBT") +
                         ": memo block 3 lies beyond the end of the memo file: such memo fields "
                         "show (Memo)\n");
}

TEST_F(WideToolFiles, ValueThatIsNoValueIsReportedAndTheDumpGoesOn) {
  DbfFixture fixture;
  fixture.fields = {{"WHEN", 'D', 8}, {"N", 'N', 3}};
  fixture.records = {" 20231340  1", " 20240101  2"};
  WriteFile(dir_.File("dates.dbf"), BuildDbf(fixture));
  const ToolRun run = RunTool({"dump", "--format", "json", "--typed", dir_.File("dates.dbf")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "{\"WHEN\":null,\"N\":1}\n{\"WHEN\":\"2024-01-01\",\"N\":2}\n");
  EXPECT_EQ(run.err, "quorvel-dbf: " + dir_.File("dates.dbf") +
                         ": record 1, field WHEN: invalid date '20231340'\n");
  // check reads every value, and says so of the same one.
  const ToolRun check = RunTool({"check", dir_.File("dates.dbf")});
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(check.out, dir_.File("dates.dbf") +
                           ": 2 records read, 1 value is no value of its "
                           "field\n" +
                           dir_.File("dates.dbf") +
                           ": record 1, field WHEN: invalid date '20231340'\n");
}

TEST_F(WideToolFiles, CentralEuropeanLettersByTheLanguageDriver) {
  const ToolRun run = RunTool({"dump", "--format", "tsv", dir_.File("central.dbf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "CITY\n\xc5\x81\xc3\xb3"
            "d\xc5\xba\n");  // Łódź
  // The browser's reading takes the bytes as Windows-1252.
  EXPECT_EQ(RunTool({"dump", "--strict", "--format", "tsv", dir_.File("central.dbf")}).out,
            "CITY\n\xc2\xa3\xc3\xb3"
            "d\xc5\xb8\n");
}

// A shapefile table's .cpg, written by the program that wrote the table,
// goes before its language-driver byte.
TEST_F(WideToolFiles, CpgFileBeforeTheLanguageDriverByte) {
  DbfFixture shape;
  shape.fields = {{"NAME", 'C', 6}};
  shape.records = {" citt\xc3\xa0"};
  std::string bytes = BuildDbf(shape);
  bytes[kHeaderLanguageDriver] = 0x57;  // ANSI
  WriteFile(dir_.File("places.dbf"), bytes);
  WriteFile(dir_.File("places.cpg"), "UTF-8");
  const ToolRun run = RunTool({"dump", "--format", "tsv", "--no-header", dir_.File("places.dbf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "citt\xc3\xa0\n");
}

// dBASE 7 names its language driver at header offset 32, as the Borland
// Database Engine writes it ("DB852HDC"), with byte 29 left zero.
TEST_F(WideToolFiles, Dbase7LanguageDriverName) {
  std::string bytes(kDbase7HeaderSize, '\0');
  bytes[kHeaderVersion] = 0x04;
  bytes.replace(kDbase7LanguageDriverName, 8, "DB852HDC");
  std::string descriptor(kDbase7DescriptorSize, '\0');
  descriptor.replace(0, 4, "CITY");
  descriptor[kDbase7DescriptorType] = 'C';
  descriptor[kDbase7DescriptorLength] = 4;
  bytes += descriptor + "\x0d";
  const std::string record = " \x9d\xa2\x64\xab";  // Łódź in code page 852
  EncodeFixed32(reinterpret_cast<std::uint8_t*>(&bytes[kHeaderNumRecords]), 1);
  EncodeFixed16(reinterpret_cast<std::uint8_t*>(&bytes[kHeaderHeaderLength]),
                static_cast<std::uint16_t>(bytes.size()));
  EncodeFixed16(reinterpret_cast<std::uint8_t*>(&bytes[kHeaderRecordLength]), 5);
  WriteFile(dir_.File("d7.dbf"), bytes + record + "\x1a");
  const ToolRun run = RunTool({"dump", "--format", "tsv", "--no-header", dir_.File("d7.dbf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "\xc5\x81\xc3\xb3"
            "d\xc5\xba\n");
  EXPECT_NE(RunTool({"info", dir_.File("d7.dbf")})
                .out.find("Code page:       CP852 (language driver DB852HDC)\n"),
            std::string::npos);
}

// Search reads the texts dump prints: memo text, letters of the table's code page.
TEST_F(WideToolFiles, SearchFindsMemoTextAndLettersOfTheCodePage) {
  const ToolRun memo =
      RunTool({"search", "--all", "--list", "NAME", dir_.File("people.dbf"), "LEFT"});
  EXPECT_EQ(memo.status, 0) << memo.err;
  EXPECT_EQ(memo.out, "2\tBob\n");
  EXPECT_EQ(RunTool({"search", "--start", "1", dir_.File("people.dbf"), "a"}).out, "3\n");
  EXPECT_EQ(RunTool({"search", "--strict", dir_.File("people.dbf"), "tea"}).status, 1);
  const ToolRun city = RunTool({"search", dir_.File("central.dbf"),
                                "\xc5\x81\xc3\xb3"
                                "d"});
  EXPECT_EQ(city.status, 0) << city.err;
  EXPECT_EQ(city.out, "1\n");
}

TEST_F(WideToolFiles, InfoNamesTheCodePageTheMemoFileAndTheDeletedRecords) {
  const ToolRun run = RunTool({"info", dir_.File("central.dbf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.out.find("Code page:       CP1250 (language driver 0xC8 (Eastern European Windows))\n"),
      std::string::npos)
      << run.out;
  const ToolRun people = RunTool({"info", dir_.File("people.dbf")});
  for (const std::string& line : std::vector<std::string>{
           "Version:         131 (0x83), dBASE III with memo\n", "Records:         3\n",
           "Deleted records: 1\n", "Memo file:       " + dir_.File("PEOPLE.DBT") + "\n",
           "Code page:       CP1252 (default)\n"}) {
    EXPECT_NE(people.out.find(line), std::string::npos) << line << "in:\n" << people.out;
  }
}

// One field of a type the tool does not read sinks nothing: FolderRoot.dbf
// (type '7') gives its nine records, that field as its bytes in
// hexadecimal, with one warning.
TEST(WideToolCorpus, FieldOfAnUnknownTypeLeavesTheOthersReadable) {
  const std::string path = Corpus("yellowfeather+DbfDataReader/test/fixtures/FolderRoot.dbf");
  if (!fs::exists(path)) GTEST_SKIP() << "no corpus file " << path;
  const std::string warning = "quorvel-dbf: " + path +
                              ": field TS: type '7' is not read: its bytes are shown in "
                              "hexadecimal\n";
  const ToolRun names = RunTool({"dump", "--format", "tsv", "--fields", "NAME", path});
  EXPECT_EQ(names.status, 0);
  EXPECT_EQ(names.err, warning);
  EXPECT_EQ(Lines(names.out).size(), 10u);  // a header row and 9 records
  const ToolRun typed = RunTool({"dump", "--typed", "--limit", "1", path});
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(JsonValueOf(typed.out, "TS"), "\"e485250085e12d03\"");
  EXPECT_EQ(JsonValueOf(typed.out, "FOLD_RT_ID"), "1");
  const ToolRun info = RunTool({"info", path});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("Records:         9\n"), std::string::npos) << info.out;
  EXPECT_EQ(RunTool({"search", "--all", "--count", path, "Galaxy"}).out, "2\n");
}

// A date field of length 10 (" 20180101 ", as one writer of voter files
// leaves them) sinks no table: its dates are read from the digits within,
// and the odd length is said once.
TEST(WideTool, DateFieldOfAnotherLengthReadsItsDigits) {
  TempDir dir;
  DbfFixture fixture;
  fixture.fields = {{"NAME", 'C', 3}, {"BORN", 'D', 10}};
  fixture.records = {" Ann 20180101 ", " Bob          "};
  const std::string path = dir.File("voters.dbf");
  WriteFile(path, BuildDbf(fixture));
  const ToolRun typed = RunTool({"dump", "--typed", path});
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.out,
            "{\"NAME\":\"Ann\",\"BORN\":\"2018-01-01\"}\n"
            "{\"NAME\":\"Bob\",\"BORN\":null}\n");
  EXPECT_EQ(typed.err, "quorvel-dbf: " + path +
                           ": field BORN: length 10 does not suit type 'D': its dates are read "
                           "from the digits within\n");
  EXPECT_EQ(RunTool({"dump", "--format", "tsv", "--no-header", path}).out,
            "Ann\t2018-01-01\nBob\t          \n");
  // The browser's reading still refuses it.
  EXPECT_EQ(RunTool({"dump", "--strict", path}).err, "Access out of range\n");
}

// Messages that say what they mean: the last-update date beside its bytes,
// "1 record", a date that is no date in one wording whatever the output, a
// field without a name by its number, and stored bytes quoted whole.
TEST(WideTool, MessagesSayWhatTheyMean) {
  TempDir dir;
  DbfFixture fixture;
  fixture.year = 103;
  fixture.month = 12;
  fixture.day = 18;
  fixture.fields = {{"WHEN", 'D', 8}, {"", 'N', 3}};
  fixture.records = {std::string(" NotAYear1\0002", 12)};
  const std::string path = dir.File("odd.dbf");
  WriteFile(path, BuildDbf(fixture));

  const ToolRun info = RunTool({"info", path});
  EXPECT_NE(info.out.find("Last update:     2003-12-18 (stored as year 103, month 12, day 18)\n"),
            std::string::npos)
      << info.out;
  const std::string dateProblem = "record 1, field WHEN: invalid date 'NotAYear'";
  const std::string numberProblem = "record 1, field 2 (no name): invalid number '1\\x002'";
  const ToolRun text = RunTool({"dump", path});
  EXPECT_EQ(text.err, "quorvel-dbf: " + path + ": " + dateProblem + "\n");
  const ToolRun typed = RunTool({"dump", "--typed", path});
  EXPECT_EQ(typed.err, "quorvel-dbf: " + path + ": " + dateProblem + "\nquorvel-dbf: " + path +
                           ": " + numberProblem + "\n");
  const ToolRun check = RunTool({"check", path});
  EXPECT_EQ(check.out, path + ": 1 record read, 2 values are no values of their fields\n" + path +
                           ": " + dateProblem + "\n" + path + ": " + numberProblem + "\n");

  fixture.records = {" 20031218  1"};
  fixture.month = 13;
  WriteFile(path, BuildDbf(fixture));
  EXPECT_EQ(RunTool({"check", path}).out.substr(0, path.size() + 16), path + ": OK (1 record)\n");
  EXPECT_NE(RunTool({"info", path})
                .out.find("Last update:     no date (stored as year 103, month 13, day 18)\n"),
            std::string::npos);
}

// A text field has one rule in each output: its text (every format, and
// what search looks in) is the browser's; its typed value keeps what is
// stored but the trailing blanks and NULs.
TEST(WideTool, TextFieldHasOneRuleInEachOutput) {
  TempDir dir;
  DbfFixture fixture;
  fixture.fields = {{"T", 'C', 5}};
  fixture.records = {std::string(" ab\t  ", 6), std::string(" ab\0cd", 6)};
  const std::string path = dir.File("texts.dbf");
  WriteFile(path, BuildDbf(fixture));
  EXPECT_EQ(RunTool({"dump", "--format", "json", path}).out, "{\"T\":\"ab\"}\n{\"T\":\"ab\"}\n");
  EXPECT_EQ(RunTool({"dump", "--format", "tsv", "--no-header", path}).out, "ab\nab\n");
  EXPECT_EQ(RunTool({"dump", "--typed", path}).out, "{\"T\":\"ab\\t\"}\n{\"T\":\"ab\\u0000cd\"}\n");
  EXPECT_EQ(RunTool({"search", "--all", "--count", path, "cd"}).out, "0\n");
}

// A table packed in place keeps its old records after its end byte: they
// are no records, in either reading, and the wide one says they are there.
TEST(WideTool, LeftoversOfAPackedTableAreNoRecords) {
  TempDir dir;
  DbfFixture fixture = SmallTable();
  fixture.trailer = std::string(9, ' ') + "*Beta   2*Beta   2";
  const std::string path = dir.File("customer.dbf");
  WriteFile(path, BuildDbf(fixture));
  const std::string rows = "Alpha\t1\nBeta\t2\nGamma\t33\n";
  const ToolRun wide = RunTool({"dump", "--format", "tsv", "--no-header", path});
  EXPECT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(wide.out, rows);
  EXPECT_EQ(wide.err, "quorvel-dbf: " + path +
                          ": the end mark after 3 records is followed by 27 more bytes (old "
                          "records of a table packed in place): left unread\n");
  EXPECT_EQ(RunTool({"dump", "--strict", "--format", "tsv", "--no-header", path}).out, rows);
  const ToolRun check = RunTool({"check", path});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out.substr(0, check.out.find('\n')), path + ": OK (3 records)");
}

// The browser's rules stay behind --strict: a Visual FoxPro table with
// integer and currency fields is refused there and read here.
TEST(WideToolCorpus, StrictAndCheckKeepTheBrowsersVerdict) {
  const std::string path = Corpus("infused+dbf/spec/fixtures/dbase_31.dbf");
  if (!fs::exists(path)) GTEST_SKIP() << "no corpus file " << path;
  for (const char* command : {"info", "dump", "search"}) {
    std::vector<std::string> args = {command, "--strict", path};
    if (std::string(command) == "search") args.push_back("Chai");
    const ToolRun strict = RunTool(args);
    EXPECT_EQ(strict.status, 2) << command;
    EXPECT_EQ(strict.err, "Wrong field definition\n") << command;
  }
  // check judges by the tool's reading and tells the browser's verdict apart.
  const ToolRun check = RunTool({"check", path});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, path + ": OK (77 records)\n" + path +
                           ": the browser would not open it: Wrong field definition\n");
  const ToolRun wide = RunTool({"dump", path});
  EXPECT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(Lines(wide.out).size(), 78u);  // a header row and 77 records
}

}  // namespace
}  // namespace dbf::test
