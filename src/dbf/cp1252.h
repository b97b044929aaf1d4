// Windows-1252, the code page of the archives' texts and of the interface
// texts. Bytes stay bytes inside the engine; these two functions are used
// once, where text leaves the engine (display, tool output) or enters it
// (what the user types before a search).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dbf::cp1252 {

// The Unicode code point of one byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, so every byte decodes and a round trip is lossless.
char32_t ToCodePoint(unsigned char byte);

// The byte of a code point, or nothing when the code page cannot hold it.
std::optional<unsigned char> FromCodePoint(char32_t cp);

// Decodes Windows-1252 bytes into UTF-8.
std::string ToUtf8(std::string_view bytes);

// Encodes UTF-8 into Windows-1252; nothing when a character cannot be held
// or the input is not valid UTF-8.
std::optional<std::string> FromUtf8(std::string_view utf8);

}  // namespace dbf::cp1252
