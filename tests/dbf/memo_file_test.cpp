// The three memo layouts read from small files built here, and every damaged
// block number or length refused with its text instead of a read outside
// the file.
#include "dbf/wide/memo_file.h"

#include <gtest/gtest.h>

#include <string>

#include "dbf/errors.h"
#include "dbf_test_support.h"

namespace dbf::test {
namespace {

// The casts keep the low eight bits of each shift, so Big32(1000) gives 00 00 03 E8. The braces
// build the string from four chars, so zero bytes stay in it.
std::string Big32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string Little32(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}
// Also cuts a string longer than `size`, so callers must pass a size that holds the whole memo.
std::string PadTo(std::string s, std::size_t size) {
  s.resize(size, '\0');
  return s;
}

// dBASE III: a 512-byte header, then memos ended by 1A 1A, each from a new
// block. Memo 1 spans two blocks; memo 3 is ended by the file's end.
std::string Dbase3Memo() {
  // 602 bytes with the end mark: the text runs past block 1's 512 bytes, so a reader that stops at
  // one block returns too little.
  const std::string first = std::string(600, 'a') + "\x1a\x1a";
  return PadTo("\x04", 512) + PadTo(first, 1024) + PadTo("short\r\nmemo\x1a\x1a", 512) + "tail\x1a";
}

// dBASE IV: block size 64 at header bytes 20..21; blocks FF FF 08 00 + length.
std::string Dbase4Memo() {
  std::string header = PadTo("", 512);
  header[20] = 64;
  // The explicit count of 4 keeps the trailing NUL, which a plain literal would lose. The stored
  // length counts its own 8-byte header: 18 for ten characters of text.
  std::string memo = std::string("\xff\xff\x08\x00", 4) + Little32(8 + 10) + "First memo";
  // The first memo lies at byte 512, block 8 of 64 bytes. Block 9, at byte 576, is only a header
  // claiming 200 bytes of text, and the file ends at byte 584.
  return header + PadTo(memo, 64) + std::string("\xff\xff\x08\x00", 4) + Little32(8 + 200);
}

// FoxPro: block size 32 at header bytes 6..7 (big-endian); blocks type + length.
std::string FoxProMemo() {
  std::string header = PadTo("", 512);
  header[7] = 32;
  const std::string text = Big32(1) + Big32(5) + "Hello";
  const std::string picture = Big32(0) + Big32(3) + "GIF";
  // Here the length leaves out the 8-byte header: 1000 bytes are claimed and one is there. After
  // blocks 16 (text) and 17 (picture), this one is block 18, at 18 * 32 = byte 576.
  const std::string runaway = Big32(1) + Big32(1000) + "x";
  return header + PadTo(text, 32) + PadTo(picture, 32) + runaway;
}

struct ReadCase {
  const char* name;
  const char* file;
  std::uint64_t block;
  std::string bytes;
  bool binary;
};

TEST(MemoFile, ReadsEachLayout) {
  TempDir dir;
  WriteFile(dir.File("d3.dbt"), Dbase3Memo());
  WriteFile(dir.File("d4.dbt"), Dbase4Memo());
  WriteFile(dir.File("fox.FPT"), FoxProMemo());
  const ReadCase cases[] = {
      {"dBASE III across two blocks", "d3.dbt", 1, std::string(600, 'a'), false},
      {"dBASE III in one block", "d3.dbt", 3, "short\r\nmemo", false},
      {"dBASE III ended by the file", "d3.dbt", 4, "tail", false},
      {"dBASE IV length header", "d4.dbt", 8, "First memo", false},
      {"FoxPro text", "fox.FPT", 16, "Hello", false},
      {"FoxPro picture", "fox.FPT", 17, "GIF", true},
      {"block 0 is no memo", "fox.FPT", 0, "", false},
  };
  for (const auto& c : cases) {
    const MemoFile memo = MemoFile::Open(dir.File(c.file));
    std::string problem;
    const auto got = memo.Read(c.block, problem);
    // Must stop the test on failure, since the lines below dereference `got`.
    ASSERT_TRUE(got) << c.name << ": " << problem;
    EXPECT_EQ(got->bytes, c.bytes) << c.name;
    EXPECT_EQ(got->binary, c.binary) << c.name;
  }
}

TEST(MemoFile, DamagedBlocksAreRefusedWithinTheFile) {
  TempDir dir;
  WriteFile(dir.File("d3.dbt"), Dbase3Memo());
  WriteFile(dir.File("d4.dbt"), Dbase4Memo());
  WriteFile(dir.File("fox.fpt"), FoxProMemo());
  std::string zeroBlocks = FoxProMemo();
  // Byte 6 is already zero, so the whole block size becomes 0.
  zeroBlocks[7] = 0;
  WriteFile(dir.File("zero.fpt"), zeroBlocks);
  WriteFile(dir.File("cut.fpt"), std::string(5, '\0'));
  // Block 4000000000 of 32 bytes starts at byte 128,000,000,000, an offset that does not fit in 32
  // bits.
  const struct {
    const char* file;
    std::uint64_t block;
    const char* problem;
  } cases[] = {
      {"d3.dbt", 6, "memo block 6 lies beyond the end of the memo file"},
      {"d4.dbt", 10, "memo block 10 lies beyond the end of the memo file"},
      {"fox.fpt", 4000000000, "memo block 4000000000 lies beyond the end of the memo file"},
      {"d4.dbt", 9, "memo length 208 at byte 576 does not fit the memo file"},
      {"fox.fpt", 18, "memo of 1000 bytes at byte 576 runs past the end of the memo file"},
      {"zero.fpt", 1, "the memo file's block size is 0"},
      {"cut.fpt", 1, "the memo file's header is incomplete"},
  };
  for (const auto& c : cases) {
    // Opening succeeds even for the zero block size and the 5-byte header; the refusal comes from
    // Read. Only the absent file below makes Open throw.
    const MemoFile memo = MemoFile::Open(dir.File(c.file));
    std::string problem;
    EXPECT_FALSE(memo.Read(c.block, problem)) << c.file << " " << c.block;
    EXPECT_EQ(problem, c.problem) << c.file << " " << c.block;
  }
  EXPECT_THROW(MemoFile::Open(dir.File("absent.dbt")), EFOpenError);
}

TEST(MemoFile, FoundBesideTheTableWhateverTheCase) {
  TempDir dir;
  WriteFile(dir.File("a.dbf"), "");
  WriteFile(dir.File("B.DBF"), "");
  WriteFile(dir.File("B.Dbt"), "");
  WriteFile(dir.File("c.dbf"), "");
  WriteFile(dir.File("c.dbt"), "");
  WriteFile(dir.File("C.FPT"), "");
  // A table without a memo file is no error: the result is empty.
  EXPECT_EQ(FindMemoFile(dir.File("a.dbf")), std::nullopt);
  EXPECT_EQ(FindMemoFile(dir.File("B.DBF")), dir.File("B.Dbt"));
  EXPECT_EQ(FindMemoFile(dir.File("c.dbf")), dir.File("C.FPT"));  // .fpt first
}

}  // namespace
}  // namespace dbf::test
