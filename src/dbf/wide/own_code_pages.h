// Code pages of DBF language drivers that iconv does not have: Mazovia,
// Kamenický and Mac OS Greek. Each keeps ASCII in bytes 0x00 to 0x7F; the
// tables hold bytes 0x80 to 0xFF.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dbf {

// The upper half of the code page named `name` ("Mazovia", "Kamenicky",
// "Mac-Greek", any letter case); nullptr for another name.
const std::array<char16_t, 128>* OwnCodePageUpperHalf(std::string_view name);

// Appends `bytes` of such a code page to `out` in UTF-8.
void AppendOwnCodePage(const std::array<char16_t, 128>& upper, std::string_view bytes,
                       std::string& out);

}  // namespace dbf
