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

// One record: its bytes, either inside a file image or in `owned`.
struct Entry {
  const char* data = nullptr;
  std::uint32_t length = 0;
  std::int32_t id = 0;
  std::unique_ptr<char[]> owned;
};

Entry OwnedEntry(std::string_view text, std::int32_t id) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("record text too long");
  }
  Entry e;
  e.length = static_cast<std::uint32_t>(text.size());
  e.id = id;
  if (!text.empty()) {
    e.owned.reset(new char[text.size()]);
    std::memcpy(e.owned.get(), text.data(), text.size());
    e.data = e.owned.get();
  }
  return e;
}

// Where each record id first occurs, built on the first lookup after the
// ids or the positions changed. Ids in a narrow range (an open numbers the
// records 1..n, and new records take the next numbers) go into a flat table
// indexed by id; scattered ids go into a hash map.
class IdIndex {
 public:
  void Invalidate() {
    valid_ = false;
    flat_.clear();
    flat_.shrink_to_fit();
    sparse_.clear();
  }

  std::ptrdiff_t Find(const std::vector<Entry>& entries, std::int32_t id) {
    if (!valid_) Build(entries);
    if (useFlat_) {
      const std::int64_t slot = std::int64_t{id} - lowest_;
      if (slot < 0 || slot >= static_cast<std::int64_t>(flat_.size())) return -1;
      return static_cast<std::ptrdiff_t>(flat_[static_cast<std::size_t>(slot)]) - 1;
    }
    const auto it = sparse_.find(id);
    return it == sparse_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
  }

 private:
  void Build(const std::vector<Entry>& entries) {
    Invalidate();
    valid_ = true;
    if (entries.empty()) {
      useFlat_ = true;
      return;
    }
    const auto [lo, hi] = std::minmax_element(
        entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    lowest_ = lo->id;
    const std::int64_t span = std::int64_t{hi->id} - lowest_ + 1;
    useFlat_ = span <= 2 * static_cast<std::int64_t>(entries.size()) + 64 &&
               entries.size() < std::numeric_limits<std::uint32_t>::max();
    if (useFlat_) {
      flat_.assign(static_cast<std::size_t>(span), 0);
      for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& slot = flat_[static_cast<std::size_t>(std::int64_t{entries[i].id} - lowest_)];
        if (slot == 0) slot = static_cast<std::uint32_t>(i + 1);  // the first one wins
      }
    } else {
      sparse_.reserve(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) sparse_.emplace(entries[i].id, i);
    }
  }

  bool valid_ = false;
  bool useFlat_ = true;
  std::int32_t lowest_ = 0;
  std::vector<std::uint32_t> flat_;  // index + 1 per id from lowest_; 0 for none
  std::unordered_map<std::int32_t, std::size_t> sparse_;
};

}  // namespace

struct TRecordList::Impl {
  std::vector<Entry> entries;
  std::vector<std::shared_ptr<const FileImage>> images;  // keeps referenced bytes alive
  IdIndex ids;
};

TRecordList::TRecordList() : impl_(std::make_unique<Impl>()) {}
TRecordList::~TRecordList() = default;

std::size_t TRecordList::Count() const { return impl_->entries.size(); }

std::string_view TRecordList::Text(std::size_t index) const {
  const Entry& e = impl_->entries.at(index);
  return {e.data, e.length};
}

std::int32_t TRecordList::Id(std::size_t index) const { return impl_->entries.at(index).id; }

void TRecordList::SetId(std::size_t index, std::int32_t id) {
  impl_->entries.at(index).id = id;
  impl_->ids.Invalidate();
}

void TRecordList::NumberFromOne() {
  std::int32_t next = 1;
  for (auto& e : impl_->entries) e.id = next++;
  impl_->ids.Invalidate();
}

void TRecordList::SetText(std::size_t index, std::string_view text) {
  Entry& e = impl_->entries.at(index);
  // The copy is made before the old bytes go: `text` may point into them.
  Entry replacement = OwnedEntry(text, e.id);
  e = std::move(replacement);
}

void TRecordList::Insert(std::size_t index, std::string_view text, std::int32_t id) {
  auto& entries = impl_->entries;
  if (index > entries.size()) throw std::out_of_range("TRecordList::Insert");
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), OwnedEntry(text, id));
  impl_->ids.Invalidate();
}

void TRecordList::Delete(std::size_t index) {
  auto& entries = impl_->entries;
  if (index >= entries.size()) throw std::out_of_range("TRecordList::Delete");
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
  impl_->ids.Invalidate();
}

void TRecordList::Clear() {
  impl_->entries.clear();
  impl_->entries.shrink_to_fit();
  impl_->images.clear();
  impl_->ids.Invalidate();
}

std::ptrdiff_t TRecordList::IndexOfId(std::int32_t id) const {
  return impl_->ids.Find(impl_->entries, id);
}

void TRecordList::AdoptImage(std::shared_ptr<const FileImage> image, std::size_t offset,
                             std::size_t length, std::size_t count) {
  if (count == 0) return;
  if (!image || offset > image->Size() || length == 0 ||
      length > std::numeric_limits<std::uint32_t>::max() ||
      count > (image->Size() - offset) / length) {
    throw std::out_of_range("TRecordList::AdoptImage");
  }
  const auto* base = reinterpret_cast<const char*>(image->Data()) + offset;
  auto& entries = impl_->entries;
  entries.reserve(entries.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    Entry e;
    e.data = base + i * length;
    e.length = static_cast<std::uint32_t>(length);
    entries.push_back(std::move(e));
  }
  impl_->images.push_back(std::move(image));
  impl_->ids.Invalidate();
}

}  // namespace dbf
