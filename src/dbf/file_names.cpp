/*
 * Cuts a path after its last separator, as the Env defines separators, and then at the last dot;
 * the parts joined again give the path unchanged.
 */
#include "dbf/file_names.h"

#include "dbf/platform/env.h"

namespace dbf {

FileName SplitFileName(std::string_view path) {
  Env& env = Env::Default();
  std::size_t base = path.size();
  while (base > 0 && !env.IsPathSeparator(path[base - 1])) --base;
  FileName name;
  name.folder = std::string(path.substr(0, base));
  const std::string_view last = path.substr(base);
  const std::size_t dot = last.rfind('.');
  // In ".." the last dot is at index 1, so it needs its own test.
  if (dot == std::string_view::npos || dot == 0 || last == "..") {
    name.stem = std::string(last);
  } else {
    name.stem = std::string(last.substr(0, dot));
    name.extension = std::string(last.substr(dot));
  }
  return name;
}

std::string BaseName(std::string_view path) {
  const FileName name = SplitFileName(path);
  return name.stem + name.extension;
}

}  // namespace dbf
