#include "dbf/search_table.h"

#include <algorithm>

#include "dbf/dataset.h"
#include "dbf/mdbf_table.h"

namespace dbf {

namespace {

constexpr unsigned char kFoldFirst = 0x41;  // 'A'
constexpr unsigned char kFoldLast = 0x5A;   // 'Z'
constexpr unsigned char kFoldShift = 0x20;  // 'A' + 0x20 == 'a'

inline unsigned char FoldByte(unsigned char byte) {
  return (byte >= kFoldFirst && byte <= kFoldLast) ? static_cast<unsigned char>(byte + kFoldShift)
                                                   : byte;
}

// Whether some field of the current record matches, testing the fields in
// order and stopping at the first that does.
bool CurrentRecordMatches(const TDataSet& table, std::string_view foldedNeedle) {
  const int count = table.FieldCount();
  for (int i = 0; i < count; ++i) {
    if (ContainsFolded(table.Fields(i)->AsString(), foldedNeedle)) return true;
  }
  return false;
}

}  // namespace

std::string FoldText(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
  return folded;
}

bool ContainsFolded(std::string_view text, std::string_view foldedNeedle) {
  if (foldedNeedle.empty() || foldedNeedle.size() > text.size()) return false;
  const auto equalFolded = [](char a, char b) {
    return FoldByte(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  };
  return std::search(text.begin(), text.end(), foldedNeedle.begin(), foldedNeedle.end(),
                     equalFolded) != text.end();
}

std::int32_t SearchTable(TDataSet& table, std::string_view text, std::int32_t start) {
  const std::string needle = FoldText(text);
  table.First();
  table.MoveBy(start);
  std::int32_t counter = start;
  while (!table.Eof()) {
    if (CurrentRecordMatches(table, needle)) return counter + 1;
    table.Next();
    ++counter;
  }
  return -1;
}

std::int32_t SearchTable(TMDBFTable& table, std::string_view text, std::int32_t start) {
  return SearchTable(static_cast<TDataSet&>(table), text, start);
}

void ListMatches(TDataSet& table, std::string_view text, std::string_view listField,
                 const MatchSink& onMatch) {
  const std::string needle = FoldText(text);
  for (table.First(); !table.Eof(); table.Next()) {
    if (CurrentRecordMatches(table, needle)) {
      const std::string& listText = table.FieldByName(listField)->AsString();
      onMatch(table.RecordNumber(), listText);
    }
  }
}

void ListMatches(TMDBFTable& table, std::string_view text, std::string_view listField,
                 const MatchSink& onMatch) {
  ListMatches(static_cast<TDataSet&>(table), text, listField, onMatch);
}

}  // namespace dbf
