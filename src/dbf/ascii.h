// ASCII helpers. Letter case of ASCII letters only: DBF names, file
// extensions, code-page names and date patterns are ASCII, whatever the code
// page of the texts (and the locale of the machine must not change how they
// compare). And stored bytes made fit for a message.
#pragma once

#include <string>
#include <string_view>

namespace dbf {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}
inline std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

// `bytes` with each control byte (below 0x20, and 0x7F) written as \xNN,
// so that a message quoting stored bytes is neither cut at a NUL nor
// broken by a line feed.
inline std::string EscapeControls(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace dbf
