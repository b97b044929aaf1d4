// Code pages as tables: made from the building machine's iconv
// (make_code_page_tables.py, glibc's on Debian) and applied as iconv applies
// them, so that a text decodes to the same UTF-8 on every build, Windows'
// too, which has no iconv, U+FFFD for the same bytes. Every code page of the
// language-driver table is here, with every one-byte code page iconv has.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dbf/platform/env.h"

namespace dbf {

// A letter and a following mark that iconv gives as one character.
struct CodePageComposition {
  char32_t first;
  std::uint8_t mark;  // the byte of the mark
  char32_t composed;
};

struct CodePageTable {
  // The character of each byte; kInvalidByte, or kLeadByte for the first
  // byte of a pair.
  const char32_t* singles;
  // Pairs: leads[first byte] is the row of 256 in pairs for its second
  // byte; kInvalidByte there makes the first byte alone U+FFFD,
  // kInvalidPair both bytes.
  const std::uint16_t* leads;
  const char32_t* pairs;
  // Sorted by first character, then mark.
  const CodePageComposition* compositions;
  std::size_t compositionCount;
};
inline constexpr char32_t kInvalidByte = 0xFFFFFFFF;
inline constexpr char32_t kLeadByte = 0xFFFFFFFE;
inline constexpr char32_t kInvalidPair = 0xFFFFFFFD;

// A name of a code page as iconv spells it, in capitals; null table for UTF-8.
struct CodePageName {
  const char* name;
  const CodePageTable* table;
};

// Every name the tables know, sorted (generated).
std::span<const CodePageName> CodePageNames();

// The names iconv has for code pages without a table that do not keep
// ASCII as it is (UTF-16, UTF-32, ...), in capitals, sorted (generated).
std::span<const char* const> AsciiChangingCodePageNames();

// Whether `name` (any letter case) is one of those.
bool IsAsciiChangingCodePage(std::string_view name);

// The decoder of the code page `name` (any letter case), or null for a name
// the tables do not have.
std::unique_ptr<CodePageDecoder> OpenTableCodePage(std::string_view name);

}  // namespace dbf
