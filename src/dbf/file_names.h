// A file name taken apart the way the engine needs it: the folder it names
// (kept as written, with its last separator), the stem and the extension.
// Done on the UTF-8 bytes themselves, so that a name means the same on
// every system whatever its own code page.
#pragma once

#include <string>
#include <string_view>

namespace dbf {

struct FileName {
  std::string folder;     // "data/" for "data/reviews.dbf"; empty for "reviews.dbf"
  std::string stem;       // "reviews"
  std::string extension;  // ".dbf"; empty for "README", ".profile", "a."
};

// As std::filesystem::path's stem() and extension(): the extension is from
// the last dot of the last part, unless that dot begins the part.
FileName SplitFileName(std::string_view path);

// The last part of `path`: "reviews.dbf" for "data/reviews.dbf".
std::string BaseName(std::string_view path);

}  // namespace dbf
