// A private temporary folder for a test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dbf::test {

// A file name of the program's (UTF-8) as a path and back, whatever the
// system's own encoding of names (Windows' ANSI code page would mangle a
// name outside it).
std::filesystem::path Utf8Path(const std::string& name);
std::string Utf8Name(const std::filesystem::path& path);

// A fresh folder under the test temporary directory, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // `name` in the folder, written with the system's own separators, as the
  // full paths of messages are.
  std::string File(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> List() const;

 private:
  std::string path_;
};

}  // namespace dbf::test
