// Helpers of the search tests: records laid out from field texts, the two
// ways of walking a table, and where a walk leaves the cursor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/search_table.h"
#include "table_test_support.h"

namespace dbf::test {

// A record: the live deletion flag, then each value padded to its field's
// length (numbers to the right, everything else to the left).
inline std::string Row(const DbfSpec& spec, const std::vector<std::string>& values) {
  std::string record = " ";
  for (std::size_t i = 0; i < spec.fields.size(); ++i) {
    const FieldSpec& field = spec.fields[i];
    std::string value = i < values.size() ? values[i] : "";
    value.resize(std::min<std::size_t>(value.size(), field.length));
    const std::string pad(field.length - value.size(), ' ');
    record += field.letter == 'N' ? pad + value : value + pad;
  }
  return record;
}

// The two walks: through the cursor (the ...ByCursor forms), and over the
// held records (what SearchTable and ListMatches pick for a table that holds
// its records while the bound controls are suspended).
enum class Walk { kCursor, kHeldRecords };
inline const char* NameOf(Walk walk) {
  return walk == Walk::kCursor ? "cursor" : "held records";
}
constexpr Walk kWalks[] = {Walk::kCursor, Walk::kHeldRecords};

inline std::int32_t Search(ProbeTable& table, Walk walk, std::string_view text,
                           std::int32_t start) {
  TControlsDisabled quiet(table);
  return walk == Walk::kCursor ? SearchTableByCursor(table, text, start)
                               : SearchTable(table, text, start);
}

struct Line {
  std::int32_t recordNumber;
  std::string text;
  bool operator==(const Line&) const = default;
};

inline std::vector<Line> List(ProbeTable& table, Walk walk, std::string_view text,
                              std::string_view listField, std::vector<Line>* sofar = nullptr) {
  std::vector<Line> lines;
  std::vector<Line>& out = sofar ? *sofar : lines;
  const MatchSink sink = [&out](std::int32_t n, std::string_view t) {
    out.push_back({n, std::string(t)});
  };
  TControlsDisabled quiet(table);
  if (walk == Walk::kCursor) {
    ListMatchesByCursor(table, text, listField, sink);
  } else {
    ListMatches(table, text, listField, sink);
  }
  return out;
}

struct Cursor {
  std::int32_t recordNumber;
  bool bof, eof;
  bool operator==(const Cursor&) const = default;
};
inline Cursor CursorOf(ProbeTable& table) {
  return {table.RecordNumber(), table.Bof(), table.Eof()};
}

inline std::ostream& operator<<(std::ostream& os, const Cursor& c) {
  return os << "{record " << c.recordNumber << (c.bof ? " bof" : "") << (c.eof ? " eof" : "")
            << "}";
}
inline std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "{" << l.recordNumber << " '" << l.text << "'}";
}

}  // namespace dbf::test
