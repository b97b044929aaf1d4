/*
 * Derives an output's base name from a path, and compares a target with the inputs as files rather
 * than as spellings.
 */
#include "output_file.h"

#include <filesystem>
#include <system_error>

namespace quorvel_dbf {

std::string FileStem(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  // A dot in front is part of the name: ".dbf" stays whole, while "a.b.dbf" gives "a.b".
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::optional<std::string> WhyNotOutputFile(const std::string& target,
                                            const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    std::error_code error;
    // A target that does not exist yet is no input; links are followed.
    if (input != "-" && std::filesystem::equivalent(target, input, error)) {
      return "is " + input + ", which this dump reads: not written";
    }
  }
  return std::nullopt;
}

}  // namespace quorvel_dbf
