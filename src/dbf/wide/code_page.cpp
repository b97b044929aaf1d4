#include "dbf/wide/code_page.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "dbf/ascii.h"
#include "dbf/cp1252.h"
#include "dbf/file_io.h"
#include "dbf/file_names.h"
#include "dbf/wide/code_page_tables.h"
#include "dbf/wide/own_code_pages.h"

namespace dbf {
namespace {

// The usual table of language-driver ids (dBASE, FoxPro and Visual FoxPro
// share it). The three code pages iconv does not have (Kamenický, Mazovia,
// Mac OS Greek) are own_code_pages.h's.
constexpr LanguageDriver kLanguageDrivers[] = {
    {0x01, "CP437", "U.S. MS-DOS"},
    {0x02, "CP850", "International MS-DOS"},
    {0x03, "CP1252", "Windows ANSI"},
    {0x04, "MACINTOSH", "Standard Macintosh"},
    {0x08, "CP865", "Danish OEM"},
    {0x09, "CP437", "Dutch OEM"},
    {0x0A, "CP850", "Dutch OEM (secondary)"},
    {0x0B, "CP437", "Finnish OEM"},
    {0x0D, "CP437", "French OEM"},
    {0x0E, "CP850", "French OEM (secondary)"},
    {0x0F, "CP437", "German OEM"},
    {0x10, "CP850", "German OEM (secondary)"},
    {0x11, "CP437", "Italian OEM"},
    {0x12, "CP850", "Italian OEM (secondary)"},
    {0x13, "CP932", "Japanese Shift-JIS"},
    {0x14, "CP850", "Spanish OEM (secondary)"},
    {0x15, "CP437", "Swedish OEM"},
    {0x16, "CP850", "Swedish OEM (secondary)"},
    {0x17, "CP865", "Norwegian OEM"},
    {0x18, "CP437", "Spanish OEM"},
    {0x19, "CP437", "English OEM (Britain)"},
    {0x1A, "CP850", "English OEM (Britain) (secondary)"},
    {0x1B, "CP437", "English OEM (U.S.)"},
    {0x1C, "CP863", "French OEM (Canada)"},
    {0x1D, "CP850", "French OEM (secondary)"},
    {0x1F, "CP852", "Czech OEM"},
    {0x22, "CP852", "Hungarian OEM"},
    {0x23, "CP852", "Polish OEM"},
    {0x24, "CP860", "Portuguese OEM"},
    {0x25, "CP850", "Portuguese OEM (secondary)"},
    {0x26, "CP866", "Russian OEM"},
    {0x37, "CP850", "English OEM (U.S.) (secondary)"},
    {0x40, "CP852", "Romanian OEM"},
    {0x4D, "CP936", "Chinese GBK (PRC)"},
    {0x4E, "CP949", "Korean (ANSI/OEM)"},
    {0x4F, "CP950", "Chinese Big 5 (Taiwan)"},
    {0x50, "CP874", "Thai (ANSI/OEM)"},
    {0x57, "CP1252", "ANSI"},
    {0x58, "CP1252", "Western European ANSI"},
    {0x59, "CP1252", "Spanish ANSI"},
    {0x64, "CP852", "Eastern European MS-DOS"},
    {0x65, "CP866", "Russian MS-DOS"},
    {0x66, "CP865", "Nordic MS-DOS"},
    {0x67, "CP861", "Icelandic MS-DOS"},
    {0x68, "KAMENICKY", "Kamenicky (Czech) MS-DOS"},
    {0x69, "MAZOVIA", "Mazovia (Polish) MS-DOS"},
    {0x6A, "CP737", "Greek MS-DOS (437G)"},
    {0x6B, "CP857", "Turkish MS-DOS"},
    {0x78, "CP950", "Traditional Chinese Windows"},
    {0x79, "CP949", "Korean Windows"},
    {0x7A, "CP936", "Chinese Simplified Windows"},
    {0x7B, "CP932", "Japanese Windows"},
    {0x7C, "CP874", "Thai Windows"},
    {0x7D, "CP1255", "Hebrew Windows"},
    {0x7E, "CP1256", "Arabic Windows"},
    {0x96, "MAC-CYRILLIC", "Russian Macintosh"},
    {0x97, "MAC-CENTRALEUROPE", "Macintosh EE"},
    {0x98, "MAC-GREEK", "Greek Macintosh"},
    {0xC8, "CP1250", "Eastern European Windows"},
    {0xC9, "CP1251", "Russian Windows"},
    {0xCA, "CP1254", "Turkish Windows"},
    {0xCB, "CP1253", "Greek Windows"},
};

}  // namespace

std::optional<LanguageDriver> LanguageDriverById(std::uint8_t id) {
  const auto it = std::find_if(std::begin(kLanguageDrivers), std::end(kLanguageDrivers),
                               [id](const LanguageDriver& d) { return d.id == id; });
  if (it == std::end(kLanguageDrivers)) return std::nullopt;
  return *it;
}

std::optional<std::string> CodePageFromCpgText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  // A name is printable ASCII: anything else is no .cpg text.
  if (!std::all_of(text.begin(), text.end(),
                   [](unsigned char c) { return c >= 0x20 && c <= 0x7E; })) {
    return std::nullopt;
  }
  std::string name = AsciiUpper(text);
  if (name.rfind("ANSI ", 0) == 0) name = name.substr(5);  // "ANSI 1252"
  if (!name.empty() &&
      std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // The ESRI numbers: 8859x for ISO-8859-x, a bare number for a code page.
    if (name.rfind("8859", 0) == 0 && name.size() > 4) return "ISO-8859-" + name.substr(4);
    return "CP" + name;
  }
  return name;
}

bool IsWindows1252Name(std::string_view name) {
  std::string n = AsciiUpper(name);
  std::erase_if(n, [](char c) { return c == '-' || c == '_' || c == ' '; });
  return n == "CP1252" || n == "WINDOWS1252";
}

namespace {

// The engine's tables first, which decode alike everywhere; the system's
// decoder (iconv on Linux) for the names they do not have.
std::unique_ptr<CodePageDecoder> OpenCodePage(const std::string& name) {
  if (auto decoder = OpenTableCodePage(name)) return decoder;
  return Env::Default().OpenCodePage(name);
}

bool Decodable(const std::string& name) {
  return TextDecoder::Create(name).has_value();
}

// Whether `decoder` leaves every printable ASCII character, line feed and
// carriage return as it is: the names, numbers and dates of a DBF file are
// ASCII, whatever the code page of its texts.
bool KeepsAscii(const CodePageDecoder& decoder) {
  std::string ascii = "\r\n";
  for (char c = 0x20; c < 0x7F; ++c) ascii += c;
  std::string out;
  decoder.AppendUtf8(ascii, out);
  return out == ascii;
}

}  // namespace

std::optional<std::string> CodePageFromDriverName(std::string_view name) {
  // The Borland Database Engine's dBASE drivers: "DB", the DOS code page's
  // three digits, then the country ("DB437US0", "DB850DE0", "DB852HDC").
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (name.size() >= 5 && name.substr(0, 2) == "DB" && digit(name[2]) && digit(name[3]) &&
      digit(name[4])) {
    return "CP" + std::string(name.substr(2, 3));
  }
  if (name == "DBWINUS0" || name == "DBWINWE0") return std::string("CP1252");  // Windows ANSI
  return std::nullopt;
}

CodePageChoice ChooseCodePage(std::uint8_t languageDriver, std::string_view driverName,
                              const std::string& tablePath) {
  if (const auto cpg = FindCompanionFile(tablePath, ".cpg")) {
    const auto text = ReadFileStart(*cpg, 64);  // a name, not a document
    const auto name = text ? CodePageFromCpgText(*text) : std::nullopt;
    if (name && Decodable(*name)) return {*name, BaseName(*cpg)};
  }
  if (const auto name = CodePageFromDriverName(driverName); name && Decodable(*name)) {
    return {*name, "language driver " + std::string(driverName)};
  }
  char id[8];
  std::snprintf(id, sizeof id, "0x%02X", languageDriver);
  if (const auto driver = LanguageDriverById(languageDriver);
      driver && Decodable(std::string(driver->codePage))) {
    return {std::string(driver->codePage),
            "language driver " + std::string(id) + " (" + std::string(driver->description) + ")"};
  }
  // 0 is "not recorded"; any other byte the table does not have is unknown.
  if (languageDriver != 0 && !LanguageDriverById(languageDriver)) {
    return {"CP1252", "default; language driver " + std::string(id) + " unknown"};
  }
  if (!driverName.empty()) {
    return {"CP1252", "default; language driver " + std::string(driverName) + " unknown"};
  }
  return {"CP1252", "default"};
}

std::optional<std::string> WhyNoDecoder(const std::string& name) {
  if (name.empty()) return std::string("no encoding name given");
  // iconv reads "" and "//" as the locale's code page and takes suffixes
  // after "//": a name is a plain name.
  if (name.find_first_of("/\0") != std::string::npos) {
    return "'" + name + "' is no encoding name";
  }
  if (IsWindows1252Name(name) || OwnCodePageUpperHalf(name)) return std::nullopt;
  const std::unique_ptr<CodePageDecoder> decoder = OpenCodePage(name);
  if (!decoder && !IsAsciiChangingCodePage(name)) return "unknown encoding '" + name + "'";
  if (!decoder || !KeepsAscii(*decoder)) {
    return "encoding '" + name + "' does not keep ASCII as it is, as DBF files do";
  }
  return std::nullopt;
}

std::optional<TextDecoder> TextDecoder::Create(const std::string& name) {
  if (WhyNoDecoder(name)) return std::nullopt;
  if (IsWindows1252Name(name)) return TextDecoder(name, nullptr);
  if (const auto* upper = OwnCodePageUpperHalf(name)) return TextDecoder(name, nullptr, upper);
  std::unique_ptr<CodePageDecoder> decoder = OpenCodePage(name);
  if (!decoder) return std::nullopt;
  return TextDecoder(name, std::move(decoder));
}

std::string TextDecoder::ToUtf8(std::string_view bytes) const {
  std::string out;
  if (own_) {
    AppendOwnCodePage(*own_, bytes, out);
  } else if (system_) {
    system_->AppendUtf8(bytes, out);
  } else {
    out = cp1252::ToUtf8(bytes);
  }
  return out;
}

}  // namespace dbf
