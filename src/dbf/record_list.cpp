#include "dbf/record_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "dbf/file_image.h"

namespace dbf {
namespace {

// Records that follow one another: `count` records of `length` bytes each,
// back to back from `data`. A loaded file is one run inside its image, so a
// load costs one of these whatever the number or the length of its records;
// a record stored or inserted later is a run of one with bytes of its own.
// Changing a record inside a run splits the run around it.
struct Run {
  const char* data = nullptr;
  std::uint32_t length = 0;
  std::int32_t firstId = 0;
  std::size_t count = 0;
  // Ids firstId, firstId + 1, ... (as an open numbers them); otherwise
  // every record of the run has firstId (as a load leaves them: 0).
  bool consecutiveIds = false;
  std::unique_ptr<char[]> owned;  // an owned record's bytes; null in an image

  std::int32_t IdAt(std::size_t offset) const {
    return consecutiveIds ? static_cast<std::int32_t>(std::int64_t{firstId} +
                                                      static_cast<std::int64_t>(offset))
                          : firstId;
  }
};

Run OwnedRun(std::string_view text, std::int32_t id) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("record text too long");
  }
  Run run;
  run.length = static_cast<std::uint32_t>(text.size());
  run.firstId = id;
  run.count = 1;
  if (!text.empty()) {
    run.owned.reset(new char[text.size()]);
    std::memcpy(run.owned.get(), text.data(), text.size());
    run.data = run.owned.get();
  }
  return run;
}

// Where each record id first occurs, built on the first lookup after the
// ids or the positions changed, with one entry per run rather than per
// record. Runs of consecutive ids are ranges; no two of them overlap, since
// they come from one numbering from 1 and from splitting its runs. Every
// other run gives one id.
class IdIndex {
 public:
  void Invalidate() {
    valid_ = false;
    ranges_.clear();
    points_.clear();
  }

  std::ptrdiff_t Find(const std::vector<Run>& runs, const std::vector<std::size_t>& starts,
                      std::int32_t id) {
    if (!valid_) Build(runs, starts);
    std::ptrdiff_t found = -1;
    if (const auto it = points_.find(id); it != points_.end()) {
      found = static_cast<std::ptrdiff_t>(it->second);
    }
    // The last range that begins at or before the id.
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), id,
                                        [](std::int32_t v, const Range& r) { return v < r.low; });
    if (after != ranges_.begin()) {
      const Range& r = *(after - 1);
      if (std::int64_t{id} <= r.high) {
        const auto index = static_cast<std::ptrdiff_t>(
            r.start + static_cast<std::size_t>(std::int64_t{id} - r.low));
        if (found < 0 || index < found) found = index;
      }
    }
    return found;
  }

 private:
  struct Range {
    std::int32_t low;
    std::int64_t high;  // inclusive
    std::size_t start;  // list index of the record with id `low`
  };

  void Build(const std::vector<Run>& runs, const std::vector<std::size_t>& starts) {
    Invalidate();
    valid_ = true;
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const Run& run = runs[k];
      if (run.consecutiveIds && run.count > 1) {
        ranges_.push_back({run.firstId,
                           std::int64_t{run.firstId} + static_cast<std::int64_t>(run.count) - 1,
                           starts[k]});
      } else {
        points_.emplace(run.firstId, starts[k]);  // the first one wins
      }
    }
    std::sort(ranges_.begin(), ranges_.end(),
              [](const Range& a, const Range& b) { return a.low < b.low; });
  }

  bool valid_ = false;
  std::vector<Range> ranges_;
  std::unordered_map<std::int32_t, std::size_t> points_;
};

}  // namespace

struct TRecordList::Impl {
  std::vector<Run> runs;
  std::vector<std::size_t> starts;  // list index of each run's first record
  bool startsValid = true;
  std::size_t count = 0;
  std::vector<std::shared_ptr<const FileImage>> images;  // keeps referenced bytes alive
  IdIndex ids;

  void Changed() {
    startsValid = false;
    ids.Invalidate();
  }

  const std::vector<std::size_t>& Starts() {
    if (!startsValid) {
      starts.resize(runs.size());
      std::size_t at = 0;
      for (std::size_t k = 0; k < runs.size(); ++k) {
        starts[k] = at;
        at += runs[k].count;
      }
      startsValid = true;
    }
    return starts;
  }

  // The run holding record `index` (< count) and the record's place in it.
  std::pair<std::size_t, std::size_t> Locate(std::size_t index) {
    const std::vector<std::size_t>& s = Starts();
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(s.begin(), s.end(), index) - s.begin()) - 1;
    return {k, index - s[k]};
  }

  // Splits runs so that one begins at record `index` (<= count); returns
  // that run's position (runs.size() for index == count).
  std::size_t SplitAt(std::size_t index) {
    if (index == count) return runs.size();
    const auto [k, offset] = Locate(index);
    if (offset == 0) return k;
    // Only runs in an image hold more than one record, so `owned` is null.
    Run tail;
    tail.data = runs[k].data + offset * runs[k].length;
    tail.length = runs[k].length;
    tail.firstId = runs[k].IdAt(offset);
    tail.count = runs[k].count - offset;
    tail.consecutiveIds = runs[k].consecutiveIds;
    runs[k].count = offset;
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(tail));
    Changed();
    return k + 1;
  }

  // The run of one that holds record `index` alone.
  Run& Isolate(std::size_t index) {
    const std::size_t k = SplitAt(index);
    SplitAt(index + 1);
    return runs[k];
  }

  Impl& Checked(std::size_t index) {
    if (index >= count) throw std::out_of_range("TRecordList: no such record");
    return *this;
  }
};

TRecordList::TRecordList() : impl_(std::make_unique<Impl>()) {}
TRecordList::~TRecordList() = default;

std::size_t TRecordList::Count() const {
  return impl_->count;
}

std::string_view TRecordList::Text(std::size_t index) const {
  const auto [k, offset] = impl_->Checked(index).Locate(index);
  const Run& run = impl_->runs[k];
  return {run.data + offset * run.length, run.length};
}

std::int32_t TRecordList::Id(std::size_t index) const {
  const auto [k, offset] = impl_->Checked(index).Locate(index);
  return impl_->runs[k].IdAt(offset);
}

void TRecordList::SetId(std::size_t index, std::int32_t id) {
  Run& run = impl_->Checked(index).Isolate(index);
  run.firstId = id;
  run.consecutiveIds = false;
  impl_->Changed();
}

void TRecordList::NumberFromOne() {
  std::int32_t next = 1;
  for (Run& run : impl_->runs) {
    run.firstId = next;
    run.consecutiveIds = true;
    next = static_cast<std::int32_t>(next + static_cast<std::int64_t>(run.count));
  }
  impl_->ids.Invalidate();
}

void TRecordList::SetText(std::size_t index, std::string_view text) {
  Impl& impl = impl_->Checked(index);
  // The copy is made before the old bytes go: `text` may point into them.
  Run replacement = OwnedRun(text, Id(index));
  impl.Isolate(index) = std::move(replacement);
}

void TRecordList::Insert(std::size_t index, std::string_view text, std::int32_t id) {
  Impl& impl = *impl_;
  if (index > impl.count) throw std::out_of_range("TRecordList::Insert");
  Run run = OwnedRun(text, id);
  const std::size_t k = impl.SplitAt(index);
  impl.runs.insert(impl.runs.begin() + static_cast<std::ptrdiff_t>(k), std::move(run));
  ++impl.count;
  impl.Changed();
}

void TRecordList::Delete(std::size_t index) {
  Impl& impl = *impl_;
  if (index >= impl.count) throw std::out_of_range("TRecordList::Delete");
  impl.Isolate(index);
  const std::size_t k = impl.SplitAt(index);
  impl.runs.erase(impl.runs.begin() + static_cast<std::ptrdiff_t>(k));
  --impl.count;
  impl.Changed();
}

void TRecordList::Clear() {
  impl_->runs.clear();
  impl_->runs.shrink_to_fit();
  impl_->count = 0;
  impl_->images.clear();
  impl_->Changed();
}

std::ptrdiff_t TRecordList::IndexOfId(std::int32_t id) const {
  return impl_->ids.Find(impl_->runs, impl_->Starts(), id);
}

void TRecordList::AdoptImage(std::shared_ptr<const FileImage> image, std::size_t offset,
                             std::size_t length, std::size_t count) {
  if (count == 0) return;
  if (!image || offset > image->Size() || length == 0 ||
      length > std::numeric_limits<std::uint32_t>::max() ||
      count > (image->Size() - offset) / length) {
    throw std::out_of_range("TRecordList::AdoptImage");
  }
  Run run;
  run.data = reinterpret_cast<const char*>(image->Data()) + offset;
  run.length = static_cast<std::uint32_t>(length);
  run.count = count;
  impl_->runs.push_back(std::move(run));
  impl_->count += count;
  impl_->images.push_back(std::move(image));
  impl_->Changed();
}

}  // namespace dbf
