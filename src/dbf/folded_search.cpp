#include "dbf/folded_search.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUORVEL_X86_SIMD 1
#endif

namespace dbf {
namespace {

// What a needle byte is compared with: a haystack byte ORed with `orMask`
// must equal `folded`. For a small letter the mask is 0x20, which makes the
// capital and the small letter equal and nothing else; every other byte is
// compared exactly.
struct ByteTest {
  unsigned char folded;
  unsigned char orMask;
};

ByteTest TestFor(unsigned char foldedByte) {
  const bool letter = foldedByte >= kFoldFirst + kFoldShift && foldedByte <= kFoldLast + kFoldShift;
  return {foldedByte, letter ? kFoldShift : static_cast<unsigned char>(0)};
}

// Whether the folded needle starts at `p` (all of it lies in the haystack).
inline bool MatchesAt(const unsigned char* p, const std::string& needle) {
  for (std::size_t j = 0; j < needle.size(); ++j) {
    if (FoldByte(p[j]) != static_cast<unsigned char>(needle[j])) return false;
  }
  return true;
}

// One position at a time: the tail of a SIMD scan, and the whole scan where
// there is no SIMD.
std::size_t ScanScalar(const unsigned char* data, std::size_t size, std::size_t from,
                       const std::string& needle, bool stopAtNul) {
  const std::size_t nl = needle.size();
  for (std::size_t i = from; i < size; ++i) {
    if (stopAtNul && data[i] == 0) return i;
    if (nl != 0 && i + nl <= size && MatchesAt(data + i, needle)) return i;
  }
  return TFoldedFinder::npos;
}

// Positions whose bit is set in `mask` (block starting at `base`), in order:
// the first NUL (when asked) or verified start of the needle.
inline bool TakeFirst(unsigned mask, std::size_t base, const unsigned char* data,
                      const std::string& needle, bool stopAtNul, std::size_t& found) {
  while (mask != 0) {
    const std::size_t at = base + static_cast<std::size_t>(__builtin_ctz(mask));
    mask &= mask - 1;
    if ((stopAtNul && data[at] == 0) || MatchesAt(data + at, needle)) {
      found = at;
      return true;
    }
  }
  return false;
}

#ifdef QUORVEL_X86_SIMD

// The bytes of the 32 positions from `p` that start the needle's first and
// last byte pair (0xFF), or are NUL when asked.
template <bool kStopAtNul>
__attribute__((target("avx2"), always_inline)) inline __m256i PairStartsAvx2(
    const unsigned char* p, std::size_t nl, __m256i f, __m256i fo, __m256i l, __m256i lo) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + nl - 1));
  const __m256i pair = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, fo), f),
                                        _mm256_cmpeq_epi8(_mm256_or_si256(b, lo), l));
  return kStopAtNul ? _mm256_or_si256(pair, _mm256_cmpeq_epi8(a, _mm256_setzero_si256())) : pair;
}

// 64 positions per step: the four comparisons are ORed together and tested
// once, so a step with nothing to report (nearly every step) costs one branch;
// the masks are taken only when something is there.
template <bool kStopAtNul>
__attribute__((target("avx2"))) std::size_t ScanAvx2(const unsigned char* data, std::size_t size,
                                                     std::size_t from, const std::string& needle) {
  const std::size_t nl = needle.size();
  const ByteTest first = TestFor(static_cast<unsigned char>(needle.front()));
  const ByteTest last = TestFor(static_cast<unsigned char>(needle.back()));
  const __m256i f = _mm256_set1_epi8(static_cast<char>(first.folded));
  const __m256i fo = _mm256_set1_epi8(static_cast<char>(first.orMask));
  const __m256i l = _mm256_set1_epi8(static_cast<char>(last.folded));
  const __m256i lo = _mm256_set1_epi8(static_cast<char>(last.orMask));
  std::size_t i = from;
  std::size_t found;
  for (; i + nl - 1 + 64 <= size; i += 64) {
    const __m256i low = PairStartsAvx2<kStopAtNul>(data + i, nl, f, fo, l, lo);
    const __m256i high = PairStartsAvx2<kStopAtNul>(data + i + 32, nl, f, fo, l, lo);
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    const auto lowMask = static_cast<unsigned>(_mm256_movemask_epi8(low));
    if (lowMask != 0 && TakeFirst(lowMask, i, data, needle, kStopAtNul, found)) return found;
    const auto highMask = static_cast<unsigned>(_mm256_movemask_epi8(high));
    if (highMask != 0 && TakeFirst(highMask, i + 32, data, needle, kStopAtNul, found)) return found;
  }
  return ScanScalar(data, size, i, needle, kStopAtNul);
}

std::size_t ScanSse2(const unsigned char* data, std::size_t size, std::size_t from,
                     const std::string& needle, bool stopAtNul) {
  const std::size_t nl = needle.size();
  const ByteTest first = TestFor(static_cast<unsigned char>(needle.front()));
  const ByteTest last = TestFor(static_cast<unsigned char>(needle.back()));
  const __m128i f = _mm_set1_epi8(static_cast<char>(first.folded));
  const __m128i fo = _mm_set1_epi8(static_cast<char>(first.orMask));
  const __m128i l = _mm_set1_epi8(static_cast<char>(last.folded));
  const __m128i lo = _mm_set1_epi8(static_cast<char>(last.orMask));
  const __m128i zero = _mm_setzero_si128();
  std::size_t i = from;
  for (; i + nl - 1 + 16 <= size; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + nl - 1));
    const __m128i pair = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, fo), f),
                                       _mm_cmpeq_epi8(_mm_or_si128(b, lo), l));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(pair));
    if (stopAtNul) mask |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, zero)));
    std::size_t found;
    if (mask != 0 && TakeFirst(mask, i, data, needle, stopAtNul, found)) return found;
  }
  return ScanScalar(data, size, i, needle, stopAtNul);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

TFoldedFinder::TFoldedFinder(std::string_view needle) : needle_(needle) {
  for (char& c : needle_) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
}

std::size_t TFoldedFinder::Find(std::string_view bytes, std::size_t from) const {
  if (needle_.empty()) return npos;
  return Scan(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), from, false);
}

std::size_t TFoldedFinder::FindOrNul(std::string_view bytes, std::size_t from) const {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (needle_.empty()) {
    if (from >= bytes.size()) return npos;
    const void* nul = std::memchr(data + from, 0, bytes.size() - from);
    return nul == nullptr ? npos
                          : static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - data);
  }
  return Scan(data, bytes.size(), from, true);
}

std::size_t TFoldedFinder::Scan(const unsigned char* data, std::size_t size, std::size_t from,
                                bool stopAtNul) const {
  if (from >= size) return npos;
#ifdef QUORVEL_X86_SIMD
  // Short texts (a field's text) are not worth the set-up of a SIMD pass.
  if (size - from >= 64) {
    if (HasAvx2()) {
      return stopAtNul ? ScanAvx2<true>(data, size, from, needle_)
                       : ScanAvx2<false>(data, size, from, needle_);
    }
    return ScanSse2(data, size, from, needle_, stopAtNul);
  }
#endif
  return ScanScalar(data, size, from, needle_, stopAtNul);
}

}  // namespace dbf
