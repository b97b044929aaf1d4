/*
 * Turns the record and field options of a parsed command line into a RecordSelection, then
 * resolves the chosen field names to indices. The two steps are separate because names can only be
 * matched once a table's fields are known. Parsing and resolving both return a problem text on
 * failure and nothing on success, and both may leave their output partly filled when they fail.
 */
#include "record_selection.h"

#include "dbf/cp1252.h"
#include "dbf/dataset.h"

namespace quorvel_dbf {
namespace {

std::optional<DeletedRecords> ParseDeleted(const std::string& name) {
  if (name == "all") return DeletedRecords::kAll;
  if (name == "skip") return DeletedRecords::kSkip;
  if (name == "only") return DeletedRecords::kOnly;
  if (name == "mark") return DeletedRecords::kMark;
  return std::nullopt;
}

// A whole number from 1 to 2^63 - 1, or nothing.
std::optional<std::int64_t> ParseCount(const std::string& text) {
  std::size_t used = 0;
  long long n = 0;
  try {
    n = std::stoll(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // stoll throws on empty or overflowing text, so front() has a character here; the length check
  // refuses trailing characters, as in "12x".
  if (used != text.size() || n < 1 || text.front() == '+') return std::nullopt;
  return n;
}

}  // namespace

std::vector<OptionDef> SelectionOptionDefs(bool withDeleted) {
  std::vector<OptionDef> defs = {{"--first", true}, {"--limit", true}, {"--fields", true}};
  if (withDeleted) defs.push_back({"--deleted", true});
  return defs;
}

std::optional<std::string> ParseSelection(const CommandLine& line, RecordSelection& selection) {
  for (const auto& [name, value] : line.values) {
    if (name == "--deleted") {
      const auto parsed = ParseDeleted(value);
      if (!parsed) return "unknown --deleted '" + value + "' (all, skip, only or mark)";
      selection.deleted = *parsed;
    } else if (name == "--first" || name == "--limit") {
      const auto n = ParseCount(value);
      if (!n) return name + " needs a whole number from 1 on, not '" + value + "'";
      (name == "--first" ? selection.first : selection.limit.emplace()) = *n;
    } else if (name == "--fields") {
      // A repeated --fields replaces the earlier list instead of adding to it.
      selection.fields.clear();
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = value.find(',', start);
        // For "A,B" this takes "A", then restarts at 2; with no comma left, substr cuts the huge
        // count at the end and gives "B". A trailing comma leaves an empty name, which is refused.
        const std::string field = value.substr(start, comma - start);
        if (field.empty()) return "--fields needs names separated by commas, not '" + value + "'";
        selection.fields.push_back(field);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> SelectFields(const std::vector<std::string>& names, bool utf8Names,
                                        const RecordSelection& selection,
                                        std::vector<int>& indices) {
  indices.clear();
  if (selection.fields.empty()) {
    for (std::size_t i = 0; i < names.size(); ++i) indices.push_back(static_cast<int>(i));
    return std::nullopt;
  }
  for (const std::string& wanted : selection.fields) {
    // A name the records' code page cannot hold names no field.
    const std::optional<std::string> bytes = utf8Names ? wanted : dbf::cp1252::FromUtf8(wanted);
    int found = -1;
    // The first matching name wins, and a field asked for twice is listed twice.
    for (std::size_t i = 0; bytes && i < names.size() && found < 0; ++i) {
      if (dbf::SameFieldName(names[i], *bytes)) found = static_cast<int>(i);
    }
    if (found < 0) return "no field '" + wanted + "'";
    indices.push_back(found);
  }
  return std::nullopt;
}

}  // namespace quorvel_dbf
