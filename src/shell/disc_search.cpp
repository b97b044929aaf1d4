#include "shell/disc_search.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "shell/archive_location.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// What the threads find, shared with them: a thread that answers after the
// limit writes into it after the caller has gone.
struct Search {
  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::optional<std::optional<fs::path>>> found;  // per root: not yet, or the answer
  std::size_t left = 0;
};

}  // namespace

std::optional<fs::path> FindArchiveDiscWithin(const std::vector<fs::path>& roots,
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
        std::optional<fs::path> disc = FindArchiveDisc({root});
        const std::lock_guard lock(search->mutex);
        search->found[i] = std::move(disc);
        --search->left;
        search->answered.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: this folder is searched here, as it always was.
      std::optional<fs::path> disc = FindArchiveDisc({roots[i]});
      const std::lock_guard lock(search->mutex);
      search->found[i] = std::move(disc);
      --search->left;
    }
  }
  std::unique_lock lock(search->mutex);
  search->answered.wait_for(lock, limit, [&] { return search->left == 0; });
  for (const auto& answer : search->found) {
    if (answer && *answer) return *answer;
  }
  return std::nullopt;
}

}  // namespace shell
