// The code-page tables a build without iconv decodes with (Windows'), held
// against this machine's iconv, the decoder of the Linux build: every name,
// every byte alone, every pair of a double-byte code page, and random texts
// rich in the bytes where decoders differ (leads, marks, undefined bytes).
#include "dbf/wide/code_page_tables.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "dbf/platform/env.h"

namespace dbf::test {
namespace {

std::string Decode(const CodePageDecoder& decoder, std::string_view bytes) {
  std::string out;
  decoder.AppendUtf8(bytes, out);
  return out;
}

std::string Hex(std::string_view bytes) {
  std::string hex;
  char digits[4];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", c);
    hex += digits;
  }
  return hex;
}

// The pieces a random text is made of: bytes that stand alone, valid pairs,
// and a lead byte before a byte it makes no pair with. A pair that glibc
// refuses as a whole (CP949's unassigned ones) is left out: glibc takes
// its bytes and says it stopped before them, so iconv itself cannot be
// told where the next character starts (the tables give one U+FFFD).
std::vector<std::string> Pieces(const CodePageTable* table) {
  std::vector<std::string> pieces;
  for (int b = 0; b < 256; ++b) {
    if (!table || table->singles[b] != kLeadByte) pieces.emplace_back(1, static_cast<char>(b));
  }
  if (!table) {
    // UTF-8: characters of each length, with the forms it forbids
    // (overlong, surrogate) and sequences cut short. Past U+10FFFF the
    // tables part from glibc (Utf8NotPastTheLastCharacter).
    for (const char* sequence :
         {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xED\xA0\x80", "\xE0\x80\x80",
          "\xC0\xAF", "\xE2\x82", "\xF0\x9F\x98", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF"}) {
      pieces.insert(pieces.end(), 20, sequence);
    }
  }
  if (!table || !table->leads) return pieces;
  for (int lead = 0x80; lead < 256; ++lead) {
    if (table->singles[lead] != kLeadByte) continue;
    for (int trail = 0; trail < 256; trail += 7) {
      const char32_t c = table->pairs[table->leads[lead] * 256 + trail];
      if (c == kInvalidPair || (c == kInvalidByte && table->singles[trail] == kLeadByte)) continue;
      pieces.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  return pieces;
}

TEST(CodePageTables, DecodeAsIconvDoes) {
  std::mt19937 random(26);
  for (const CodePageName& entry : CodePageNames()) {
    SCOPED_TRACE(entry.name);
    const auto iconv = Env::Default().OpenCodePage(entry.name);
    ASSERT_TRUE(iconv);
    const auto table = OpenTableCodePage(entry.name);
    ASSERT_TRUE(table);
    for (int b = 0; b < 256; ++b) {
      const std::string one(1, static_cast<char>(b));
      ASSERT_EQ(Decode(*table, one), Decode(*iconv, one)) << Hex(one);
    }
    if (entry.table && entry.table->leads) {
      for (int lead = 0x80; lead < 256; ++lead) {
        if (entry.table->singles[lead] != kLeadByte) continue;
        for (int trail = 0; trail < 256; ++trail) {
          const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
          ASSERT_EQ(Decode(*table, pair), Decode(*iconv, pair)) << Hex(pair);
        }
      }
    }
    // Texts of pieces, most of them from above 0x7F, where code pages differ.
    const std::vector<std::string> pieces = Pieces(entry.table);
    std::uniform_int_distribution<std::size_t> length(0, 9), piece(0, pieces.size() - 1);
    for (int n = 0; n < 300; ++n) {
      std::string text;
      for (std::size_t k = length(random); k > 0; --k) text += pieces[piece(random)];
      ASSERT_EQ(Decode(*table, text), Decode(*iconv, text)) << Hex(text);
    }
  }
}

// Both decoders of CP949 take an unassigned pair as one U+FFFD, and iconv's
// no longer steps past the end of the text after it.
TEST(CodePageTables, PairRefusedAsAWhole) {
  const auto table = OpenTableCodePage("CP949");
  const auto iconv = Env::Default().OpenCodePage("CP949");
  ASSERT_TRUE(table && iconv);
  EXPECT_EQ(Decode(*table, "\xA2\xE8"), "\uFFFD");
  EXPECT_EQ(Decode(*iconv, "\xA2\xE8"), "\uFFFD");
  EXPECT_EQ(Decode(*table,
                   "\xA2\xE8"
                   "A"),
            "\uFFFD"
            "A");
}

// glibc passes on sequences for numbers past U+10FFFF (up to six bytes),
// which no UTF-8 reader takes: the engine's decoder, on every system, gives
// U+FFFD for each of their bytes.
TEST(CodePageTables, Utf8NotPastTheLastCharacter) {
  const auto utf8 = OpenTableCodePage("UTF-8");
  ASSERT_TRUE(utf8);
  EXPECT_EQ(Decode(*utf8, "\xF4\x8F\xBF\xBF"), "\U0010FFFF");
  EXPECT_EQ(Decode(*utf8, "a\xF4\x90\x80\x80"), "a\uFFFD\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(Decode(*utf8, "\xF8\x88\x80\x80\x80"), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

// The names refused without a table are those whose iconv decoder changes
// ASCII, so that the refusal is the same with iconv and without.
TEST(CodePageTables, NamesRefusedForChangingAscii) {
  std::string ascii = "\r\n";
  for (char c = 0x20; c < 0x7F; ++c) ascii += c;
  EXPECT_TRUE(IsAsciiChangingCodePage("utf-16"));
  EXPECT_TRUE(IsAsciiChangingCodePage("UTF-32LE"));
  for (const char* name : AsciiChangingCodePageNames()) {
    const auto iconv = Env::Default().OpenCodePage(name);
    ASSERT_TRUE(iconv) << name;
    EXPECT_NE(Decode(*iconv, ascii), ascii) << name;
  }
}

// The names of the language-driver table are all there, in any letter case.
TEST(CodePageTables, KnowTheDriverTablesNames) {
  for (const char* name :
       {"CP437", "cp850", "CP932", "CP936", "CP949", "CP950", "CP874", "CP1255", "MACINTOSH",
        "MAC-CYRILLIC", "MAC-CENTRALEUROPE", "utf-8", "ISO-8859-2", "KOI8-R", "CP1257"}) {
    EXPECT_TRUE(OpenTableCodePage(name)) << name;
  }
  EXPECT_FALSE(OpenTableCodePage("no-such-code-page"));
  EXPECT_FALSE(OpenTableCodePage(""));
}

}  // namespace
}  // namespace dbf::test
