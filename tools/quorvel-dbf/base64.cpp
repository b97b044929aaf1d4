/*
 * Encodes bytes as base64 in one pass: each three bytes become four digits, and one or two bytes
 * left over are padded with '='.
 */
#include "base64.h"

#include <cstdint>

namespace quorvel_dbf {

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Widened through unsigned char, so that a byte of 0x80 or more cannot sign-extend into its
  // neighbours.
  const auto byte = [&bytes](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(group >> shift) & 63];
  }
  const std::size_t left = bytes.size() - i;  // 0, 1 or 2 bytes: padded to four digits
  if (left > 0) {
    // The single byte "M" (0x4D) gives "TQ==".
    const std::uint32_t group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left == 2 ? kDigits[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace quorvel_dbf
