// Finding a text in bytes with the 26 ASCII capitals folded to small
// letters (0x41..0x5A -> 0x61..0x7A) and every other byte compared exactly.
// This is the substring test of the search's match rule, made fast enough to
// run over a whole loaded table: 32 (or 16) positions are tested at once
// against the needle's first and last byte and only the positions that pass
// are compared in full.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dbf/ascii.h"

namespace dbf {

// The range and the shift the vector code folds by, as AsciiLower does.
constexpr unsigned char kFoldFirst = 'A';
constexpr unsigned char kFoldLast = 'Z';
constexpr unsigned char kFoldShift = 'a' - 'A';

inline unsigned char FoldByte(unsigned char byte) {
  return static_cast<unsigned char>(AsciiLower(static_cast<char>(byte)));
}

class TFoldedFinder {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  // `needle` is folded here; an empty needle is found nowhere.
  explicit TFoldedFinder(std::string_view needle);

  const std::string& Needle() const { return needle_; }

  // The first position at or after `from` where the needle starts in
  // `bytes` (folded), or npos.
  std::size_t Find(std::string_view bytes, std::size_t from = 0) const;

  // The first position at or after `from` that holds either a NUL byte or
  // the start of the needle, or npos. Lets a walk over raw records notice
  // the records whose fields a NUL byte cuts short.
  std::size_t FindOrNul(std::string_view bytes, std::size_t from = 0) const;

 private:
  std::size_t Scan(const unsigned char* data, std::size_t size, std::size_t from,
                   bool stopAtNul) const;

  std::string needle_;
};

}  // namespace dbf
