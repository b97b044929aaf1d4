/*
 * Turns the bytes of a named code page into UTF-8 from generated tables. OpenTableCodePage looks
 * the name up and hands back either the UTF-8 decoder or one bound to the table found. Both
 * decoders append to the caller's string and keep nothing between calls, so a character split over
 * two calls is not joined. Both name lookups are binary searches and rest on the generated lists
 * being sorted by byte value and in capitals.
 */
#include "dbf/wide/code_page_tables.h"

#include <algorithm>
#include <cstring>

namespace dbf {
namespace {

// Puts six bits in each byte after the first: U+20AC becomes E2 82 AC. Marker values such as
// kInvalidByte are no characters and must be sorted out by the caller.
void AppendUtf8Char(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNothing = 0xFFFFFFFF;  // no character held back

class TableDecoder final : public CodePageDecoder {
 public:
  explicit TableDecoder(const CodePageTable& table) : table_(table) {}

  void AppendUtf8(std::string_view text, std::string& out) const override {
    // A character that a following mark may still combine with is held
    // back, as iconv holds it, and given out before anything else.
    char32_t held = kNothing;
    // Writes the held character before `c`, so the output keeps the order of the input;
    // give(kNothing) only empties the hold.
    auto give = [&](char32_t c) {
      if (held != kNothing) AppendUtf8Char(held, out);
      held = kNothing;
      if (c != kNothing) AppendUtf8Char(c, out);
    };
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::uint8_t byte = bytes[i];
      const char32_t c = table_.singles[byte];
      if (c == kLeadByte) {
        const char32_t pair = i + 1 < text.size()
                                  ? table_.pairs[table_.leads[byte] * 256 + bytes[i + 1]]
                                  : kInvalidByte;
        // A lead byte before a byte it makes no pair with, or at the end, is
        // U+FFFD alone; a pair refused as a whole is one U+FFFD.
        if (pair == kInvalidByte) {
          // `i` stays on the lead byte, so the next round reads the second byte as a character of
          // its own and does not lose it.
          give(kReplacement);
        } else {
          give(pair == kInvalidPair ? kReplacement : pair);
          ++i;
        }
        continue;
      }
      if (c == kInvalidByte) {
        give(kReplacement);
        continue;
      }
      if (held != kNothing) {
        if (const char32_t composed = Composed(held, byte); composed != kNothing) {
          // The composed character stays held, as a further mark may combine with it in turn.
          held = composed;
          continue;
        }
      }
      give(kNothing);
      // Only a table with compositions needs the hold; with others each character is written at
      // once.
      if (table_.compositionCount != 0) {
        held = c;
      } else {
        AppendUtf8Char(c, out);
      }
    }
    // Without this the last character of a text would be lost when the table has compositions.
    give(kNothing);
  }

 private:
  char32_t Composed(char32_t first, std::uint8_t mark) const {
    const CodePageComposition* begin = table_.compositions;
    const CodePageComposition* end = begin + table_.compositionCount;
    // The search goes by first character, then mark, the order of the table; the 0 in the key
    // takes no part in it.
    const auto it =
        std::lower_bound(begin, end, CodePageComposition{first, mark, 0},
                         [](const CodePageComposition& a, const CodePageComposition& b) {
                           return a.first != b.first ? a.first < b.first : a.mark < b.mark;
                         });
    return it != end && it->first == first && it->mark == mark ? it->composed : kNothing;
  }

  // A reference, not a copy: the table must outlive the decoder.
  const CodePageTable& table_;
};

// UTF-8 as iconv reads it: a well-formed sequence (no overlong form, no
// surrogate, nothing past U+10FFFF) is its character; any other byte is
// U+FFFD and the reading goes on after it.
class Utf8Decoder final : public CodePageDecoder {
 public:
  void AppendUtf8(std::string_view text, std::string& out) const override {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = SequenceLength(bytes + i, text.size() - i);
      if (length == 0) {
        AppendUtf8Char(kReplacement, out);
        // One byte only, whatever length the lead byte announced: E2 82 41 gives U+FFFD twice,
        // then "A".
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
    }
  }

 private:
  // The length of the well-formed sequence at `s`, or 0.
  static std::size_t SequenceLength(const std::uint8_t* s, std::size_t left) {
    const std::uint8_t b = s[0];
    if (b < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
    // C0 and C1 are left out, as they could only begin overlong forms.
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      // The narrowed ranges keep out overlong forms (E0 and F0), surrogates (ED 9F BF is U+D7FF,
      // the last before them) and values past F4 8F BF BF, U+10FFFF.
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return 0;
    }
    // `left` is compared first, so that a sequence cut off by the end of the text is refused
    // before its missing bytes are read.
    if (left < length || s[1] < low || s[1] > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
      if (s[k] < 0x80 || s[k] > 0xBF) return 0;
    }
    return length;
  }
};

std::string Capitals(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

bool IsAsciiChangingCodePage(std::string_view name) {
  const std::string wanted = Capitals(name);
  const std::span<const char* const> names = AsciiChangingCodePageNames();
  return std::binary_search(names.begin(), names.end(), wanted.c_str(),
                            [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

std::unique_ptr<CodePageDecoder> OpenTableCodePage(std::string_view name) {
  const std::string wanted = Capitals(name);
  const std::span<const CodePageName> names = CodePageNames();
  const auto it = std::lower_bound(
      names.begin(), names.end(), wanted,
      [](const CodePageName& entry, const std::string& n) { return n.compare(entry.name) > 0; });
  // The search gives the first name not below the wanted one, which may be another name.
  if (it == names.end() || wanted != it->name) return nullptr;
  if (!it->table) return std::make_unique<Utf8Decoder>();
  return std::make_unique<TableDecoder>(*it->table);
}

}  // namespace dbf
