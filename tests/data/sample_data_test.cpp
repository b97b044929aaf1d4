// The sample archives shipped beside the browser: their bytes are read
// here directly, not through the table, so a fault in the generator cannot
// hide behind the same fault in the reader. Also runs the generator on small faulty
// texts to see that it refuses them and leaves no output behind.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dbf/cp1252.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned Byte(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at));
}

unsigned Le16(const std::string& bytes, std::size_t at) {
  return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  return Le16(bytes, at) | static_cast<std::uint32_t>(Le16(bytes, at + 2)) << 16;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::stringstream in(text);
  for (std::string piece; std::getline(in, piece, separator);) pieces.push_back(piece);
  if (!text.empty() && text.back() == separator) pieces.emplace_back();
  return pieces;
}

struct Field {
  std::string name;
  char type;
  std::size_t offset;  // in the record, after the deletion flag
  std::size_t length;
};

// One archive as its bytes describe it.
struct Table {
  std::string bytes;
  std::vector<Field> fields;
  std::vector<std::string> records;  // each with its deletion flag first

  const Field* Find(const std::string& name) const {
    for (const Field& f : fields) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
};

// Reads header, descriptors and records, checking that the header's
// lengths and count agree with the descriptors and with the file's size.
void ParseTable(const fs::path& path, Table& t) {
  t.bytes = ReadBytes(path);
  ASSERT_GE(t.bytes.size(), 33u) << path;
  std::size_t at = 32;
  std::size_t record_length = 1;
  while (at < t.bytes.size() && t.bytes[at] != 0x0D) {
    ASSERT_LE(at + 32, t.bytes.size());
    const std::string name = t.bytes.substr(at, 11);
    const std::size_t length = Byte(t.bytes, at + 16);
    t.fields.push_back({name.substr(0, name.find('\0')), t.bytes[at + 11], record_length, length});
    record_length += length;
    at += 32;
  }
  ASSERT_LT(at, t.bytes.size()) << "no header terminator";
  const std::size_t header_length = at + 1;
  EXPECT_EQ(Le16(t.bytes, 8), header_length) << "header length against descriptors";
  EXPECT_EQ(Le16(t.bytes, 10), record_length) << "record length against descriptors";

  const std::size_t count = Le32(t.bytes, 4);
  ASSERT_EQ(t.bytes.size(), header_length + count * record_length + 1)
      << "record count against the records present";
  EXPECT_EQ(Byte(t.bytes, t.bytes.size() - 1), 0x1Au) << "end-of-file byte";
  for (std::size_t i = 0; i < count; ++i) {
    t.records.push_back(t.bytes.substr(header_length + i * record_length, record_length));
  }
}

struct Archive {
  const char* name;
  std::vector<std::string> shown_fields;  // what its window displays
};

const Archive kArchives[] = {
    {"reviews",
     {"TITLE", "RATING", "CATEGORY", "ISSUE_PAGE", "CONAME", "HIGHS", "LOWS", "BOTTOMLINE",
      "EDITOR_S_C"}},
    {"cd_demos", {"TITLE", "CATEGORY", "INSTALL", "CONAME", "TECHNUMBER", "ISSUE", "OS"}},
    {"patches", {"TITLE", "CONAME", "FILENAME", "ISSUE", "URL", "NOTES"}},
    {"company",
     {"CONAME", "ADDRESS", "CITY", "STATE", "ZIP", "TECHNUMBER", "ORDERNUMBE", "MAINCONUMB", "URL",
      "EMAIL", "NOTES"}},
};

void PrintTo(const Archive& archive, std::ostream* out) {
  *out << archive.name;
}

class SampleArchive : public ::testing::TestWithParam<Archive> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        ParseTable(fs::path(QUORVEL_SAMPLE_DIR) / (std::string(GetParam().name) + ".dbf"), table_));
  }
  Table table_;
};

TEST_P(SampleArchive, HeaderIsDbase3WithAValidDateAndEnoughRecords) {
  EXPECT_EQ(Byte(table_.bytes, 0), 0x03u);
  const int year = 1900 + static_cast<int>(Byte(table_.bytes, 1));
  const unsigned month = Byte(table_.bytes, 2);
  const unsigned day = Byte(table_.bytes, 3);
  const int days_in_month[] = {31, (year % 4 == 0) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30,
                               31};
  ASSERT_TRUE(month >= 1 && month <= 12) << month;
  EXPECT_TRUE(day >= 1 && static_cast<int>(day) <= days_in_month[month - 1]) << day;
  EXPECT_GE(table_.records.size(), 60u);
  EXPECT_LE(table_.records.size(), 150u);
}

TEST_P(SampleArchive, HoldsEveryFieldItsWindowShows) {
  for (const std::string& name : GetParam().shown_fields) {
    const Field* f = table_.Find(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->type, name == "RATING" ? 'N' : 'C') << name;
  }
}

// Deleted records, the euro sign, accented letters and empty fields are
// what the browser must show right; each archive carries some of each.
TEST_P(SampleArchive, CarriesTheCasesTheBrowserMustShow) {
  const std::string accented = "\xE0\xE8\xE9\xEC\xF2\xF9\xC8\xC9";  // à è é ì ò ù È É
  bool deleted = false, euro = false, accent = false, empty_field = false;
  for (const std::string& record : table_.records) {
    ASSERT_TRUE(record[0] == ' ' || record[0] == '*') << "flag " << int(record[0]);
    deleted |= record[0] == '*';
    euro |= record.find('\x80') != std::string::npos;
    accent |= record.find_first_of(accented) != std::string::npos;
    for (const std::string& name : GetParam().shown_fields) {
      const Field& f = *table_.Find(name);
      empty_field |= record.substr(f.offset, f.length) == std::string(f.length, ' ');
    }
  }
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(euro);
  EXPECT_TRUE(accent);
  EXPECT_TRUE(empty_field);
}

// Every cell of the reviewable text comes back, decoded from Windows-1252,
// as the browser trims it: texts and logicals lose trailing blanks, numbers
// and dates blanks on both sides.
TEST_P(SampleArchive, GivesBackItsSourceText) {
  std::ifstream in(fs::path(QUORVEL_SAMPLE_SOURCE_DIR) / (std::string(GetParam().name) + ".tsv"));
  ASSERT_TRUE(in);
  std::vector<std::string> columns;
  std::size_t record = 0;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cells = Split(line, '\t');
    if (columns.empty()) {
      columns = cells;
      continue;
    }
    ASSERT_LT(record, table_.records.size()) << "more source lines than records";
    const std::string& bytes = table_.records[record++];
    ASSERT_EQ(cells.size(), columns.size()) << "line " << line_number;
    EXPECT_EQ(std::string(1, bytes[0]), cells[0].empty() ? " " : cells[0])
        << "line " << line_number;
    for (std::size_t i = 1; i < cells.size(); ++i) {
      const Field* f = table_.Find(Split(columns[i], ':')[0]);
      ASSERT_NE(f, nullptr) << columns[i];
      std::string value = bytes.substr(f->offset, f->length);
      value.erase(value.find_last_not_of(' ') + 1);
      if (f->type == 'N' || f->type == 'D') value.erase(0, value.find_first_not_of(' '));
      EXPECT_EQ(dbf::cp1252::ToUtf8(value), cells[i]) << "line " << line_number << ", " << f->name;
    }
  }
  EXPECT_EQ(record, table_.records.size()) << "records without a source line";
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleArchive, ::testing::ValuesIn(kArchives),
                         [](const auto& info) { return std::string(info.param.name); });

// The generator on a faulty text: it fails, names the file and line, and
// leaves the output it would have replaced as it was.
class MakeArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "make_archive_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the generator; gives its exit status and what it printed.
  int Run(const fs::path& source, const fs::path& output, std::string& message) const {
    const fs::path err = dir_ / "stderr.txt";
    const std::string command = std::string("\"") + QUORVEL_MAKE_ARCHIVE + "\" \"" +
                                source.string() + "\" \"" + output.string() + "\" 2>\"" +
                                err.string() + "\"";
    const int status = std::system(command.c_str());
    message = ReadBytes(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

TEST_F(MakeArchive, RefusesTextItCannotStoreAndKeepsTheOldOutput) {
  const std::string columns = "DEL\tTITLE:C:12\tRATING:N:3:0\tISSUED:D:8\n";
  struct Case {
    const char* what;
    std::string record;  // the third line of the source
    std::string expected;
  };
  const Case cases[] = {
      {"character outside the code page", "\tFreccia \xE2\x86\x92\t80\t\n", "\xE2\x86\x92"},
      {"malformed UTF-8", "\tRotto \xC3\t80\t\n", "not valid UTF-8"},
      {"text longer than its field", "\tTredici byte!\t80\t\n", "longer than the field (12)"},
      {"trailing blank the reader would lose", "\tSpazio \t80\t\n", "ends with a blank"},
      {"a cell missing", "\tCorto\t80\n", "3 cells"},
      {"number with a comma", "\tVirgola\t8,5\t\n", "not a number"},
      {"number too long", "\tLungo\t1000\t\n", "longer than the field"},
      {"impossible date", "\tData\t80\t20030230\n", "not a date"},
      {"unknown flag", "x\tFlag\t80\t\n", "the flag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path source = dir_ / "faulty.tsv";
    const fs::path output = dir_ / "faulty.dbf";
    std::ofstream(source, std::ios::binary) << "# faulty\n" << columns << c.record;
    std::ofstream(output, std::ios::binary) << "old";

    std::string message;
    EXPECT_EQ(Run(source, output, message), 1);
    EXPECT_NE(message.find(source.string() + ":3: "), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(output), "old");
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
  }
}

// A field's length counts Windows-1252 bytes: "Ab€è" is 7 bytes of UTF-8
// and fills a 4-byte field exactly.
TEST_F(MakeArchive, WritesAWholeTableOrReportsWhyNot) {
  const fs::path source = dir_ / "small.tsv";
  std::ofstream(source, std::ios::binary) << "DEL\tNAME:C:4\n\tAb\xE2\x82\xAC\xC3\xA8\n*\t\n";

  std::string message;
  EXPECT_EQ(Run(source, dir_ / "missing" / "small.dbf", message), 1);
  EXPECT_NE(message.find("cannot be written"), std::string::npos) << message;

  const fs::path output = dir_ / "small.dbf";
  ASSERT_EQ(Run(source, output, message), 0) << message;
  Table t;
  ASSERT_NO_FATAL_FAILURE(ParseTable(output, t));
  ASSERT_EQ(t.records.size(), 2u);
  EXPECT_EQ(t.records[0], " Ab\x80\xE8");
  EXPECT_EQ(t.records[1], "*    ");
}

}  // namespace
