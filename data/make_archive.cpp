// make_archive: turns the reviewable text of one sample archive (UTF-8,
// tab-separated) into a dBASE III table whose texts are Windows-1252.
//
//   make_archive SOURCE.tsv OUTPUT.dbf
//
// The source text:
//   - a line that starts with "#" is a comment; empty lines are skipped;
//   - the first other line names the columns: "DEL" for the deletion flag,
//     then one "NAME:TYPE:LENGTH" or "NAME:N:LENGTH:DECIMALS" per field, in
//     the order of the file; the types are C (text), N (number), D (date,
//     length 8) and L (logical, length 1);
//   - every further line is one record: its flag ("*" deleted, empty live),
//     then one cell per field. An empty cell is an empty field.
//
// Nothing is cut or guessed: a text the code page cannot hold, a text
// longer than its field, a malformed number or date, or a wrong number of
// cells stops the run with "FILE:LINE: what is wrong" and leaves no output.
// The output is written under a temporary name and renamed when complete,
// and the header date is fixed, so the same text always gives the same
// bytes.

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/cp1252.h"
#include "dbf/dbf_codec.h"
#include "dbf/dbf_format.h"

namespace {

// The file layout is the engine's own (dbf/dbf_codec.h).
constexpr std::size_t kMaxNameLength = dbf::kDescriptorNameBytes;
constexpr char kEndOfFile = static_cast<char>(dbf::kEndOfFile);
constexpr char kDeletedFlag = static_cast<char>(dbf::kDeletedFlag);
constexpr char kLiveFlag = static_cast<char>(dbf::kLiveFlag);
constexpr std::size_t kMaxFields = dbf::kMaxFields;
constexpr std::size_t kMaxRecordLength = dbf::kMaxRecordLength;

// The last-update date stored in every sample archive. Fixed, so that a
// build never depends on the day it runs. The year byte is year - 1900,
// which dBASE tools and the browser (51..255 mean 1900 + value) both read
// as 2003.
constexpr int kArchiveYear = 2003;
constexpr int kArchiveMonth = 7;
constexpr int kArchiveDay = 15;

constexpr std::string_view kFlagColumn = "DEL";

// A failure in the source text or in writing the output; the message is
// complete ("FILE:LINE: ...").
struct ArchiveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct FieldSpec {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

std::vector<dbf::FieldDescriptor> Descriptors(const std::vector<FieldSpec>& fields) {
  std::vector<dbf::FieldDescriptor> descriptors;
  for (const FieldSpec& f : fields) {
    descriptors.push_back({f.name, static_cast<std::uint8_t>(f.type),
                           static_cast<std::uint8_t>(f.length),
                           static_cast<std::uint8_t>(f.decimals)});
  }
  return descriptors;
}

// Where a message points: the source file and a 1-based line number.
struct SourcePlace {
  std::string file;
  int line = 0;

  [[noreturn]] void Fail(const std::string& what) const {
    throw ArchiveError(file + ":" + std::to_string(line) + ": " + what);
  }
};

// The pieces of `text` between separators; n separators give n + 1 pieces.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    pieces.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<int> ParseSmallInt(std::string_view s) {
  if (!IsDigits(s) || s.size() > 3) return std::nullopt;
  return std::stoi(std::string(s));
}

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name[0] < 'A' || name[0] > 'Z') return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The length and decimal rules of each type the generator writes.
void CheckFieldRules(const FieldSpec& f, const SourcePlace& at) {
  const auto fail = [&](const char* rule) { at.Fail("field " + f.name + ": " + rule); };
  switch (f.type) {
    case 'C':
      if (f.length < 1 || f.length > 254) fail("a C field is 1 to 254 long");
      if (f.decimals != 0) fail("a C field has no decimals");
      break;
    case 'N':
      if (f.length < 1 || f.length > 30) fail("an N field is 1 to 30 long");
      if (f.decimals > 15 || f.decimals >= f.length) fail("too many decimals for its length");
      break;
    case 'D':
      if (f.length != 8 || f.decimals != 0) fail("a D field is 8 long, no decimals");
      break;
    case 'L':
      if (f.length != 1 || f.decimals != 0) fail("an L field is 1 long, no decimals");
      break;
    default:
      fail("unknown type (C, N, D or L)");
  }
}

std::vector<FieldSpec> ParseColumns(std::string_view line, const SourcePlace& at) {
  const std::vector<std::string> cells = Split(line, '\t');
  if (cells[0] != kFlagColumn) at.Fail("the first column must be " + std::string(kFlagColumn));
  if (cells.size() < 2) at.Fail("no fields");
  if (cells.size() - 1 > kMaxFields) at.Fail("more than 128 fields");

  std::vector<FieldSpec> fields;
  std::set<std::string> seen;
  for (std::size_t i = 1; i < cells.size(); ++i) {
    const std::vector<std::string> parts = Split(cells[i], ':');
    if (parts.size() != 3 && parts.size() != 4) {
      at.Fail("column \"" + cells[i] + "\" is not NAME:TYPE:LENGTH[:DECIMALS]");
    }
    FieldSpec f;
    f.name = parts[0];
    if (!IsValidName(f.name)) {
      at.Fail("field name \"" + f.name + "\": 1 to 10 of A-Z, 0-9, _, starting with a letter");
    }
    if (!seen.insert(f.name).second) at.Fail("field " + f.name + " named twice");
    if (parts[1].size() != 1) at.Fail("field " + f.name + ": the type is one letter");
    f.type = parts[1][0];
    const auto length = ParseSmallInt(parts[2]);
    const auto decimals = parts.size() == 4 ? ParseSmallInt(parts[3]) : std::optional<int>(0);
    if (!length || !decimals) at.Fail("field " + f.name + ": length and decimals are numbers");
    f.length = *length;
    f.decimals = *decimals;
    CheckFieldRules(f, at);
    fields.push_back(std::move(f));
  }
  if (dbf::RecordSizeOf(Descriptors(fields)) > kMaxRecordLength)
    at.Fail("a record is longer than 4000 bytes");
  return fields;
}

// The character at `i` of a UTF-8 text, as its bytes (a lead byte and its
// continuation bytes), for naming it in a message.
std::string_view CharacterAt(std::string_view utf8, std::size_t i) {
  std::size_t end = i + 1;
  while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
  return utf8.substr(i, end - i);
}

// The Windows-1252 bytes of a cell; names the first character the code
// page cannot hold.
std::string ToWindows1252(std::string_view cell, const std::string& field, const SourcePlace& at) {
  if (auto bytes = dbf::cp1252::FromUtf8(cell)) return *std::move(bytes);
  for (std::size_t i = 0; i < cell.size();) {
    const std::string_view ch = CharacterAt(cell, i);
    if (!dbf::cp1252::FromUtf8(ch)) {
      at.Fail("field " + field + ": \"" + std::string(ch) +
              "\" is not valid UTF-8 or has no Windows-1252 form");
    }
    i += ch.size();
  }
  at.Fail("field " + field + ": not valid UTF-8");
}

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

// A number as the field holds it: digits, an optional leading "-", and
// exactly `decimals` digits after a point when the field has decimals.
bool IsFieldNumber(std::string_view s, int decimals) {
  if (!s.empty() && s[0] == '-') s.remove_prefix(1);
  if (decimals == 0) return IsDigits(s);
  const std::size_t point = s.find('.');
  return point != std::string_view::npos && IsDigits(s.substr(0, point)) &&
         IsDigits(s.substr(point + 1)) &&
         s.size() - point - 1 == static_cast<std::size_t>(decimals);
}

// The field's bytes for one cell, exactly `f.length` of them.
std::string EncodeCell(const std::string& cell, const FieldSpec& f, const SourcePlace& at) {
  const auto fail = [&](const std::string& what) { at.Fail("field " + f.name + ": " + what); };
  const auto length = static_cast<std::size_t>(f.length);
  std::string value;
  switch (f.type) {
    case 'C': {
      value = ToWindows1252(cell, f.name, at);
      for (const char c : value) {
        if (static_cast<unsigned char>(c) < 0x20) fail("control character in the text");
      }
      // Readers trim trailing blanks, so they would not come back; a leading
      // one is a slip in the text.
      if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) {
        fail("the text begins or ends with a blank");
      }
      if (value.size() > length) {
        fail("text of " + std::to_string(value.size()) + " bytes is longer than the field (" +
             std::to_string(length) + ")");
      }
      return value + std::string(length - value.size(), ' ');
    }
    case 'N':
      if (cell.empty()) return std::string(length, ' ');
      if (!IsFieldNumber(cell, f.decimals)) fail("\"" + cell + "\" is not a number for this field");
      if (cell.size() > length) fail("\"" + cell + "\" is longer than the field");
      return std::string(length - cell.size(), ' ') + cell;  // right-aligned
    case 'D':
      if (cell.empty()) return std::string(length, ' ');
      if (cell.size() != 8 || !IsDigits(cell) ||
          !IsValidDate(std::stoi(cell.substr(0, 4)), std::stoi(cell.substr(4, 2)),
                       std::stoi(cell.substr(6, 2)))) {
        fail("\"" + cell + "\" is not a date YYYYMMDD");
      }
      return cell;
    case 'L':
      if (cell.empty()) return " ";
      if (cell != "T" && cell != "F") fail("\"" + cell + "\" is not T or F");
      return cell;
  }
  at.Fail("field " + f.name + ": unknown type");
}

std::string HeaderBytes(const std::vector<FieldSpec>& fields, std::size_t records) {
  const std::vector<dbf::FieldDescriptor> descriptors = Descriptors(fields);
  dbf::DbfHeader header = dbf::HeaderForFields(descriptors, static_cast<std::int32_t>(records));
  header.Year = static_cast<std::uint8_t>(kArchiveYear - 1900);
  header.Month = kArchiveMonth;
  header.Day = kArchiveDay;
  return dbf::EncodeHeaderArea(header, descriptors);
}

// The whole table image made from the source text.
std::string ArchiveBytes(const std::string& source_path) {
  std::ifstream in(source_path, std::ios::binary);
  if (!in) throw ArchiveError(source_path + ": cannot be read");

  SourcePlace at{source_path, 0};
  std::vector<FieldSpec> fields;
  std::string records;
  std::size_t record_count = 0;
  for (std::string line; std::getline(in, line);) {
    ++at.line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (fields.empty()) {
      fields = ParseColumns(line, at);
      continue;
    }
    const std::vector<std::string> cells = Split(line, '\t');
    if (cells.size() != fields.size() + 1) {
      at.Fail(std::to_string(cells.size()) + " cells, the columns are " +
              std::to_string(fields.size() + 1));
    }
    if (cells[0] != "" && cells[0] != std::string(1, kDeletedFlag)) {
      at.Fail("the flag is \"*\" (deleted) or empty (live), not \"" + cells[0] + "\"");
    }
    records += cells[0].empty() ? kLiveFlag : kDeletedFlag;
    for (std::size_t i = 0; i < fields.size(); ++i)
      records += EncodeCell(cells[i + 1], fields[i], at);
    ++record_count;
  }
  if (in.bad()) throw ArchiveError(source_path + ": read failed");
  if (fields.empty()) throw ArchiveError(source_path + ": no column line");

  return HeaderBytes(fields, record_count) + records + kEndOfFile;
}

// Writes the image under a temporary name beside the output and renames
// it into place, so the output is either the old file or the whole new one.
void WriteWhole(const std::string& output_path, const std::string& bytes) {
  const std::string temp_path = output_path + ".tmp";
  {
    std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temp_path.c_str());
      throw ArchiveError(output_path + ": cannot be written");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp_path, output_path, ec);
  if (ec) {
    std::remove(temp_path.c_str());
    throw ArchiveError(output_path + ": cannot be put in place: " + ec.message());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_archive SOURCE.tsv OUTPUT.dbf\n";
    return 2;
  }
  try {
    WriteWhole(argv[2], ArchiveBytes(argv[1]));
  } catch (const std::exception& e) {
    std::cerr << "make_archive: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
