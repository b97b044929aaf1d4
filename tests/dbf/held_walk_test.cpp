// The walk over the held records against the walk through the cursor, on
// random tables: every field type, NUL bytes, dates that give no date, memo
// fields, edited records (held apart from the loaded ones) and needles taken
// from the records themselves. Results, lines, errors and the cursor left
// behind must all be the same.
#include <gtest/gtest.h>

#include <random>

#include "search_support.h"

namespace dbf::test {
namespace {

struct Outcome {
  std::int32_t found = 0;
  std::vector<Line> lines;
  std::string error;
  Cursor cursor{};
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  os << "found " << o.found << " error '" << o.error << "' cursor " << o.cursor << " lines";
  for (const Line& l : o.lines) os << " " << l;
  return os;
}

Outcome RunSearch(ProbeTable& t, Walk walk, const std::string& text, std::int32_t start) {
  Outcome o;
  try {
    o.found = Search(t, walk, text, start);
  } catch (const std::exception& e) {
    o.error = e.what();
  }
  o.cursor = CursorOf(t);
  return o;
}

Outcome RunList(ProbeTable& t, Walk walk, const std::string& text, const std::string& field) {
  Outcome o;
  try {
    List(t, walk, text, field, &o.lines);
  } catch (const std::exception& e) {
    o.error = e.what();
  }
  o.cursor = CursorOf(t);
  return o;
}

class RandomTables {
 public:
  explicit RandomTables(unsigned seed) : random_(seed) {}

  DbfFixture Table() {
    DbfFixture fixture;
    const int fields = 1 + Below(6);
    for (int i = 0; i < fields; ++i) {
      const std::string name = "F" + std::to_string(i);
      switch (Below(6)) {
        case 0:
          fixture.fields.push_back({name, 'N', static_cast<std::uint8_t>(1 + Below(10)), 0});
          break;
        case 1:
          fixture.fields.push_back({name, 'D', 8, 0});
          break;
        case 2:
          fixture.fields.push_back({name, 'L', 1, 0});
          break;
        case 3:
          fixture.fields.push_back({name, 'M', 10, 0});
          break;
        default:
          fixture.fields.push_back({name, 'C', static_cast<std::uint8_t>(1 + Below(90)), 0});
      }
    }
    const int records = Below(40);
    for (int r = 0; r < records; ++r) {
      std::string record = Below(8) == 0 ? "*" : " ";
      for (const FieldDef& f : fixture.fields) record += Value(f);
      fixture.records.push_back(record);
    }
    return fixture;
  }

  // A needle most often taken from the bytes or texts of the table.
  std::string Needle(ProbeTable& t) {
    static const char* const fixed[] = {"(memo)", "/19", "06/", "-0",   "jun", "a",
                                        "Zz",     "",    " ",   "\xC8", "?"};
    if (Below(4) == 0 || t.RecordCount() == 0) return fixed[Below(std::size(fixed))];
    t.First();
    t.MoveBy(Below(t.RecordCount()));
    std::string text;
    try {
      text = t.Fields(Below(t.FieldCount()))->AsString();
    } catch (const EConvertError&) {  // a date that gives no date
    }
    if (text.empty()) return "x";
    const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
    std::string needle = text.substr(at, 1 + static_cast<std::size_t>(Below(6)));
    if (Below(2) == 0) {
      for (char& c : needle) c = static_cast<char>(c ^ ((c >= 'a' && c <= 'z') ? 0x20 : 0));
    }
    return needle;
  }

  // Edits a few records, whose texts are then held on their own.
  void Edit(ProbeTable& t) {
    for (int i = 0; i < t.RecordCount() && i < 3; ++i) {
      if (Below(2) != 0) continue;
      t.First();
      t.MoveBy(Below(t.RecordCount()));
      for (int f = 0; f < t.FieldCount(); ++f) {
        if (t.FieldList()->at(static_cast<std::size_t>(f)).FieldType == TFieldType::ftString) {
          t.Edit();
          t.Fields(f)->SetAsString(Word());
          t.Post();
        }
      }
    }
  }

  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }

 private:
  std::string Word() {
    static const char* const words[] = {"Zeldoria", "zelo", "ZETA", "\xC8pico", "abc", "a b"};
    return words[Below(std::size(words))];
  }

  std::string Value(const FieldDef& f) {
    std::string v;
    switch (f.letter) {
      case 'D': {
        static const char* const dates[] = {"19980619", "20011231", "        ", "19981319",
                                            "1998",     "abcdefgh", "20000229", "19990229"};
        v = dates[Below(std::size(dates))];
        v.resize(8, ' ');
        if (Below(20) == 0) v[static_cast<std::size_t>(Below(8))] = '\0';
        return v;
      }
      case 'L':
        return std::string(1, "TF? "[Below(4)]);
      case 'M':
        return Below(2) ? "0000000001" : "          ";
      default:
        break;
    }
    static const std::string alphabet = "aAbBzZeEl oOrRiI.,0123456789/()\xC8\xE8-";
    const int length = Below(f.length + 1);
    for (int i = 0; i < length; ++i)
      v += alphabet[static_cast<std::size_t>(Below(static_cast<int>(alphabet.size())))];
    if (Below(12) == 0) v += Word();
    if (Below(30) == 0) v += '\0';
    v.resize(f.length, ' ');
    if (f.letter == 'N') std::rotate(v.begin(), v.begin() + Below(f.length), v.end());
    return v;
  }

  std::mt19937 random_;
};

TEST(HeldRecordWalk, GivesWhatTheCursorWalkGivesOnRandomTables) {
  RandomTables make(2024);
  int compared = 0;
  for (int table = 0; table < 150; ++table) {
    TempDir dir;
    const DbfFixture fixture = make.Table();
    std::unique_ptr<ProbeTable> t;
    try {
      t = OpenTable(dir, fixture);
    } catch (const EAbort&) {
      FAIL() << "table " << table << " refused: " << LoadMessage(BuildDbf(fixture));
    }
    if (table % 3 == 0) make.Edit(*t);
    // Numeric formats, and one with month names, whose texts hold letters.
    static const char* const formats[] = {"dd/mm/yyyy", "yyyy-mm-dd", "d.m.yy", "dd mmm yyyy"};
    t->SetDateFormat(TDateFormat(formats[table % std::size(formats)], table % 2 ? '/' : '-'));
    for (int round = 0; round < 12; ++round) {
      const std::string needle = make.Needle(*t);
      const std::int32_t start = make.Below(t->RecordCount() + 2);
      const std::string listed = t->Fields(make.Below(t->FieldCount()))->FieldName();
      const Outcome byCursor = RunSearch(*t, Walk::kCursor, needle, start);
      ASSERT_EQ(RunSearch(*t, Walk::kHeldRecords, needle, start), byCursor)
          << "table " << table << " needle '" << needle << "' start " << start;
      const Outcome listedByCursor = RunList(*t, Walk::kCursor, needle, listed);
      ASSERT_EQ(RunList(*t, Walk::kHeldRecords, needle, listed), listedByCursor)
          << "table " << table << " needle '" << needle << "' listing " << listed;
      compared += byCursor.found > 0 || !byCursor.error.empty() || !listedByCursor.lines.empty();
    }
    // A listed line's text made again later from the held record is the
    // text AsString gives there (empty where it raises), record by record.
    for (std::int32_t record = 1; record <= t->RecordCount(); ++record) {
      t->First();
      t->MoveBy(record - 1);
      for (int f = 0; f < t->FieldCount(); ++f) {
        std::string text;
        try {
          text = t->Fields(f)->AsString();
        } catch (const EConvertError&) {
        }
        ASSERT_EQ(HeldFieldText(*t, record, t->Fields(f)->FieldName()), text)
            << "table " << table << " record " << record << " field " << f;
      }
    }
  }
  // The tables must exercise matches and errors, not only misses.
  EXPECT_GT(compared, 500);
}

}  // namespace
}  // namespace dbf::test
