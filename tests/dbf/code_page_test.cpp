// Code pages: the driver-id table, .cpg names, the choice for a table and
// the decoders, Windows-1252 keeping the program's own mapping.
#include "dbf/wide/code_page.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "dbf_test_support.h"

namespace dbf::test {
namespace {

TEST(CodePage, LanguageDriverIds) {
  const std::pair<std::uint8_t, const char*> known[] = {
      {0x01, "CP437"},
      {0x03, "CP1252"},
      {0x26, "CP866"},
      {0x57, "CP1252"},
      {0x64, "CP852"},
      {0x7A, "CP936"},
      {0xC8, "CP1250"},
      {0xC9, "CP1251"},
      // Code pages iconv does not have: the program's own tables.
      {0x68, "KAMENICKY"},
      {0x69, "MAZOVIA"},
      {0x98, "MAC-GREEK"},
  };
  for (const auto& [id, name] : known) {
    const auto driver = LanguageDriverById(id);
    ASSERT_TRUE(driver) << int{id};
    EXPECT_EQ(driver->codePage, name) << int{id};
  }
  EXPECT_FALSE(LanguageDriverById(0x00));  // not recorded
  EXPECT_FALSE(LanguageDriverById(0x42));  // no driver has it
}

TEST(CodePage, CpgTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"1252", "CP1252"},      {"ANSI 1251\r\n", "CP1251"}, {" UTF-8\n", "UTF-8"},
      {"88591", "ISO-8859-1"}, {"cp866", "CP866"},          {"ISO-8859-2", "ISO-8859-2"},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(CodePageFromCpgText(text), name) << text;
  EXPECT_EQ(CodePageFromCpgText(" \n"), std::nullopt);
  // Binary junk names nothing.
  EXPECT_EQ(CodePageFromCpgText(std::string("\0\0\x01", 3)), std::nullopt);
  EXPECT_EQ(CodePageFromCpgText("\xff\xfe"
                                "1252"),
            std::nullopt);
}

TEST(CodePage, DecodersOfEachFamily) {
  const struct {
    const char* codePage;
    std::string bytes;
    const char* utf8;
  } cases[] = {
      // Windows-1252 keeps the five undefined bytes as C1 controls, like the browser.
      {"cp1252", "\x80\x81\x8d\xe9", "\u20ac\u0081\u008d\u00e9"},
      {"Windows-1252", "\x9d", "\u009d"},
      {"CP437", "\x82\x9a\xc9", "\u00e9\u00dc\u2554"},   // DOS
      {"CP1251", "\xcf\xf0\xe8", "\u041f\u0440\u0438"},  // Cyrillic (Windows)
      {"CP866", "\x8f\xe0\xa8", "\u041f\u0440\u0438"},   // Cyrillic (DOS)
      {"CP1250", "\x8a\xb9\xe8", "\u0160\u0105\u010d"},  // Central European
      {"UTF-8",
       "a\xff"
       "b",
       "a\ufffd"
       "b"},                        // undecodable byte replaced
      {"CP932", "\x82", "\ufffd"},  // sequence cut at the end
      // Bytes a code page leaves undefined are U+FFFD, as iconv has them,
      // on every system (Windows' own conversion gives C1 controls).
      {"CP1251", "\x98", "\ufffd"},
      {"CP874", "\xdb", "\ufffd"},
      {"CP1257", "\xa1", "\ufffd"},
      {"CP936", "\xc4\xe3", "\u4f60"},
      {"CP950", "\xa7\x41", "\u4f60"},
      {"MAC-CYRILLIC", "\x80", "\u0410"},
      // A letter held back for a point that might follow is kept before an
      // undecodable byte, and combines with a point that does follow.
      {"CP1255", "\xf9\xff", "\u05e9\ufffd"},
      {"CP1255", "\xf9\xd1", "\ufb2a"},
      // The program's own tables: letters of each, a byte kept from code page 437.
      {"Mazovia", "\x86\x8d\x98\x9b\xa0\xa7\xb0", "\u0105\u0107\u015a\u00a2\u0179\u017c\u2591"},
      {"KAMENICKY", "\x80\x87\x9b\xa8\xab\xe1", "\u010c\u010d\u0160\u0161\u0154\u00df"},
      {"mac-greek", "\xa1\xe1\xf7\x9c\xff", "\u0393\u03b1\u03c2\u20ac\u00ad"},
  };
  for (const auto& c : cases) {
    const auto decoder = TextDecoder::Create(c.codePage);
    ASSERT_TRUE(decoder) << c.codePage;
    EXPECT_EQ(decoder->ToUtf8(c.bytes), c.utf8) << c.codePage;
    EXPECT_EQ(decoder->ToUtf8(""), "") << c.codePage;
  }
  EXPECT_FALSE(TextDecoder::Create("no-such-code-page"));
}

// A code page only the system's converter has: a shift byte at the end,
// which the converter takes in before it fails, becomes U+FFFD.
TEST(CodePage, SystemConverterShiftByteAtEnd) {
  const auto decoder = TextDecoder::Create("ISO-2022-CN-EXT");
#if defined(_WIN32)
  if (!decoder) GTEST_SKIP() << "no system converter on Windows";
#endif
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->ToUtf8("ab\x0e"), "ab\ufffd");
}

// Names that would decode nothing usefully are refused, each with its reason.
TEST(CodePage, NamesThatGiveNoDecoder) {
  const std::pair<const char*, const char*> refused[] = {
      {"", "no encoding name given"},
      {"//", "'//' is no encoding name"},
      {"CP437//IGNORE", "'CP437//IGNORE' is no encoding name"},
      {"no-such-code-page", "unknown encoding 'no-such-code-page'"},
      {"UTF-16", "encoding 'UTF-16' does not keep ASCII as it is, as DBF files do"},
      {"UTF-32LE", "encoding 'UTF-32LE' does not keep ASCII as it is, as DBF files do"},
      {"IBM037", "encoding 'IBM037' does not keep ASCII as it is, as DBF files do"},  // EBCDIC
  };
  for (const auto& [name, reason] : refused) {
    EXPECT_EQ(WhyNoDecoder(name), reason) << name;
    EXPECT_FALSE(TextDecoder::Create(name)) << name;
  }
  for (const char* name : {"UTF-8", "cp1252", "CP437", "ISO-8859-2", "CP932", "mazovia"}) {
    EXPECT_EQ(WhyNoDecoder(name), std::nullopt) << name;
  }
}

TEST(CodePage, ChoiceForATable) {
  TempDir dir;
  WriteFile(dir.File("shape.DBF"), "");
  WriteFile(dir.File("shape.Cpg"), "ANSI 1251");
  WriteFile(dir.File("odd.dbf"), "");
  WriteFile(dir.File("odd.cpg"), "nonsense-page");
  WriteFile(dir.File("junk.dbf"), "");
  WriteFile(dir.File("junk.cpg"), std::string("\0\0\xff\x01", 4));
  WriteFile(dir.File("utf.dbf"), "");
  WriteFile(dir.File("utf.cpg"), "UTF-8\r\n");
  // The .cpg first (the writer of the table wrote it), then a dBASE 7
  // driver name, then the driver id.
  const struct {
    std::uint8_t driver;
    const char* driverName;
    const char* table;
    const char* name;
    const char* reason;
  } cases[] = {
      {0xC9, "", "plain.dbf", "CP1251", "language driver 0xC9 (Russian Windows)"},
      {0x26, "", "shape.DBF", "CP1251", "shape.Cpg"},
      {0x57, "", "utf.dbf", "UTF-8", "utf.cpg"},
      {0x00, "", "shape.DBF", "CP1251", "shape.Cpg"},
      {0x69, "", "plain.dbf", "MAZOVIA", "language driver 0x69 (Mazovia (Polish) MS-DOS)"},
      {0x26, "", "odd.dbf", "CP866", "language driver 0x26 (Russian OEM)"},
      {0x00, "DB852HDC", "plain.dbf", "CP852", "language driver DB852HDC"},
      {0x00, "DBWINUS0", "plain.dbf", "CP1252", "language driver DBWINUS0"},
      {0x00, "DB852HDC", "shape.DBF", "CP1251", "shape.Cpg"},
      {0x00, "XX", "plain.dbf", "CP1252", "default; language driver XX unknown"},
      {0x42, "", "shape.DBF", "CP1251", "shape.Cpg"},  // an id no driver has
      {0x42, "", "plain.dbf", "CP1252", "default; language driver 0x42 unknown"},
      {0x00, "", "odd.dbf", "CP1252", "default"},
      {0x00, "", "junk.dbf", "CP1252", "default"},
      {0x00, "", "plain.dbf", "CP1252", "default"},
  };
  for (const auto& c : cases) {
    const CodePageChoice choice = ChooseCodePage(c.driver, c.driverName, dir.File(c.table));
    EXPECT_EQ(choice.name, c.name) << c.table << " " << int{c.driver};
    EXPECT_EQ(choice.reason, c.reason) << c.table << " " << int{c.driver};
  }
}

// A .cpg beside a table is read only as a small regular file: a FIFO (which
// would wait for a writer), a link to a device that never ends, or a huge
// file cost nothing and name no code page.
TEST(CodePage, CpgThatIsNoSmallFile) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no FIFOs and no /dev/zero";
#else
  TempDir dir;
  WriteFile(dir.File("fifo.dbf"), "");
  ASSERT_EQ(::mkfifo(dir.File("fifo.cpg").c_str(), 0600), 0);
  WriteFile(dir.File("zero.dbf"), "");
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.cpg"));
  WriteFile(dir.File("huge.dbf"), "");
  WriteFile(dir.File("huge.cpg"), "1251");
  std::filesystem::resize_file(dir.File("huge.cpg"), std::uint64_t{1} << 30);  // sparse
  for (const char* table : {"fifo.dbf", "zero.dbf", "huge.dbf"}) {
    const CodePageChoice choice = ChooseCodePage(0, "", dir.File(table));
    EXPECT_EQ(choice.name, "CP1252") << table;
    EXPECT_EQ(choice.reason, "default") << table;
  }
#endif
}

}  // namespace
}  // namespace dbf::test
