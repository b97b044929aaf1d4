// The substring test with ASCII folding: the rule itself, and the SIMD scan
// against a plain reference over haystacks of every length around the
// 16- and 32-byte blocks.
#include <gtest/gtest.h>

#include <random>

#include "dbf/folded_search.h"
#include "dbf/search_table.h"

namespace dbf {
namespace {

TEST(MatchRule, FoldsOnlyTheAsciiCapitals) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string folded = FoldText(all);
  for (int b = 0; b < 256; ++b) {
    const int want = (b >= 'A' && b <= 'Z') ? b + 32 : b;
    EXPECT_EQ(static_cast<unsigned char>(folded[static_cast<std::size_t>(b)]), want) << b;
  }
}

TEST(MatchRule, SubstringWithAsciiLettersFoldedAndEveryOtherByteExact) {
  struct Case {
    const char* name;
    std::string text, typed;
    bool found;
  };
  const Case cases[] = {
      {"small finds capitals", "ZELDORIA", "zeldoria", true},
      {"capitals find small", "zeldoria", "ZELDORIA", true},
      {"mixed case", "la Zeldoria II", "zELDOria", true},
      {"capital accented letter vs small", "\xC8pico", "\xE8pico", false},  // È / è
      {"small accented letter vs capital", "\xE8pico", "\xC8PICO", false},
      {"accented letter exact", "\xC8pico", "\xC8PICO", true},
      {"@ is not a folded backquote", "a@b", "a`b", false},
      {"[ is not a folded {", "x[y", "x{y", false},
      {"empty text occurs nowhere", "abc", "", false},
      {"empty field holds nothing", "", "a", false},
      {"longer than the field", "ab", "abc", false},
      {"at the very end", "xxxxab", "AB", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsFolded(c.text, FoldText(c.typed)), c.found) << c.name;
  }
}

// The first folded occurrence (or NUL) at or after `from`, one position at a time.
std::size_t Reference(std::string_view hay, std::string_view folded, std::size_t from,
                      bool stopAtNul) {
  for (std::size_t i = from; i < hay.size(); ++i) {
    if (stopAtNul && hay[i] == '\0') return i;
    if (!folded.empty() && i + folded.size() <= hay.size() &&
        FoldText(hay.substr(i, folded.size())) == folded) {
      return i;
    }
  }
  return TFoldedFinder::npos;
}

TEST(FoldedFinder, AgreesWithThePlainScanAtEveryLengthAndStart) {
  std::mt19937 random(7);
  // A small alphabet makes partial matches (first and last byte equal,
  // middle different) common; NUL and high bytes take part too.
  const std::string alphabet = std::string("aAbBzZ@`\xC8\xE8 ") + '\0';
  const std::string needles[] = {"a", "ab", "aZb", "zba`", std::string("b\xE8", 2), "abababababab"};
  for (int round = 0; round < 400; ++round) {
    const std::size_t length = static_cast<std::size_t>(random() % 140);
    std::string hay(length, ' ');
    for (char& c : hay) c = alphabet[random() % alphabet.size()];
    for (const std::string& needle : needles) {
      const TFoldedFinder finder(needle);
      const std::string folded = FoldText(needle);
      for (std::size_t from = 0; from <= length; from += 1 + random() % 9) {
        ASSERT_EQ(finder.Find(hay, from), Reference(hay, folded, from, false))
            << "needle " << needle << " length " << length << " from " << from;
        ASSERT_EQ(finder.FindOrNul(hay, from), Reference(hay, folded, from, true))
            << "needle " << needle << " length " << length << " from " << from;
      }
    }
  }
}

// Long blank texts with one thing planted: the wide scan steps over blocks
// with nothing in them, so a lone occurrence or NUL must be found at any
// offset within a step and across the boundary between two steps.
TEST(FoldedFinder, FindsALoneOccurrenceOrNulAtEveryOffset) {
  const std::string needles[] = {"z", "zeldoria", std::string("Z\xE8", 2)};
  for (const std::string& needle : needles) {
    const TFoldedFinder finder(needle);
    const std::string folded = FoldText(needle);
    for (std::size_t at = 0; at + needle.size() <= 200; ++at) {
      std::string hay(200, ' ');
      hay.replace(at, needle.size(), needle);
      ASSERT_EQ(finder.Find(hay), at) << needle << " at " << at;
      // A near miss before it (first byte only) must not stop the scan.
      if (at >= 2) hay[at - 2] = needle[0];
      ASSERT_EQ(finder.FindOrNul(hay), Reference(hay, folded, 0, true)) << needle << " at " << at;
      hay.assign(200, ' ');
      hay[at] = '\0';
      ASSERT_EQ(finder.FindOrNul(hay), at) << "NUL at " << at;
      ASSERT_EQ(finder.Find(hay), TFoldedFinder::npos) << "NUL at " << at;
    }
  }
}

TEST(FoldedFinder, EmptyNeedleFindsOnlyNulBytes) {
  const TFoldedFinder finder("");
  const std::string hay = std::string(100, 'a') + '\0' + "b";
  EXPECT_EQ(finder.Find(hay), TFoldedFinder::npos);
  EXPECT_EQ(finder.FindOrNul(hay), 100u);
  EXPECT_EQ(finder.FindOrNul(hay, 101), TFoldedFinder::npos);
}

}  // namespace
}  // namespace dbf
