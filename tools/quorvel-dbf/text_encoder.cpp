#include "text_encoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dbf/cp1252.h"

namespace quorvel_dbf {
namespace {

// The UTF-8 bytes of each Windows-1252 byte.
struct Utf8Table {
  std::array<std::array<char, 3>, 256> bytes{};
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

std::string_view RewrittenChars(TextFormat format) {
  switch (format) {
    case TextFormat::kCsv:
      return "\",\r\n";
    case TextFormat::kTsv:
      return "\t\n\r\\";
    case TextFormat::kJson:
      break;
  }
  return "\"\\";  // the controls below 0x20 come on top
}

// How JSON writes a control character: the short escapes where JSON has one
// that readers commonly produce, \u00XX otherwise.
void AppendJsonControl(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

TextEncoder::TextEncoder(TextFormat format, TextSource source) : format_(format), source_(source) {
  const std::string_view chars = RewrittenChars(format);
  for (int b = 0x80; b < 256; ++b) rewritten_[b] = true;
  if (format == TextFormat::kJson) {
    for (int b = 0; b < 0x20; ++b) rewritten_[b] = true;
  }
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    // Unused slots repeat the first character, which changes nothing.
    chars_[i] = i < chars.size() ? chars[i] : chars.front();
    rewritten_[static_cast<unsigned char>(chars_[i])] = true;
  }
}

// Sixteen bytes at a time where the processor has SSE2, since nearly every
// byte of a dump is plain ASCII copied as it is.
std::size_t TextEncoder::NextRewritten(const unsigned char* p, std::size_t i, std::size_t n) const {
#if defined(__SSE2__)
  const __m128i c0 = _mm_set1_epi8(chars_[0]), c1 = _mm_set1_epi8(chars_[1]),
                c2 = _mm_set1_epi8(chars_[2]), c3 = _mm_set1_epi8(chars_[3]);
  const __m128i space = _mm_set1_epi8(0x20);
  const bool controls = format_ == TextFormat::kJson;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, c0), _mm_cmpeq_epi8(v, c1)),
                                _mm_or_si128(_mm_cmpeq_epi8(v, c2), _mm_cmpeq_epi8(v, c3)));
    // A signed compare: bytes above 0x7F count as negative, special anyway.
    if (controls) hits = _mm_or_si128(hits, _mm_cmplt_epi8(v, space));
    const int mask = _mm_movemask_epi8(hits) | _mm_movemask_epi8(v);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  while (i < n && !rewritten_[p[i]]) ++i;
  return i;
}

void TextEncoder::Append(std::string& out, std::string_view text) const {
  if (format_ == TextFormat::kJson) out += '"';
  const std::size_t start = out.size();
  bool quoted = false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const std::size_t run = NextRewritten(p, i, n);
    out.append(text.data() + i, run - i);
    if (run == n) break;
    const unsigned char byte = p[run];
    i = run + 1;
    if (byte >= 0x80 && source_ == TextSource::kUtf8) {
      out += static_cast<char>(byte);
    } else if (byte >= 0x80) {
      out.append(kUtf8.bytes[byte].data(), kUtf8.length[byte]);
    } else if (format_ == TextFormat::kCsv) {
      // A CSV field holding one of these is quoted, its quotes doubled.
      if (!quoted) out.insert(start, 1, '"');
      quoted = true;
      out += static_cast<char>(byte);
      if (byte == '"') out += '"';
    } else if (format_ == TextFormat::kTsv) {
      out += '\\';
      out += byte == '\t' ? 't' : byte == '\n' ? 'n' : byte == '\r' ? 'r' : '\\';
    } else if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else {
      AppendJsonControl(out, byte);
    }
  }
  if (quoted || format_ == TextFormat::kJson) out += '"';
}

}  // namespace quorvel_dbf
