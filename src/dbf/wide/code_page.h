// Code pages of DBF texts: the language-driver byte of a header, the
// shapefile convention of a ".cpg" file beside the table, and the decoder
// that turns a field's bytes into UTF-8. The engine keeps record bytes as
// bytes; a decoder is used once, where text leaves it (the tool's output).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dbf/platform/env.h"

namespace dbf {

// The code page the language-driver id names, as iconv spells it ("CP437"),
// with the driver's description; nothing for an id not in the table (0
// among them: "not recorded").
struct LanguageDriver {
  std::uint8_t id;
  std::string_view codePage;
  std::string_view description;
};
std::optional<LanguageDriver> LanguageDriverById(std::uint8_t id);

// The code page a ".cpg" file's text names ("1252", "ANSI 1252", "UTF-8",
// "88591", ...), as iconv spells it; nothing for an empty text.
std::optional<std::string> CodePageFromCpgText(std::string_view text);

// True for the names of Windows-1252 ("cp1252", "Windows-1252", any case).
bool IsWindows1252Name(std::string_view name);

// The code page chosen for a table and why, for `info`.
struct CodePageChoice {
  std::string name;  // as given to TextDecoder::Create
  // "--encoding", "file.cpg", "language driver DB852HDC", "language driver
  // 0x57 (ANSI)", "default", "default; language driver 0x42 unknown"
  std::string reason;
};

// The code page a dBASE 7 language-driver name names ("DB852HDC": the DOS
// code page in its digits; "DBWINUS0", "DBWINWE0": Windows ANSI), as iconv
// spells it; nothing for another name.
std::optional<std::string> CodePageFromDriverName(std::string_view name);

// The code page of a table's texts, when the user names none: a ".cpg" file
// beside the table (same name, any case), which the program that wrote the
// table wrote as the convention's authority; else the dBASE 7 language
// driver name; else the language-driver id; else Windows-1252, the code
// page of the archives. A .cpg text, name or id that names a code page
// iconv does not know is passed over.
CodePageChoice ChooseCodePage(std::uint8_t languageDriver, std::string_view driverName,
                              const std::string& tablePath);

// Why `name` can give no decoder: empty, not a plain name ("//", a "//"
// suffix), unknown to iconv, or a code page that does not keep ASCII as it
// is (UTF-16, UTF-32, EBCDIC), which no DBF file's texts are in. Nothing
// when it can.
std::optional<std::string> WhyNoDecoder(const std::string& name);

// Turns bytes of one code page into UTF-8. Windows-1252 uses the engine's
// own table (cp1252.h), so its five undefined bytes decode as the C1
// controls of the same value, as everywhere else in the program; every
// other code page goes through iconv, but for those iconv does not have
// (own_code_pages.h). A byte sequence the code page cannot
// decode becomes U+FFFD and the decoding goes on.
class TextDecoder {
 public:
  // Nothing for a name WhyNoDecoder refuses.
  static std::optional<TextDecoder> Create(const std::string& name);
  TextDecoder(TextDecoder&& other) noexcept = default;
  TextDecoder& operator=(TextDecoder&& other) noexcept = default;
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  std::string ToUtf8(std::string_view bytes) const;
  const std::string& Name() const { return name_; }

 private:
  TextDecoder(std::string name, std::unique_ptr<CodePageDecoder> system,
              const std::array<char16_t, 128>* own = nullptr)
      : name_(std::move(name)), system_(std::move(system)), own_(own) {}
  std::string name_;
  std::unique_ptr<CodePageDecoder> system_;         // null for Windows-1252 and our own
                                                    // tables; else the tables or the system's
  const std::array<char16_t, 128>* own_ = nullptr;  // own_code_pages.h's, or nullptr
};

}  // namespace dbf
