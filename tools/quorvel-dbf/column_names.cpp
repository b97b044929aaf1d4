#include "column_names.h"

#include <array>
#include <unordered_map>
#include <unordered_set>

#include "dbf/dataset.h"

namespace quorvel_dbf {
namespace {

// The engine's field-name comparison as a byte table (each byte to the
// smallest byte it compares equal to), so that names can be kept in a hash
// set: a file may hold thousands of fields, all named alike.
class NameKeys {
 public:
  NameKeys() {
    for (int b = 0; b < 256; ++b) {
      const std::string one(1, static_cast<char>(b));
      int first = 0;
      while (!dbf::SameFieldName(one, std::string(1, static_cast<char>(first)))) ++first;
      key_[b] = static_cast<char>(first);
    }
  }
  std::string Key(const std::string& name) const {
    std::string key = name;
    for (char& c : key) c = key_[static_cast<unsigned char>(c)];
    return key;
  }

 private:
  std::array<char, 256> key_{};
};

}  // namespace

std::vector<std::string> UniqueColumnNames(const std::vector<std::string>& fieldNames) {
  const NameKeys keys;
  // Every field's own name is taken from the start, so that a suffix never
  // takes the name of a later field.
  std::unordered_set<std::string> taken;
  for (const std::string& name : fieldNames) taken.insert(keys.Key(name));
  // Per name seen so far, the suffix to try next for a repeat of it.
  std::unordered_map<std::string, int> nextSuffix;
  std::vector<std::string> columns;
  columns.reserve(fieldNames.size());
  for (const std::string& name : fieldNames) {
    const auto [it, first] = nextSuffix.try_emplace(keys.Key(name), 2);
    if (first) {
      columns.push_back(name);
      continue;
    }
    for (int& suffix = it->second;; ++suffix) {
      std::string candidate = name + "_" + std::to_string(suffix);
      if (taken.insert(keys.Key(candidate)).second) {
        columns.push_back(std::move(candidate));
        break;
      }
    }
  }
  return columns;
}

}  // namespace quorvel_dbf
