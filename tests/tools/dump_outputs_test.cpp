// quorvel-dbf dump as a process, into what other programs read: SQLite
// databases (read back with the sqlite3 program), output files, CSV as
// spreadsheets want it; the records chosen by --match and --where; the
// deleted records left out by default.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf_test_support.h"
#include "process_run.h"
#include "unprivileged.h"

namespace dbf::test {
namespace {

using ToolRun = ProcessRun;

ToolRun Tool(const std::vector<std::string>& args) {
  return RunProcess(QUORVEL_DBF_TOOL, args);
}

bool HaveSqlite3() {
  return std::system("command -v sqlite3 >/dev/null 2>&1") == 0;
}

// What the sqlite3 program prints for `sql` over the database `db`
// (list mode: columns joined by |, a line per row).
std::string Sqlite(const std::string& db, const std::string& sql) {
  const ToolRun run = RunProcess("sqlite3", {"-batch", db, sql});
  EXPECT_EQ(run.status, 0) << sql << ": " << run.err;
  return run.out;
}

// A dBASE III table with every kind of column and its memo file: a text
// memo, a picture in a general field, a Windows-1252 letter, a deleted
// record (Bob) and one whose every value is blank (Cy).
//   NAME C6, QTY N3, PRICE N6.2, WHEN D8, OK L1, NOTES M10, PIC G10
class DumpOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfFixture people;
    people.version = 0x83;
    people.fields = {{"NAME", 'C', 6}, {"QTY", 'N', 3},    {"PRICE", 'N', 6, 2}, {"WHEN", 'D', 8},
                     {"OK", 'L', 1},   {"NOTES", 'M', 10}, {"PIC", 'G', 10}};
    const std::string noMemo(10, ' ');
    people.records = {
        std::string(" Ann   ") + "  1" + " 12.50" + "20240229" + "T" + "         1" + "         2",
        std::string("*Bob   ") + "  2" + "  3.00" + "20230101" + "F" + "         3" + noMemo,
        std::string(" Cy    ") + "   " + "      " + "        " + "?" + noMemo + noMemo,
        std::string(" D\xe8"
                    "e;x ") +
            " 40" + " -1.25" + "19991231" + "F" + "         3" + noMemo,
    };
    WriteFile(People(), BuildDbf(people));
    std::string memo(512, '\0');
    memo += "likes tea\x1a\x1a";
    memo.resize(1024, '\0');
    memo += std::string("\x89PNG\r\n\0\x01", 8) + "\x1a\x1a";
    memo.resize(1536, '\0');
    memo += "left\x1a\x1a";
    WriteFile(dir_.File("people.dbt"), memo);
    WriteFile(Small(), BuildDbf(SmallTable()));  // Alpha 1, *Beta 2, Gamma 33
  }
  std::string People() const { return dir_.File("people.dbf"); }
  std::string Small() const { return dir_.File("small.dbf"); }
  std::string LeftOut(const std::string& path, int records) const {
    return "quorvel-dbf: " + path + ": " + std::to_string(records) +
           (records == 1 ? " deleted record" : " deleted records") +
           " left out (--deleted all or --deleted mark keeps them)\n";
  }
  TempDir dir_;
};

// Two files into one database: a table each, named after the file, typed
// columns, blank values NULL, memos TEXT and pictures BLOB, texts in UTF-8;
// the deleted records left out and counted on standard error, or kept with
// a _deleted column.
TEST_F(DumpOutputs, SqliteTablesReadBackWithTheSqlite3Program) {
  if (!HaveSqlite3()) GTEST_SKIP() << "no sqlite3 program (Debian package sqlite3)";
  const std::string db = dir_.File("disc.db");
  const ToolRun run = Tool({"dump", "--format", "sqlite", "--output", db, People(), Small()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, LeftOut(People(), 1) + LeftOut(Small(), 1));
  EXPECT_EQ(Sqlite(db, "SELECT sql FROM sqlite_master ORDER BY name"),
            "CREATE TABLE \"people\" (\"NAME\" TEXT, \"QTY\" INTEGER, \"PRICE\" REAL, \"WHEN\" "
            "TEXT, \"OK\" INTEGER, \"NOTES\" TEXT, \"PIC\" BLOB)\n"
            "CREATE TABLE \"small\" (\"NAME\" TEXT, \"QTY\" INTEGER)\n");
  EXPECT_EQ(Sqlite(db,
                   "SELECT quote(NAME), quote(QTY), quote(PRICE), quote(\"WHEN\"), quote(OK), "
                   "quote(NOTES), quote(PIC) FROM people"),
            "'Ann'|1|12.5|'2024-02-29'|1|'likes tea'|X'89504E470D0A0001'\n"
            "'Cy'|NULL|NULL|NULL|NULL|NULL|NULL\n"
            "'D\xc3\xa8"
            "e;x'|40|-1.25|'1999-12-31'|0|'left'|NULL\n");
  EXPECT_EQ(Sqlite(db, "SELECT NAME, typeof(QTY) FROM small"), "Alpha|integer\nGamma|integer\n");
  EXPECT_EQ(Sqlite(db, "PRAGMA integrity_check"), "ok\n");

  // Into the same database again: it is replaced whole, not added to.
  const ToolRun marked = Tool({"dump", "--format", "sqlite", "--output", db, "--deleted", "mark",
                               "--fields", "name", Small()});
  EXPECT_EQ(marked.status, 0) << marked.err;
  EXPECT_EQ(marked.err, "");
  EXPECT_EQ(Sqlite(db, "SELECT name FROM sqlite_master"), "small\n");
  EXPECT_EQ(Sqlite(db, "SELECT quote(_deleted), NAME FROM small"), "0|Alpha\n1|Beta\n0|Gamma\n");

  // The records chosen are those a text dump prints.
  const ToolRun chosen =
      Tool({"dump", "--format", "sqlite", "--output", db, "--where", "QTY>=2", People(), Small()});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(Sqlite(db, "SELECT NAME FROM people UNION ALL SELECT NAME FROM small"),
            "D\xc3\xa8"
            "e;x\nGamma\n");
}

// A value whose bytes are no value of its type goes in as the text a dump
// prints for it, with a warning; one that has no text either (a date that
// is no date) is NULL, reported with its record, and the status is 2. The
// rest of the database is written.
TEST_F(DumpOutputs, SqliteValuesThatAreNotOfTheirType) {
  if (!HaveSqlite3()) GTEST_SKIP() << "no sqlite3 program (Debian package sqlite3)";
  DbfFixture odd;
  odd.fields = {{"N", 'C', 1}, {"WHEN", 'D', 8}, {"PAY", 'N', 8, 2}};
  odd.records = {" a20240229    1.50", " b202313401,200.00", " c                "};
  const std::string path = dir_.File("odd.dbf");
  WriteFile(path, BuildDbf(odd));
  const std::string db = dir_.File("odd.db");
  const ToolRun run = Tool({"dump", "--format", "sqlite", "--output", db, path});
  EXPECT_EQ(run.status, 2);
  const std::string at = "quorvel-dbf: " + path + ": ";
  EXPECT_EQ(run.err.rfind(at + "record 2, field WHEN: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(at + "warning: record 2, field PAY: invalid number '1,200.00': stored "
                              "as the text '1,200.00'\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Sqlite(db, "SELECT N, quote(\"WHEN\"), quote(PAY) FROM odd"),
            "a|'2024-02-29'|1.5\nb|NULL|'1,200.00'\nc|NULL|NULL\n");

  // A file without fields: a column of the records' numbers.
  DbfFixture bare;
  bare.records = {" ", " "};
  WriteFile(dir_.File("bare.dbf"), BuildDbf(bare));
  const ToolRun none = Tool({"dump", "--format", "sqlite", "--output", db, dir_.File("bare.dbf")});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(Sqlite(db, "SELECT sql FROM sqlite_master"),
            "CREATE TABLE \"bare\" (\"_record\" INTEGER)\n");
  EXPECT_EQ(Sqlite(db, "SELECT _record FROM bare"), "1\n2\n");
}

// A run that fails leaves no database, and no temporary file: the database
// that was there before stays as it was.
TEST_F(DumpOutputs, AFailedSqliteRunLeavesNoDatabase) {
  const std::string db = dir_.File("out.db"), missing = dir_.File("missing.dbf");
  const std::vector<std::string> before = dir_.List();
  const ToolRun midway = Tool({"dump", "--format", "sqlite", "--output", db, People(), missing});
  EXPECT_EQ(midway.status, 2);
  EXPECT_EQ(midway.err, "quorvel-dbf: " + missing + ": No such file or directory\n");
  EXPECT_EQ(dir_.List(), before);

  WriteFile(db, "the old database");
  const ToolRun again = Tool({"dump", "--format", "sqlite", "--output", db, Small(), missing});
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(ReadFile(db), "the old database");

  // The output must not be one of the files read: the rename would end it.
  const std::string original = ReadFile(Small());
  const ToolRun onItself = Tool({"dump", "--format", "sqlite", "--output", Small(), Small()});
  EXPECT_EQ(onItself.status, 2);
  EXPECT_EQ(onItself.err, "quorvel-dbf: " + Small() + ": is " + Small() +
                              ", which this dump reads: not written\n");
  EXPECT_EQ(ReadFile(Small()), original);
  const ToolRun textOnItself = Tool({"dump", "--output", People(), People()});
  EXPECT_EQ(textOnItself.status, 2);

  const ToolRun noFolder =
      Tool({"dump", "--format", "sqlite", "--output", dir_.File("no/such/folder/out.db"), Small()});
  EXPECT_EQ(noFolder.status, 2);
  EXPECT_EQ(noFolder.err.rfind("quorvel-dbf: Cannot create file ", 0), 0u) << noFolder.err;
}

// A folder the user may not write gets no database and no temporary file,
// for a user without root's rights (as whom this runs, even as root).
TEST_F(DumpOutputs, AnUnwritableFolderGetsNoDatabase) {
  TempDir out;
  // A copy of the tool that the unprivileged user may run: the build tree
  // can lie in a folder that only root may enter.
  TempDir bin;
  const std::string tool = bin.File("quorvel-dbf");
  std::filesystem::copy_file(QUORVEL_DBF_TOOL, tool);
  ASSERT_EQ(::chmod(bin.Path().c_str(), 0755), 0);
  RunUnprivileged(out.Path(), [&out, &tool] {
    const std::string small = out.File("small.dbf");  // a file that user may read
    WriteFile(small, BuildDbf(SmallTable()));
    ASSERT_EQ(::chmod(out.Path().c_str(), 0555), 0);
    const ToolRun run =
        RunProcess(tool, {"dump", "--format", "sqlite", "--output", out.File("x.db"), small});
    const ToolRun text = RunProcess(tool, {"dump", "--output", out.File("x.csv"), small});
    ASSERT_EQ(::chmod(out.Path().c_str(), 0755), 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(text.status, 2);
    EXPECT_NE(text.err.find("Permission denied"), std::string::npos) << text.err;
    EXPECT_EQ(out.List(), std::vector<std::string>{"small.dbf"});
  });
}

// --where and --match, alone and together, over every kind of field; the
// deleted record is left out unless --deleted says otherwise.
TEST_F(DumpOutputs, RecordsChosenByConditionsAndTheFindRule) {
  const std::string dee =
      "D\xc3\xa8"
      "e;x";
  struct Case {
    std::vector<std::string> args;
    std::string names;  // the NAME of each record printed
  };
  const Case cases[] = {
      {{"--where", "QTY>=2"}, dee},
      {{"--where", "QTY>=2", "--deleted", "all"}, "Bob\n" + dee},
      {{"--where", "PRICE<0"}, dee},
      {{"--where", "PRICE=12.5"}, "Ann"},  // as numbers: 12.50 is 12.5
      {{"--where", "QTY>1e1"}, dee},
      {{"--where", "WHEN<2000-01-01"}, dee},
      {{"--where", "WHEN >= 2024-02-29 and OK = T"}, "Ann"},
      {{"--where", "WHEN>=2023-01-01", "--where", "OK=y"}, "Ann"},
      {{"--where", "OK!=T"}, dee},  // Cy's OK is blank: it meets no condition
      {{"--where", "QTY!=1"}, dee},
      {{"--where", "NAME=Ann"}, "Ann"},
      {{"--where", "NAME='" + dee + "'"}, dee},
      {{"--where", "NAME>B"}, "Cy\n" + dee},
      {{"--where", "NAME~ANN"}, "Ann"},
      {{"--where", "NAME~\xc3\xa8"}, dee},
      {{"--where", "NOTES~TEA"}, "Ann"},
      {{"--where", "NOTES=\"left\""}, dee},
      {{"--match", "TEA"}, ""},  // only in the fields dumped
      {{"--match", "N"}, "Ann"},
      {{"--match", "ann", "--where", "QTY<1"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"dump", "--format", "tsv", "--no-header", "--fields", "NAME"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(People());
    const ToolRun run = Tool(args);
    const std::string context = c.args[0] + " " + c.args[1];
    EXPECT_EQ(run.status, 0) << context << ": " << run.err;
    EXPECT_EQ(run.out, c.names.empty() ? "" : c.names + "\n") << context;
  }
  const ToolRun memo = Tool({"dump", "--format", "tsv", "--no-header", "--fields", "NAME,NOTES",
                             "--match", "TEA", People()});
  EXPECT_EQ(memo.out, "Ann\tlikes tea\n");

  const std::string at = "quorvel-dbf: " + People() + ": ";
  const std::pair<std::string, std::string> refused[] = {
      {"NOPE=1", at + "no field 'NOPE'\n"},
      {"QTY>=abc", at + "--where 'QTY>=abc': QTY holds numbers, and 'abc' is no number\n"},
      {"WHEN<2024-13-01",
       at + "--where 'WHEN<2024-13-01': WHEN holds dates, and '2024-13-01' is no date "
            "(YYYY-MM-DD)\n"},
      {"OK<T", at + "--where 'OK<T': OK holds logicals: only = and != compare them\n"},
      {"OK=maybe",
       at + "--where 'OK=maybe': OK holds logicals, and 'maybe' is no logical (T, F, Y, N, "
            "true, false, 1, 0)\n"},
      {"PIC=1", at + "--where 'PIC=1': PIC holds bytes: no condition compares them\n"},
      {"QTY", "quorvel-dbf: --where 'QTY' has no comparison (=, !=, <, <=, >, >= or ~)\n"},
      {"=3", "quorvel-dbf: --where '=3' names no field\n"},
      {"NAME='Ann", "quorvel-dbf: --where 'NAME='Ann' has a quote that is not closed\n"},
  };
  for (const auto& [where, err] : refused) {
    const ToolRun run = Tool({"dump", "--where", where, People()});
    EXPECT_EQ(run.status, 2) << where;
    EXPECT_EQ(run.out, "") << where;
    EXPECT_EQ(run.err.substr(0, err.size()), err) << where;
  }
}

// Without --deleted the deleted records are left out and standard error
// counts them; --deleted all and the browser's reading keep them quietly.
TEST_F(DumpOutputs, DeletedRecordsAreLeftOutAndCounted) {
  const std::string all = "Alpha\t1\nBeta\t2\nGamma\t33\n";
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
  };
  const Case cases[] = {
      {{"dump", "--format", "tsv", "--no-header", Small()},
       "Alpha\t1\nGamma\t33\n",
       LeftOut(Small(), 1)},
      {{"dump", "--deleted", "skip", "--format", "tsv", "--no-header", Small()},
       "Alpha\t1\nGamma\t33\n",
       ""},
      {{"dump", "--deleted", "all", "--format", "tsv", "--no-header", Small()}, all, ""},
      {{"dump", "--deleted", "only", "--format", "tsv", "--no-header", Small()}, "Beta\t2\n", ""},
      {{"dump", "--strict", "--format", "tsv", "--no-header", Small()}, all, ""},
      {{"dump", "--in-memory", "--format", "tsv", "--no-header", Small()}, all, ""},
      // --limit stops the reading: only the deleted records met are counted.
      {{"dump", "--limit", "1", "--format", "tsv", "--no-header", Small()}, "Alpha\t1\n", ""},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, 0) << c.args[1];
    EXPECT_EQ(run.out, c.out) << c.args[1];
    EXPECT_EQ(run.err, c.err) << c.args[1];
  }
}

// CSV with another separator (one that the vector code cannot tell from a
// line feed by its low bits too, with and without AVX2), a byte order
// mark, CRLF for TSV and JSON Lines.
TEST_F(DumpOutputs, CsvAsSpreadsheetsWantIt) {
  DbfFixture mixed;
  mixed.fields = {{"T", 'C', 8}, {"N", 'N', 3}};
  mixed.records = {std::string(" a;b:c   ") + "  1", std::string(" plain   ") + "  2",
                   std::string(" x,y     ") + " 10"};
  const std::string path = dir_.File("mixed.dbf");
  WriteFile(path, BuildDbf(mixed));
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "T,N\r\na;b:c,1\r\nplain,2\r\n\"x,y\",10\r\n"},
      {{"--separator", ";"}, "T;N\r\n\"a;b:c\";1\r\nplain;2\r\nx,y;10\r\n"},
      {{"--separator", ":"}, "T:N\r\n\"a;b:c\":1\r\nplain:2\r\nx,y:10\r\n"},
      {{"--separator", "\\t"}, "T\tN\r\na;b:c\t1\r\nplain\t2\r\nx,y\t10\r\n"},
      {{"--separator", "0"}, "T0N\r\na;b:c01\r\nplain02\r\nx,y0\"10\"\r\n"},
      {{"--bom", "--separator", ";"}, "\xef\xbb\xbfT;N\r\n\"a;b:c\";1\r\nplain;2\r\nx,y;10\r\n"},
      {{"--bom", "--format", "tsv"}, "\xef\xbb\xbfT\tN\na;b:c\t1\nplain\t2\nx,y\t10\n"},
      {{"--crlf", "--format", "tsv"}, "T\tN\r\na;b:c\t1\r\nplain\t2\r\nx,y\t10\r\n"},
      {{"--crlf", "--format", "json"},
       "{\"T\":\"a;b:c\",\"N\":\"1\"}\r\n{\"T\":\"plain\",\"N\":\"2\"}\r\n{\"T\":\"x,y\",\"N\":"
       "\"10\"}"
       "\r\n"},
  };
  for (const bool avx2 : {true, false}) {
    if (!avx2) ::setenv("QUORVEL_DBF_NO_AVX2", "1", 1);
    for (const auto& [options, out] : cases) {
      std::vector<std::string> args = {"dump"};
      args.insert(args.end(), options.begin(), options.end());
      args.push_back(path);
      const ToolRun run = Tool(args);
      const std::string context = (options.empty() ? "csv" : options[0] + " " + options[1]) +
                                  (avx2 ? "" : ", without AVX2");
      EXPECT_EQ(run.status, 0) << context;
      EXPECT_EQ(run.out, out) << context;
      EXPECT_EQ(run.err, "") << context;
    }
  }
  ::unsetenv("QUORVEL_DBF_NO_AVX2");
}

// --output writes a file instead of standard output, --output-dir a file
// per FILE named after it; options that do not go together are refused.
TEST_F(DumpOutputs, OutputFilesAndTheOptionsThatGoTogether) {
  const std::string out = dir_.File("small.csv");
  const ToolRun one = Tool({"dump", "--deleted", "all", "--output", out, Small()});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "");
  EXPECT_EQ(ReadFile(out), "NAME,QTY\r\nAlpha,1\r\nBeta,2\r\nGamma,33\r\n");

  TempDir outputs;
  const ToolRun several = Tool({"dump", "--format", "json", "--typed", "--fields", "NAME,PIC",
                                "--output-dir", outputs.Path(), People(), Small()});
  EXPECT_EQ(several.status, 2);  // small.dbf has no field PIC: its file is not made
  EXPECT_EQ(several.err, LeftOut(People(), 1) + "quorvel-dbf: " + Small() + ": no field 'PIC'\n");
  EXPECT_EQ(outputs.List(), std::vector<std::string>{"people.json"});
  // A picture in JSON is its bytes in base64; info --json says the field is binary.
  EXPECT_EQ(ReadFile(outputs.File("people.json")),
            "{\"NAME\":\"Ann\",\"PIC\":\"iVBORw0KAAE=\"}\n{\"NAME\":\"Cy\",\"PIC\":null}\n"
            "{\"NAME\":\"D\xc3\xa8"
            "e;x\",\"PIC\":null}\n");
  const std::string info = Tool({"info", "--json", People()}).out;
  EXPECT_NE(info.find("{\"name\":\"NOTES\",\"letter\":\"M\",\"length\":10,\"decimals\":0,"
                      "\"offset\":25,\"nullable\":false,\"binary\":false}"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("{\"name\":\"PIC\",\"letter\":\"G\",\"length\":10,\"decimals\":0,"
                      "\"offset\":35,\"nullable\":false,\"binary\":true}"),
            std::string::npos)
      << info;

  std::filesystem::create_directory(dir_.File("sub"));
  WriteFile(dir_.File("sub/SMALL.dbf"), BuildDbf(SmallTable()));
  WriteFile(dir_.File("sub/small.dbf"), BuildDbf(SmallTable()));
  const std::vector<std::vector<std::string>> refused = {
      {"dump", Small(), People()},
      {"dump", "--output", out, "--output-dir", outputs.Path(), Small()},
      {"dump", "--output-dir", outputs.Path(), "-"},
      {"dump", "--output-dir", outputs.Path(), Small(), dir_.File("sub/small.dbf")},
      {"dump", "--format", "sqlite", Small()},
      {"dump", "--format", "sqlite", "--output", out, "--typed", Small()},
      {"dump", "--format", "sqlite", "--output", out, "--strict", Small()},
      {"dump", "--format", "sqlite", "--output", out, Small(), dir_.File("sub/SMALL.dbf")},
      {"dump", "--separator", ";", "--format", "tsv", Small()},
      {"dump", "--separator", "\"", Small()},
      {"dump", "--separator", "ab", Small()},
      {"dump", "--bom", "--format", "json", Small()},
      {"dump", "--strict", "--where", "QTY=1", Small()},
  };
  for (const auto& args : refused) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.status, 2) << args[1] << " " << args[2];
    EXPECT_EQ(run.out, "") << args[1];
    EXPECT_NE(run.err.find("Try 'quorvel-dbf dump --help'"), std::string::npos) << run.err;
  }
  EXPECT_EQ(outputs.List(), std::vector<std::string>{"people.json"});
}

}  // namespace
}  // namespace dbf::test
