#include "text_encoder.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dbf/cp1252.h"
#include "dbf/field_values.h"

namespace quorvel_dbf {
namespace {

// The UTF-8 bytes of each Windows-1252 byte.
struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};  // four, to be copied as one word
  std::array<unsigned char, 256> length{};
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      const std::string utf8 = dbf::cp1252::ToUtf8(std::string(1, static_cast<char>(b)));
      length[b] = static_cast<unsigned char>(utf8.size());
      for (std::size_t i = 0; i < utf8.size(); ++i) bytes[b][i] = utf8[i];
    }
  }
};
const Utf8Table kUtf8;

std::string RewrittenChars(TextFormat format, char csvSeparator) {
  switch (format) {
    case TextFormat::kCsv:
      return {'"', csvSeparator, '\r', '\n'};
    case TextFormat::kTsv:
      return "\t\n\r\\";
    case TextFormat::kJson:
      break;
  }
  return "\"\\";  // the controls below 0x20 come on top
}

// How JSON writes a control character: the short escapes where JSON has one
// that readers commonly produce, \u00XX otherwise.
char* WriteJsonControl(char* out, unsigned char byte) {
  const char shortEscape = byte == '\n' ? 'n' : byte == '\r' ? 'r' : byte == '\t' ? 't' : 0;
  out[0] = '\\';
  if (shortEscape != 0) {
    out[1] = shortEscape;
    return out + 2;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::memcpy(out + 1, "u00", 3);
  out[4] = kHex[byte >> 4];
  out[5] = kHex[byte & 15];
  return out + 6;
}

}  // namespace

TextEncoder::TextEncoder(TextFormat format, TextSource source, TextLayout layout)
    : format_(format),
      source_(source),
      separator_(format == TextFormat::kTsv ? '\t' : layout.csvSeparator),
      crlf_(format == TextFormat::kCsv || layout.crlf),
#if defined(__x86_64__)
      // QUORVEL_DBF_NO_AVX2 set: the SSE2 code, so that it can be tested here.
      avx2_(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
            std::getenv("QUORVEL_DBF_NO_AVX2") == nullptr) {
#else
      avx2_(false) {
#endif
  const std::string chars = RewrittenChars(format, layout.csvSeparator);
  for (int b = 0x80; b < 256; ++b) rewritten_[b] = true;
  if (format == TextFormat::kJson) {
    for (int b = 0; b < 0x20; ++b) rewritten_[b] = true;
  }
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    // Unused slots repeat the first character, which changes nothing.
    chars_[i] = i < chars.size() ? chars[i] : chars.front();
    rewritten_[static_cast<unsigned char>(chars_[i])] = true;
  }
  // The vector code finds these characters (and the NUL) by their low four
  // bits: the table holds, at each character's low four bits, the
  // character; every other place holds a byte that no byte with those low
  // bits equals. The characters of each format differ in their low bits.
  for (std::size_t i = 0; i < 16; ++i) byLowBits_[i] = static_cast<char>((i + 1) & 15);
  // A CSV separator chosen by the user may share its low bits with another
  // character, or with the NUL: the SSE2 code, which compares each
  // character on its own, then does the work.
  unsigned lowBitsTaken = format != TextFormat::kJson ? 1u : 0u;  // the NUL's
  for (const char c : chars) {
    const unsigned bit = 1u << (static_cast<unsigned char>(c) & 15);
    if (lowBitsTaken & bit) avx2_ = false;
    lowBitsTaken |= bit;
    byLowBits_[static_cast<unsigned char>(c) & 15] = c;
  }
  byLowBitsWithNul_ = byLowBits_;
  if (format != TextFormat::kJson) byLowBitsWithNul_[0] = '\0';  // JSON's controls take it in
}

char* TextEncoder::Rewrite(char* out, unsigned char byte, bool& quoted) const {
  if (byte >= 0x80) {
    if (source_ == TextSource::kUtf8) {
      *out = static_cast<char>(byte);
      return out + 1;
    }
    std::memcpy(out, kUtf8.bytes[byte].data(), 4);
    return out + kUtf8.length[byte];
  }
  switch (format_) {
    case TextFormat::kCsv:
      // A CSV field holding one of these is quoted, its quotes doubled.
      quoted = true;
      *out++ = static_cast<char>(byte);
      if (byte == '"') *out++ = '"';
      return out;
    case TextFormat::kTsv:
      out[0] = '\\';
      out[1] = byte == '\t' ? 't' : byte == '\n' ? 'n' : byte == '\r' ? 'r' : '\\';
      return out + 2;
    case TextFormat::kJson:
      break;
  }
  if (byte == '"' || byte == '\\') {
    out[0] = '\\';
    out[1] = static_cast<char>(byte);
    return out + 2;
  }
  return WriteJsonControl(out, byte);
}

// The text's leading bytes of code 32 or less, for a number, up to the
// first NUL (a NUL ends the text: when only blanks come before it, the
// text is empty).
namespace {
std::size_t LeadingBlanks(const unsigned char* p, std::size_t n) {
  std::size_t lead = 0;
  while (lead < n && p[lead] != 0 && p[lead] <= ' ') ++lead;
  return lead < n && p[lead] == 0 ? n : lead;
}
}  // namespace

// Nearly every byte of a dump is plain ASCII copied as it is: a whole vector
// is stored at a time and the output moves on past the bytes that needed
// nothing (the rest is overwritten). 32 bytes at a time where the processor
// has AVX2, 16 where it has SSE2, one at a time elsewhere. A Windows-1252
// letter, the most common stop, is written here, not in Rewrite. The AVX2
// code is inlined into the loop over a record's fields, so that a field
// costs no call.
#if defined(__x86_64__)
#define QUORVEL_AVX2 __attribute__((target("avx2,bmi,bmi2")))
#define QUORVEL_AVX2_INLINE QUORVEL_AVX2 __attribute__((always_inline)) inline

// What the AVX2 code compares with, made once per call: the output's
// stores could change the encoder's members for all the compiler knows,
// a local's they cannot.
struct TextEncoder::Avx2Chars {
  __m256i byLowBits, byLowBitsWithNul;  // byLowBits_, byLowBitsWithNul_ in both lanes
  __m256i space;
  bool windows1252;
};

// 16 bytes in both 128-bit lanes, as the byte shuffle looks them up.
QUORVEL_AVX2_INLINE __m256i InBothLanes(const std::array<char, 16>& bytes) {
  return _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data())));
}

QUORVEL_AVX2_INLINE TextEncoder::Avx2Chars TextEncoder::MakeAvx2Chars() const {
  return Avx2Chars{InBothLanes(byLowBits_), InBothLanes(byLowBitsWithNul_), _mm256_set1_epi8(' '),
                   source_ == TextSource::kWindows1252};
}

namespace {

// Which of the 32 bytes of v stop the copy: those the format rewrites,
// every byte above 0x7F and, when the text ends at one, the NULs (JSON's
// controls hold the NUL already). A byte is one of the format's characters
// exactly when the table entry its low four bits pick is the byte itself;
// a byte above 0x7F picks zero, and is found by its high bit.
template <TextFormat kFormat, bool kEndsAtNul>
QUORVEL_AVX2_INLINE unsigned StopsAvx2(__m256i v, const __m256i& byLowBits,
                                       const __m256i& byLowBitsWithNul, const __m256i& space) {
  const __m256i table = kEndsAtNul ? byLowBitsWithNul : byLowBits;
  __m256i hits = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v);
  if constexpr (kFormat == TextFormat::kJson) {
    // A signed compare: bytes above 0x7F count as negative, stops anyway.
    hits = _mm256_or_si256(hits, _mm256_cmpgt_epi8(space, v));
  }
  return static_cast<unsigned>(_mm256_movemask_epi8(hits) | _mm256_movemask_epi8(v));
}

// Which of the 32 bytes at p are of code 32 or less: a byte is exactly when
// its unsigned maximum with 32 is 32.
QUORVEL_AVX2_INLINE unsigned ControlsAvx2(const unsigned char* p, const __m256i& space) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(v, space), space)));
}

// The n bytes at p without their trailing bytes of code 32 or less, from
// the back 32 at a time; a rest shorter than a vector is loaded from its
// start (the bytes after it are readable).
QUORVEL_AVX2_INLINE std::size_t TrimmedLengthAvx2(const unsigned char* p, std::size_t n,
                                                  const __m256i& space) {
  while (n >= 32) {
    const unsigned visible = ~ControlsAvx2(p + n - 32, space);
    if (visible != 0) return n - static_cast<std::size_t>(__builtin_clz(visible));
    n -= 32;
  }
  if (n == 0) return 0;
  const unsigned visible = _bzhi_u32(~ControlsAvx2(p, space), static_cast<unsigned>(n));
  return visible == 0 ? 0 : 32 - static_cast<std::size_t>(__builtin_clz(visible));
}

}  // namespace

// A vector is stored whole and the output moves on past the bytes that
// need nothing. The stops found in a vector are all taken from its one
// compare: after each, the vector's rest is stored again behind what the
// stop wrote.
template <TextFormat kFormat, bool kEndsAtNul>
QUORVEL_AVX2_INLINE char* TextEncoder::CopyAvx2(char* out, const unsigned char* p, std::size_t n,
                                                bool& quoted, std::size_t& nulAt,
                                                const Avx2Chars& chars) const {
  nulAt = n;
  for (std::size_t i = 0; i < n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
    unsigned stops =
        StopsAvx2<kFormat, kEndsAtNul>(v, chars.byLowBits, chars.byLowBitsWithNul, chars.space);
    const std::size_t left = n - i;
    if (left < 32) stops |= 1u << left;  // the text's end
    if (stops == 0) {
      out += 32;
      continue;
    }
    unsigned done = 0;  // the bytes of the vector written
    for (;;) {
      const auto at = static_cast<unsigned>(__builtin_ctz(stops));
      out += at - done;
      if (at == left) return out;
      const unsigned char byte = p[i + at];
      if (byte >= 0x80 && chars.windows1252) {
        std::memcpy(out, kUtf8.bytes[byte].data(), 4);
        out += kUtf8.length[byte];
      } else if (kEndsAtNul && byte == 0) {
        nulAt = i + at;
        return out;
      } else {
        out = Rewrite(out, byte, quoted);
      }
      done = at + 1;
      stops &= stops - 1;
      if (done == 32) break;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + done)));
      if (stops == 0) {
        out += 32 - done;
        break;
      }
    }
  }
  return out;
}

template <TextFormat kFormat>
QUORVEL_AVX2_INLINE char* TextEncoder::WritePlainAvx2(char* out, const unsigned char* p,
                                                      std::size_t n, bool trimLeading,
                                                      const Avx2Chars& chars) const {
  char* const start = kFormat == TextFormat::kJson ? out + 1 : out;
  if constexpr (kFormat == TextFormat::kJson) *out = '"';
  n = TrimmedLengthAvx2(p, n, chars.space);
  if (trimLeading) {
    const std::size_t lead = LeadingBlanks(p, n);
    p += lead;
    n -= lead;
  }
  for (;;) {
    bool quoted = false;
    std::size_t nulAt;
    char* end = CopyAvx2<kFormat, true>(start, p, n, quoted, nulAt, chars);
    if (nulAt == n) {
      // Enclose, its choices made for the one format.
      if constexpr (kFormat == TextFormat::kJson) *end++ = '"';
      if constexpr (kFormat == TextFormat::kCsv) {
        if (quoted) end = Enclose(start, end, quoted);
      }
      return end;
    }
    n = TrimmedLengthAvx2(p, nulAt, chars.space);  // the text ends sooner, at a NUL: again
  }
}

template <TextFormat kFormat>
QUORVEL_AVX2 char* TextEncoder::WritePlainFieldsAvx2(char* out, std::string_view record,
                                                     std::span<const PlainField> fields) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
  const Avx2Chars chars = MakeAvx2Chars();
  for (const PlainField& field : fields) {
    // Mostly one vector: a separator, or a JSON key.
    std::size_t at = 0;
    do {
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(out + at),
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(field.before.data() + at)));
      at += 32;
    } while (at < field.beforeSize);
    out += field.beforeSize;
    out =
        WritePlainAvx2<kFormat>(out, bytes + field.offset, field.length, field.trimLeading, chars);
  }
  return out;
}

template <TextFormat kFormat>
QUORVEL_AVX2 char* TextEncoder::CopyAvx2Call(char* out, const unsigned char* p, std::size_t n,
                                             bool& quoted) const {
  std::size_t nulAt;
  return CopyAvx2<kFormat, false>(out, p, n, quoted, nulAt, MakeAvx2Chars());
}

#endif

template <bool kEndsAtNul>
char* TextEncoder::Copy(char* out, const unsigned char* p, std::size_t n, bool& quoted,
                        std::size_t& nulAt) const {
  nulAt = n;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i c0 = _mm_set1_epi8(chars_[0]), c1 = _mm_set1_epi8(chars_[1]),
                c2 = _mm_set1_epi8(chars_[2]), c3 = _mm_set1_epi8(chars_[3]);
  const __m128i space = _mm_set1_epi8(0x20);
  const bool json = format_ == TextFormat::kJson;
  while (i < n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, c0), _mm_cmpeq_epi8(v, c1)),
                                _mm_or_si128(_mm_cmpeq_epi8(v, c2), _mm_cmpeq_epi8(v, c3)));
    if (json) {
      hits = _mm_or_si128(hits, _mm_cmplt_epi8(v, space));
    } else if (kEndsAtNul) {
      hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    }
    auto stop = static_cast<unsigned>(_mm_movemask_epi8(hits) | _mm_movemask_epi8(v));
    const std::size_t left = n - i;
    if (left < 16) stop |= 1u << left;
    if (stop == 0) {
      i += 16;
      out += 16;
      continue;
    }
    const auto copied = static_cast<std::size_t>(__builtin_ctz(stop));
    i += copied;
    out += copied;
    if (i == n) break;
    if (kEndsAtNul && p[i] == 0) {
      nulAt = i;
      break;
    }
    out = Rewrite(out, p[i++], quoted);
  }
#else
  for (; i < n; ++i) {
    if (kEndsAtNul && p[i] == 0) {
      nulAt = i;
      break;
    }
    if (rewritten_[p[i]]) {
      out = Rewrite(out, p[i], quoted);
    } else {
      *out++ = static_cast<char>(p[i]);
    }
  }
#endif
  return out;
}

char* TextEncoder::Enclose(char* start, char* end, bool quoted) const {
  if (quoted) {
    std::memmove(start + 1, start, static_cast<std::size_t>(end - start));
    *start = '"';
    ++end;
    *end++ = '"';
  }
  if (format_ == TextFormat::kJson) *end++ = '"';
  return end;
}

char* TextEncoder::Write(char* out, std::string_view text) const {
  char* const start = format_ == TextFormat::kJson ? out + 1 : out;
  *out = '"';  // JSON's opening quote; for the others overwritten, or past the end
  bool quoted = false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  char* end = start;
#if defined(__x86_64__)
  if (avx2_) {
    switch (format_) {
      case TextFormat::kCsv:
        end = CopyAvx2Call<TextFormat::kCsv>(start, p, text.size(), quoted);
        break;
      case TextFormat::kTsv:
        end = CopyAvx2Call<TextFormat::kTsv>(start, p, text.size(), quoted);
        break;
      case TextFormat::kJson:
        end = CopyAvx2Call<TextFormat::kJson>(start, p, text.size(), quoted);
        break;
    }
    return Enclose(start, end, quoted);
  }
#endif
  std::size_t nulAt;
  end = Copy<false>(start, p, text.size(), quoted, nulAt);
  return Enclose(start, end, quoted);
}

char* TextEncoder::WritePlain(char* out, const unsigned char* p, std::size_t n,
                              bool trimLeading) const {
  char* const start = format_ == TextFormat::kJson ? out + 1 : out;
  *out = '"';
  const auto trimmed = [&p](std::size_t length) {  // of the bytes at p as it stands
    return dbf::TrimRightControls(std::string_view(reinterpret_cast<const char*>(p), length))
        .size();
  };
  n = trimmed(n);
  if (trimLeading) {
    const std::size_t lead = LeadingBlanks(p, n);
    p += lead;
    n -= lead;
  }
  for (;;) {
    bool quoted = false;
    std::size_t nulAt;
    char* const end = Copy<true>(start, p, n, quoted, nulAt);
    if (nulAt == n) return Enclose(start, end, quoted);
    n = trimmed(nulAt);
  }
}

char* TextEncoder::WritePlainFields(char* out, std::string_view record,
                                    std::span<const PlainField> fields) const {
#if defined(__x86_64__)
  if (avx2_) {
    switch (format_) {
      case TextFormat::kCsv:
        return WritePlainFieldsAvx2<TextFormat::kCsv>(out, record, fields);
      case TextFormat::kTsv:
        return WritePlainFieldsAvx2<TextFormat::kTsv>(out, record, fields);
      case TextFormat::kJson:
        return WritePlainFieldsAvx2<TextFormat::kJson>(out, record, fields);
    }
  }
#endif
  const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
  for (const PlainField& field : fields) {
    std::memcpy(out, field.before.data(), field.beforeSize);
    out += field.beforeSize;
    out = WritePlain(out, bytes + field.offset, field.length, field.trimLeading);
  }
  return out;
}

TextEncoder::PlainField::PlainField(std::size_t offset, std::size_t length, bool trimLeading,
                                    std::string_view before)
    : offset(offset), length(length), trimLeading(trimLeading), beforeSize(before.size()) {
  this->before.assign(before);
  this->before.resize(std::max<std::size_t>(32, (before.size() + 31) / 32 * 32));  // whole vectors
}

void TextEncoder::Append(std::string& out, std::string_view text) const {
  // Write loads whole vectors past the text's end: a copy with room after it.
  std::string padded;
  padded.reserve(text.size() + kReadablePast);
  padded.append(text).append(kReadablePast, '\0');
  const std::size_t at = out.size();
  out.resize(at + MaxWritten(text.size()));
  char* const end = Write(out.data() + at, std::string_view(padded.data(), text.size()));
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace quorvel_dbf
