/*
 * Gives each object a new folder with a random name, builds and lists UTF-8 paths inside it, and
 * deletes the tree on destruction.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace dbf::test {

TempDir::TempDir() {
  // A name nobody else has: created, not found (create_directory says which).
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = ::testing::TempDir() + "quorvel_" + std::to_string(random());
    std::error_code ec;
    // False for a name already taken as well as for an error; either way the next attempt draws
    // another number.
    if (std::filesystem::create_directory(candidate, ec)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + ::testing::TempDir());
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have removed write permission, and without it the folder's entries could not be
  // deleted.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path Utf8Path(const std::string& name) {
  // The char8_t string makes path read the bytes as UTF-8.
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

std::string TempDir::File(const std::string& name) const {
  // On Windows "sub/a.dbf" becomes "sub\a.dbf"; an absolute name would replace the folder.
  return Utf8Name(Utf8Path(path_) / Utf8Path(name).make_preferred());
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) {
    names.push_back(Utf8Name(e.path().filename()));
  }
  // directory_iterator promises no order, so comparisons need this.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace dbf::test
