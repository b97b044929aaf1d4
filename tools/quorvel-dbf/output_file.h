// The files the tool is asked to write (--output, --output-dir, a SQLite
// database): how they are named after a FILE, and the check that one is
// never a file being read, which the replacing rename at the end would
// destroy.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel_dbf {

// The name of the file at `path` without its folder and its extension
// ("reviews" for "disc/reviews.dbf"): what an output made from it is named.
std::string FileStem(const std::string& path);

// Why `target` may not be written while `inputs` are read ("is FILE, which
// this dump reads"), or nothing.
std::optional<std::string> WhyNotOutputFile(const std::string& target,
                                            const std::vector<std::string>& inputs);

}  // namespace quorvel_dbf
