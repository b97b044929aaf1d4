#include "shell/disc_search.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace shell {
namespace {

namespace fs = std::filesystem;

// What the threads find, shared with them: a thread that answers after the
// limit writes into it after the caller has gone.
struct Search {
  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::optional<DiscSearch>> found;  // per root: not yet, or the answer
  std::size_t left = 0;
};

}  // namespace

DiscSearch SearchArchiveDiscsWithin(const std::vector<fs::path>& roots,
                                    std::chrono::milliseconds limit) {
  auto search = std::make_shared<Search>();
  search->found.resize(roots.size());
  for (std::size_t i = 0; i < roots.size(); ++i) {
    {
      const std::lock_guard lock(search->mutex);
      ++search->left;
    }
    try {
      std::thread([search, i, root = roots[i]] {
        DiscSearch found = SearchArchiveDiscs({root});
        const std::lock_guard lock(search->mutex);
        search->found[i] = std::move(found);
        --search->left;
        search->answered.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: this folder is searched here, as it always was.
      DiscSearch found = SearchArchiveDiscs({roots[i]});
      const std::lock_guard lock(search->mutex);
      search->found[i] = std::move(found);
      --search->left;
    }
  }
  std::unique_lock lock(search->mutex);
  search->answered.wait_for(lock, limit, [&] { return search->left == 0; });
  DiscSearch result;
  for (const auto& answer : search->found) {
    if (!answer) continue;
    result.incomplete.insert(result.incomplete.end(), answer->incomplete.begin(),
                             answer->incomplete.end());
    if (answer->disc) {
      result.disc = answer->disc;
      break;
    }
  }
  return result;
}

}  // namespace shell
