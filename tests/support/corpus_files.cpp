/*
 * Walks the corpus folder recursively and returns its DBF paths in a stable order.
 */
#include "corpus_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace dbf::test {

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  // With ec passed, a folder that cannot be opened sets it instead of throwing, so the loop ends
  // at once.
  for (auto it = std::filesystem::recursive_directory_iterator(QUORVEL_CORPUS_DIR, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (it->is_regular_file() && ext == ".dbf") files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace dbf::test
