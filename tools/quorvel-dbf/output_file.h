// The checks on a file the tool is asked to write (--output, --output-dir):
// it is never one of the files being read, which the replacing rename at
// the end would destroy.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel_dbf {

// Why `target` may not be written while `inputs` are read ("is FILE, which
// this dump reads"), or nothing.
std::optional<std::string> WhyNotOutputFile(const std::string& target,
                                            const std::vector<std::string>& inputs);

}  // namespace quorvel_dbf
