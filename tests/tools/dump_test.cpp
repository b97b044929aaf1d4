// quorvel-dbf dump, run in-process: exact output in each format, the
// per-field errors, the refusals, and every corpus file; and check, which
// opens tables the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "corpus_files.h"
#include "dbf/cp1252.h"
#include "process_run.h"
#include "subcommands.h"
#include "table_test_support.h"

namespace dbf::test {
namespace {

using DumpRun = ProcessRun;

DumpRun Tool(const std::string& subcommand, const std::vector<std::string>& args) {
  std::vector<std::string> words = {subcommand};
  words.insert(words.end(), args.begin(), args.end());
  return RunCaptured([&] { return quorvel_dbf::RunTool(words); });
}

// Runs dump --strict (the browser's rules, streamed), and again with
// --in-memory (through the table, as the browser reads it): the two must
// print the same.
DumpRun Dump(const std::vector<std::string>& args) {
  std::vector<std::string> strict = {"--strict"};
  strict.insert(strict.end(), args.begin(), args.end());
  const DumpRun streamed = Tool("dump", strict);
  std::vector<std::string> held = {"--in-memory"};
  held.insert(held.end(), args.begin(), args.end());
  const DumpRun table = Tool("dump", held);
  const std::string context = args.empty() ? "no file" : args.back();
  EXPECT_EQ(streamed.status, table.status) << context;
  EXPECT_EQ(streamed.out, table.out) << context;
  EXPECT_EQ(streamed.err, table.err) << context;
  return streamed;
}

// `text` filled with blanks to `length` on the right, or on the left.
std::string Left(const std::string& text, std::size_t length) {
  return text + std::string(length - text.size(), ' ');
}
std::string Right(const std::string& text, std::size_t length) {
  return std::string(length - text.size(), ' ') + text;
}

// Names and texts with what each format must escape (a line feed among
// them, written alike by every format that escapes it), a Windows-1252
// letter and an undefined byte, a deleted record, every field type.
DbfFixture Sample() {
  DbfFixture fixture;
  fixture.fields = {{"TITOLO", 'C', 12, 0},
                    {"PREZZO\xe0", 'N', 6, 2},
                    {"WHEN", 'D', 8, 0},
                    {"OK", 'L', 1, 0},
                    {"NOTE", 'M', 10, 0}};
  fixture.records = {
      " " + Left("Caff\xe8, \"bio\"", 12) + Right("12.50", 6) + "19980619" + "T" + "0000000001",
      "*" + Left("a\tb\\c\x81\n\x01z", 12) + Right("7", 6) + Left("", 8) + "F" + Left("", 10),
  };
  return fixture;
}

class DumpTest : public ::testing::Test {
 protected:
  std::string Write(const DbfFixture& fixture, const std::string& name = "t.dbf") {
    WriteFile(dir_.File(name), BuildDbf(fixture));
    return dir_.File(name);
  }
  TempDir dir_;
};

TEST_F(DumpTest, FormatsPrintWhatTheTableGives) {
  const std::string file = Write(Sample());
  struct Case {
    std::vector<std::string> options;
    std::string out;
  };
  const Case cases[] = {
      {{},
       "TITOLO,PREZZO\xc3\xa0,WHEN,OK,NOTE\r\n"
       "\"Caff\xc3\xa8, \"\"bio\"\"\",12.50,1998-06-19,T,(Memo)\r\n"
       "\"a\tb\\c\xc2\x81\n\x01z\",7,        ,F,(Memo)\r\n"},
      {{"--format", "tsv", "--date-format", "dd/mm/yyyy"},
       "TITOLO\tPREZZO\xc3\xa0\tWHEN\tOK\tNOTE\n"
       "Caff\xc3\xa8, \"bio\"\t12.50\t19/06/1998\tT\t(Memo)\n"
       "a\\tb\\\\c\xc2\x81\\n\x01z\t7\t        \tF\t(Memo)\n"},
      {{"--format=json"},
       "{\"TITOLO\":\"Caff\xc3\xa8, \\\"bio\\\"\",\"PREZZO\xc3\xa0\":\"12.50\","
       "\"WHEN\":\"1998-06-19\",\"OK\":\"T\",\"NOTE\":\"(Memo)\"}\n"
       "{\"TITOLO\":\"a\\tb\\\\c\xc2\x81\\n\\u0001z\",\"PREZZO\xc3\xa0\":\"7\",\"WHEN\":\"        "
       "\","
       "\"OK\":\"F\",\"NOTE\":\"(Memo)\"}\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(file);
    const DumpRun run = Dump(args);
    EXPECT_EQ(run.status, 0) << args.front();
    EXPECT_EQ(run.err, "") << "piped: no progress, no errors";
    EXPECT_EQ(run.out, c.out) << (c.options.empty() ? "csv" : c.options.front());
  }
}

// A field whose name repeats an earlier one (letter case aside, accented
// capitals included) takes the first suffix no other field has; every
// format names its columns alike, so no JSON object holds a key twice.
TEST_F(DumpTest, RepeatedFieldNamesTakeTheFirstFreeSuffix) {
  DbfFixture fixture;
  fixture.fields = {{"A", 'C', 1, 0},       {"a", 'C', 1, 0}, {"A_2", 'C', 1, 0},
                    {"B", 'C', 1, 0},       {"A", 'C', 1, 0}, {"CITT\xc0", 'C', 1, 0},
                    {"citt\xe0", 'C', 1, 0}};
  fixture.records = {" 1234567"};
  const std::string file = Write(fixture);
  const std::string columns[] = {"A", "a_3", "A_2", "B", "A_4", "CITT\xc3\x80", "citt\xc3\xa0_2"};
  const std::pair<std::string, std::string> formats[] = {{"csv", ","}, {"tsv", "\t"}};
  for (const auto& [format, separator] : formats) {
    std::string header;
    for (const std::string& column : columns) header += (header.empty() ? "" : separator) + column;
    const DumpRun run = Dump({"--format", format, file});
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), format == "csv" ? header + "\r" : header);
  }
  std::string object;
  for (std::size_t i = 0; i < std::size(columns); ++i) {
    object += (i ? ",\"" : "{\"") + columns[i] + "\":\"" + std::to_string(i + 1) + "\"";
  }
  EXPECT_EQ(Dump({"--format", "json", file}).out, object + "}\n");
}

// Long texts go through the fast path that looks at sixteen bytes at a time:
// a special character at every position of a block must still be found.
TEST_F(DumpTest, SpecialCharactersAnywhereInALongText) {
  DbfFixture fixture;
  fixture.fields = {{"T", 'C', 40, 0}};
  std::string expected = "T\r\n";
  for (std::size_t at = 0; at < 40; ++at) {
    std::string text(40, 'x');
    text[at] = at % 2 ? ',' : '\xe9';
    fixture.records.push_back(" " + text);
    std::string utf8 = text.substr(0, at) + (at % 2 ? "," : "\xc3\xa9") + text.substr(at + 1);
    expected += at % 2 ? "\"" + utf8 + "\"\r\n" : utf8 + "\r\n";
  }
  const DumpRun run = Dump({Write(fixture)});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
}

// Texts of every length around the encoder's vector sizes, plain and ending
// in a byte JSON rewrites, so that the text's end falls at every place in a
// vector, with blanks after it that must not be copied.
TEST_F(DumpTest, TextsOfEveryLengthEndWhereTheyEnd) {
  DbfFixture fixture;
  fixture.fields = {{"T", 'C', 80, 0}};
  std::string expected;
  for (std::size_t length = 1; length <= 70; ++length) {
    const char last = length % 3 == 0 ? '"' : length % 3 == 1 ? '\xe9' : '\\';
    fixture.records.push_back(" " + Left(std::string(length - 1, 'y') + last, 80));
    const std::string escaped = length % 3 == 0 ? "\\\"" : length % 3 == 1 ? "\xc3\xa9" : "\\\\";
    expected += "{\"T\":\"" + std::string(length - 1, 'y') + escaped + "\"}\n";
    fixture.records.push_back(" " + Left(std::string(length, 'y'), 80));
    expected += "{\"T\":\"" + std::string(length, 'y') + "\"}\n";
  }
  const std::string file = Write(fixture);
  const DumpRun run = Dump({"--format", "json", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(Tool("dump", {"--format", "json", file}).out, expected);  // the wider reading
}

// A field's text the simplest way: its bytes up to the first NUL, without
// the trailing bytes of code 32 or less (and for numbers the leading ones),
// in UTF-8, written as one field of `format`.
std::string SimplyWritten(const std::string& bytes, const std::string& format, bool number) {
  std::string text = bytes.substr(0, bytes.find('\0'));
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  while (number && !text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
    text.erase(0, 1);
  }
  text = cp1252::ToUtf8(text);
  std::string out;
  for (const char c : text) {
    if (format == "csv") {
      out += c == '"' ? "\"\"" : std::string(1, c);
    } else if (format == "tsv") {
      out += c == '\t'   ? "\\t"
             : c == '\n' ? "\\n"
             : c == '\r' ? "\\r"
             : c == '\\' ? "\\\\"
                         : std::string(1, c);
    } else if (c == '"' || c == '\\') {
      out += std::string("\\") + c;
    } else if (static_cast<unsigned char>(c) < ' ') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : escaped;
    } else {
      out += c;
    }
  }
  if (format == "json") return "\"" + out + "\"";
  const bool quoted = format == "csv" && text.find_first_of(",\"\r\n") != std::string::npos;
  return quoted ? "\"" + out + "\"" : out;
}

// Big outputs: where they first differ, not all of them.
void ExpectSameOutput(const std::string& out, const std::string& expected,
                      const std::string& context) {
  if (out == expected) return;
  const auto at = static_cast<std::size_t>(
      std::mismatch(out.begin(), out.end(), expected.begin(), expected.end()).first - out.begin());
  const std::size_t from = at < 60 ? 0 : at - 60;
  ADD_FAILURE() << context << ": differs at byte " << at << "\n  expected ..."
                << expected.substr(from, 120) << "\n  printed  ..." << out.substr(from, 120);
}

// The dump takes a text straight from the record's bytes, trimming it,
// ending it at its first NUL and encoding it in one pass of whole vectors.
// Texts of every length around the vector sizes, with a byte that ends,
// is trimmed, is rewritten or is quoted at every place, must read as the
// simplest reading has them, in every format and every way of reading.
TEST_F(DumpTest, ABytesEffectIsTheSameAtEveryPlaceOfAText) {
  DbfFixture fixture;
  fixture.fields = {{"T", 'C', 80, 0}, {"N", 'N', 12, 0}};
  // Alone, or a NUL after a blank or a control that the text then ends with.
  const std::string odd[] = {std::string(1, '\0'),
                             " ",
                             "\xe9",
                             "\x92",
                             "\"",
                             "\n",
                             "\t",
                             ",",
                             "\\",
                             "\x01",
                             std::string(" \0", 2),
                             std::string("\n\0", 2)};
  const std::string numbers[] = {
      "12", "  -3.5", std::string("  7\0 9", 6), std::string("\0  5", 4), " ", "1 2 ", ""};
  std::vector<std::pair<std::string, std::string>> stored;  // T and N, as stored
  for (std::size_t length = 1; length <= 70; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const std::string& bytes : odd) {
        std::string text(length, 'x');
        text.replace(at, bytes.size(), bytes);
        text.resize(length);
        stored.emplace_back(text, numbers[stored.size() % std::size(numbers)]);
        fixture.records.push_back(" " + Left(text, 80) + Right(stored.back().second, 12));
      }
    }
  }
  const std::string file = Write(fixture);
  for (const bool avx2 : {true, false}) {  // the AVX2 code where the processor has it, and SSE2
    if (!avx2) SetVariable("QUORVEL_DBF_NO_AVX2", "1");
    for (const std::string format : {"csv", "tsv", "json"}) {
      std::string expected = format == "json" ? "" : format == "csv" ? "T,N\r\n" : "T\tN\n";
      for (const auto& [text, number] : stored) {
        const std::string t = SimplyWritten(text, format, false);
        const std::string n = SimplyWritten(number, format, true);
        expected += format == "json"  ? "{\"T\":" + t + ",\"N\":" + n + "}\n"
                    : format == "csv" ? t + "," + n + "\r\n"
                                      : t + "\t" + n + "\n";
      }
      const std::string code = avx2 ? "" : " (SSE2)";
      ExpectSameOutput(Dump({"--format", format, file}).out, expected, format + " --strict" + code);
      ExpectSameOutput(Tool("dump", {"--format", format, file}).out, expected, format + code);
    }
  }
  UnsetVariable("QUORVEL_DBF_NO_AVX2");
}

TEST_F(DumpTest, AFieldThatCannotBeReadIsReportedAndLeftEmpty) {
  DbfFixture fixture;
  fixture.fields = {{"NAME", 'C', 3, 0}, {"WHEN", 'D', 8, 0}};
  fixture.records = {" one19980619", " two19981319", " tre1998    "};
  const DumpRun run = Dump({Write(fixture)});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "NAME,WHEN\r\none,1998-06-19\r\ntwo,\r\ntre,\r\n");
  EXPECT_EQ(run.err,
            "record 2, field WHEN: Invalid argument to date encode\n"
            "record 3, field WHEN: '' is not a valid integer value\n");
}

TEST_F(DumpTest, RefusalsAndUsageErrors) {
  DbfFixture badVersion = Sample();
  badVersion.version = 2;
  DbfFixture badDate = Sample();
  badDate.month = 0;
  DbfFixture zeroLength;
  zeroLength.fields = {{"N", 'N', 0, 0}};
  zeroLength.records = {" "};
  DbfFixture empty = Sample();
  empty.records.clear();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;  // err: its first line, or all of it when it is one line
  };
  const Case cases[] = {
      {{Write(badVersion, "v.dbf")}, 2, "", "Incorrect DBF file\n"},
      {{Write(badDate, "d.dbf")}, 2, "", "Invalid argument to date encode\n"},
      {{Write(zeroLength, "z.dbf")}, 2, "", "Invalid field size\n"},
      {{dir_.File("missing.dbf")}, 2, "", "Cannot open file " + dir_.File("missing.dbf") + "\n"},
      {{Write(empty, "e.dbf")}, 0, "TITOLO,PREZZO\xc3\xa0,WHEN,OK,NOTE\r\n", ""},
      {{"--format", "xml", Write(empty, "e.dbf")}, 2, "", "quorvel-dbf: unknown format 'xml'"},
      {{}, 2, "", "quorvel-dbf: dump needs a FILE"},
  };
  for (const Case& c : cases) {
    const DumpRun run = Dump(c.args);
    const std::string context = c.args.empty() ? "no file" : c.args.back();
    EXPECT_EQ(run.status, c.status) << context;
    EXPECT_EQ(run.out, c.out) << context;
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << context;
  }
  const DumpRun help = Dump({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--date-format"), std::string::npos);
}

// Files whose records the load reads by its own rules: the stream must find
// exactly the same records.
TEST_F(DumpTest, StreamingFindsTheRecordsALoadFinds) {
  DbfFixture noEndByte = Sample();
  noEndByte.endByte = false;
  DbfFixture endByteInside = Sample();
  endByteInside.records.insert(endByteInside.records.begin() + 1,
                               "\x1a" + endByteInside.records[1].substr(1));
  DbfFixture trailer = Sample();  // less than a record after the end byte: no record
  trailer.trailer = std::string(30, 'x');
  DbfFixture moreThanStated = Sample();
  moreThanStated.numRecords = 1;
  DbfFixture longerRecords = Sample();  // the header's record length exceeds the fields
  longerRecords.recordLength = 40;
  for (auto& r : longerRecords.records) r += "12";
  DbfFixture shorterRecords = Sample();
  shorterRecords.recordLength = 10;
  shorterRecords.records = {" " + std::string(9, 'a'), " " + std::string(9, 'b')};
  DbfFixture noRecordLength = Sample();
  noRecordLength.recordLength = 0;
  DbfFixture nulBytes = Sample();
  nulBytes.records[0][3] = '\0';
  nulBytes.records[1][16] = '\0';
  DbfFixture noFields;
  noFields.records = {" ", "*"};
  const DbfFixture cases[] = {noEndByte,      endByteInside, trailer,
                              moreThanStated, longerRecords, shorterRecords,
                              noRecordLength, nulBytes,      noFields};
  int i = 0;
  for (const DbfFixture& fixture : cases) {
    const DumpRun run = Dump({"--format", "json", Write(fixture, std::to_string(i++) + ".dbf")});
    EXPECT_EQ(run.status, 0) << "case " << i << ": " << run.err;
  }
  // A big file crosses the stream's blocks.
  DbfFixture big;
  big.fields = {{"N", 'N', 7, 0}};
  for (int n = 0; n < 700000; ++n) big.records.push_back(" " + Right(std::to_string(n), 7));
  const DumpRun run = Dump({Write(big, "big.dbf")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 700001);
  EXPECT_EQ(run.out.substr(run.out.size() - 8), "699999\r\n");
}

// check reads each file as the tool does, and says why the browser would
// not open it: the header's date and the fields' lengths are checked there
// too, not only what a load checks.
TEST_F(DumpTest, CheckReportsWhatTheBrowsersOpenRefuses) {
  DbfFixture badDate = Sample();
  badDate.month = 13;
  DbfFixture zeroLength;
  zeroLength.fields = {{"C", 'C', 0, 0}};
  const std::string good = Write(Sample()), date = Write(badDate, "d.dbf"),
                    zero = Write(zeroLength, "z.dbf");
  const DumpRun run = Tool("check", {good, date, zero});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, good + ": OK (2 records)\n" + date + ": OK (2 records)\n" + date +
                         ": the browser would not open it: Invalid argument to date encode\n" +
                         zero + ": OK (0 records)\n" + zero +
                         ": the browser would not open it: Invalid field size\n");
}

// Under the sanitizers this also shows that no corpus file makes the tool
// misbehave: each dumps, or is refused with a message and status 2.
TEST(DumpCorpus, EveryFileDumpsOrIsRefused) {
  const std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << QUORVEL_CORPUS_DIR;
  int dumped = 0;
  for (const std::string& file : files) {
    const DumpRun run = Dump({"--format", "json", file});
    ASSERT_NE(run.status, -1) << file << " killed the tool";
    // A real file that names two fields Point_ID.
    if (file.find("infused+dbf/spec/fixtures/dbase_03.dbf") != std::string::npos) {
      const std::string firstLine = run.out.substr(0, run.out.find('\n'));
      EXPECT_NE(firstLine.find("\"Point_ID\":\"0507121\","), std::string::npos) << firstLine;
      EXPECT_NE(firstLine.find(",\"Point_ID_2\":"), std::string::npos) << firstLine;
    }
    EXPECT_TRUE(run.status == 0 || run.status == 2) << file << ": status " << run.status;
    if (run.status == 2 && run.out.empty()) {
      EXPECT_FALSE(run.err.empty()) << file << ": refused without a message";
    } else if (!run.out.empty()) {
      ++dumped;
      EXPECT_EQ(run.out.back(), '\n') << file;
      EXPECT_TRUE(run.status == 0 || run.err.find("record ") == 0) << file << ": " << run.err;
    }
  }
  EXPECT_GT(dumped, 0);
}

}  // namespace
}  // namespace dbf::test
