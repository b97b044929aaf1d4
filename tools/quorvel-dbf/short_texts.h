// The written output of a short field (a date, a number, a logical), kept by
// the field's bytes. A dump writes the same few thousand dates and numbers
// over and over, and such a field's text depends on nothing but its bytes
// (and the date format, fixed for a dump): each is then made and encoded
// once, and copied from here after that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace quorvel_dbf {

class ShortTexts {
 public:
  // Fields of at most this many bytes are kept.
  static constexpr std::size_t kMaxBytes = 8;
  // Outputs of at most this many bytes are kept; Write stores this many.
  static constexpr std::size_t kMaxOutput = 23;

  // The key of the field's `bytes` (at most kMaxBytes of them).
  static std::uint64_t Key(std::string_view bytes) {
    std::uint64_t key = 0;
    if (!bytes.empty()) std::memcpy(&key, bytes.data(), bytes.size());  // none past a record's end
    return key;
  }

  // Writes the output kept for `key` at `out` (kMaxOutput bytes of room)
  // and returns its end; nullptr when none is kept.
  char* Write(std::uint64_t key, char* out) const {
    for (std::size_t slot = Slot(key);; slot = (slot + 1) & kMask) {
      const Entry& entry = entries_[slot];
      if (entry.size == kEmpty) return nullptr;
      if (entry.key == key) {
        std::memcpy(out, entry.output, kMaxOutput);
        return out + entry.size;
      }
    }
  }

  // Asks for the slot of `key` to be brought into the cache: the table is
  // too large to stay there while a dump streams through, so a record asks
  // for it first and looks in it after its other fields.
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(&entries_[Slot(key)]); }

  // Keeps `output` for `key`, when it is short enough and the table has
  // room: once half its slots are taken, further values are made each time.
  void Keep(std::uint64_t key, std::string_view output) {
    if (output.size() > kMaxOutput || kept_ >= kSlots / 2) return;
    std::size_t slot = Slot(key);
    while (entries_[slot].size != kEmpty) slot = (slot + 1) & kMask;
    Entry& entry = entries_[slot];
    entry.key = key;
    entry.size = static_cast<std::uint8_t>(output.size());
    std::memcpy(entry.output, output.data(), output.size());
    ++kept_;
  }

 private:
  // 16,384 slots of 32 bytes (an open table, kept at most half full): the
  // days of twenty years fit.
  static constexpr int kSlotBits = 14;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits, kMask = kSlots - 1;
  static constexpr std::uint8_t kEmpty = 0xFF;
  struct Entry {
    std::uint64_t key = 0;
    std::uint8_t size = kEmpty;
    char output[kMaxOutput];
  };
  static std::size_t Slot(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
  }

  std::size_t kept_ = 0;
  std::unique_ptr<Entry[]> entries_ = std::make_unique<Entry[]>(kSlots);
};

}  // namespace quorvel_dbf
