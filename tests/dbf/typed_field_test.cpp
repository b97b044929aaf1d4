// Field bytes of every type decoded into typed values; each expected value
// worked out by hand from the bytes.
#include "dbf/wide/typed_field.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dbf/wide/wide_table.h"

namespace dbf::test {
namespace {

using B = std::string;  // field bytes, with embedded NULs spelled out

// One decoding case. `text` stays empty for null and for memo values: a memo field yields only a
// block number, which MemoBlocksAndTheirContent checks.
struct Case {
  const char* name;
  char letter;
  DbfFamily family;
  B bytes;
  ValueKind kind;
  std::string text;
};

constexpr auto kDbase = DbfFamily::kDbase;
constexpr auto kVfp = DbfFamily::kVisualFoxPro;
constexpr auto kD7 = DbfFamily::kDbase7;

std::optional<TypedValue> Decode(const TDBFField& f, DbfFamily family, const B& bytes,
                                 std::string_view nullFlags, std::string& problem) {
  return DecodeField(f, family, " " + bytes, nullFlags, problem);
}

TDBFField FieldOf(char letter, std::size_t length) {
  TDBFField f;
  f.Letter = static_cast<std::uint8_t>(letter);
  f.Length = static_cast<std::uint16_t>(length);
  f.Offset = 1;
  return f;
}

TEST(TypedField, ValuesOfEachType) {
  const Case cases[] = {
      {"text trimmed right", 'C', kDbase, B("ab  \0\0", 6), ValueKind::kText, "ab"},
      {"blank text", 'C', kDbase, "    ", ValueKind::kNull, ""},
      {"number as stored", 'N', kDbase, " -0012.50", ValueKind::kNumber, "-12.50"},
      {"number without integer part", 'N', kDbase, "   .5", ValueKind::kNumber, "0.5"},
      {"number ending in a point", 'F', kDbase, "  5.", ValueKind::kNumber, "5"},
      {"number with plus and comma", 'N', kDbase, "+1,5", ValueKind::kNumber, "1.5"},
      {"number with exponent", 'F', kDbase, "1.5E+3", ValueKind::kNumber, "1.5E+3"},
      {"overflowed number", 'N', kDbase, "****", ValueKind::kNull, ""},
      // dBASE IV and FoxPro write a blank number with decimals as its point alone.
      {"blank number with its point", 'N', kDbase, "   .  ", ValueKind::kNull, ""},
      {"blank float with its point", 'F', kDbase, "      .", ValueKind::kNull, ""},
      {"zero", 'N', kDbase, "   0", ValueKind::kNumber, "0"},
      {"leap day", 'D', kDbase, "20240229", ValueKind::kDate, "2024-02-29"},
      {"zero date", 'D', kDbase, "00000000", ValueKind::kNull, ""},
      {"blank date", 'D', kDbase, "        ", ValueKind::kNull, ""},
      {"logical T", 'L', kDbase, "T", ValueKind::kBoolean, "true"},
      {"logical y", 'L', kDbase, "y", ValueKind::kBoolean, "true"},
      {"logical n", 'L', kDbase, "n", ValueKind::kBoolean, "false"},
      {"logical unknown", 'L', kDbase, "?", ValueKind::kNull, ""},
      {"integer little-endian", 'I', kVfp, B("\xfe\xff\xff\xff", 4), ValueKind::kNumber, "-2"},
      {"autoincrement", '+', kVfp, B("\x07\0\0\0", 4), ValueKind::kNumber, "7"},
      {"dBASE 7 integer 1", 'I', kD7, B("\x80\0\0\x01", 4), ValueKind::kNumber, "1"},
      {"dBASE 7 integer -1", 'I', kD7, "\x7f\xff\xff\xff", ValueKind::kNumber, "-1"},
      {"dBASE 7 empty integer", 'I', kD7, B(4, '\0'), ValueKind::kNull, ""},
      {"dBASE 7 empty double", 'O', kD7, B(8, '\0'), ValueKind::kNull, ""},
      {"currency", 'Y', kVfp, B("\x90\xb2\x5b\x07\0\0\0\0", 8), ValueKind::kNumber, "12345.0000"},
      {"negative currency", 'Y', kVfp, B(8, '\xff'), ValueKind::kNumber, "-0.0001"},
      {"double shortest form", 'B', kVfp, "\x9a\x99\x99\x99\x99\x99\xb9\x3f", ValueKind::kNumber,
       "0.1"},
      // Outside dBASE 7 the sign bit is flipped for negative numbers too.
      {"8-byte O 1", 'O', kVfp, B("\xbf\xf0\0\0\0\0\0\0", 8), ValueKind::kNumber, "1"},
      {"8-byte O -1.5", 'O', kDbase, B("\x3f\xf8\0\0\0\0\0\0", 8), ValueKind::kNumber, "-1.5"},
      {"8-byte O of zero bytes", 'O', kVfp, B(8, '\0'), ValueKind::kNumber, "0"},
      {"10-byte O is an OLE memo", 'O', kDbase, "         3", ValueKind::kMemo, ""},
      {"dBASE 7 double 1.5", 'O', kD7, B("\xbf\xf8\0\0\0\0\0\0", 8), ValueKind::kNumber, "1.5"},
      {"dBASE 7 double -2", 'O', kD7, "\x3f\xff\xff\xff\xff\xff\xff\xff", ValueKind::kNumber, "-2"},
      {"date-time", 'T', kVfp, B("\x59\x68\x25\x00\x95\x2c\xb3\x02", 8), ValueKind::kDateTime,
       "2000-01-01T12:34:56.789"},
      {"date-time day 0", 'T', kVfp, B("\0\0\0\0\x04\0\0\0", 8), ValueKind::kNull, ""},
      {"dBASE 7 timestamp", '@', kD7, B("\x42\xcc\xaf\xc1\x11\x70\0\0", 8), ValueKind::kDateTime,
       "2000-01-01T00:00:00"},
      {"memo digits", 'M', kDbase, "         7", ValueKind::kMemo, ""},
      {"memo binary block", 'M', kVfp, B("\x07\0\0\0", 4), ValueKind::kMemo, ""},
      {"no memo", 'M', kDbase, "          ", ValueKind::kNull, ""},
      {"dBASE B is a memo", 'B', kDbase, "        12", ValueKind::kMemo, ""},
      // A letter the family does not have, or a length its type cannot
      // have: the bytes as they are; a date of another length from the
      // digits within.
      {"integer of 2 bytes", 'I', kVfp, "12", ValueKind::kBytes, "12"},
      {"varchar outside Visual FoxPro", 'V', kDbase, "abc", ValueKind::kBytes, "abc"},
      {"unknown letter", '7', kVfp, B("\0\x01", 2), ValueKind::kBytes, B("\0\x01", 2)},
      {"date of 10 bytes", 'D', kDbase, " 20180101 ", ValueKind::kDate, "2018-01-01"},
      {"blank date of 10 bytes", 'D', kDbase, "          ", ValueKind::kNull, ""},
  };
  for (const Case& c : cases) {
    std::string problem;
    const auto v = Decode(FieldOf(c.letter, c.bytes.size()), c.family, c.bytes, "", problem);
    ASSERT_TRUE(v) << c.name << ": " << problem;
    EXPECT_EQ(v->kind, c.kind) << c.name;
    EXPECT_EQ(v->text, c.text) << c.name;
  }
}

// Digits and binary block numbers must end up as the same kind of integer: the bytes 01 01 00 00
// are little-endian 257. The letter picks the content type. The last case is 2^32, one more than
// 32 bits can hold, so the block number has to stay 64 bits wide all the way.
TEST(TypedField, MemoBlocksAndTheirContent) {
  const struct {
    char letter;
    DbfFamily family;
    B bytes;
    std::uint64_t block;
    MemoContent content;
  } cases[] = {
      {'M', kDbase, "      1234", 1234, MemoContent::kText},
      {'M', kVfp, B("\x01\x01\0\0", 4), 257, MemoContent::kText},
      {'G', kVfp, B("\x02\0\0\0", 4), 2, MemoContent::kOle},
      {'P', kVfp, B("\x03\0\0\0", 4), 3, MemoContent::kBlob},
      {'B', kDbase, "4294967296", 4294967296, MemoContent::kBlob},
  };
  for (const auto& c : cases) {
    std::string problem;
    const auto v = Decode(FieldOf(c.letter, c.bytes.size()), c.family, c.bytes, "", problem);
    ASSERT_TRUE(v) << c.letter << problem;
    EXPECT_EQ(v->memoBlock, c.block) << c.letter;
    EXPECT_EQ(v->memoContent, c.content) << c.letter;
  }
}

TEST(TypedField, BytesThatAreNoValue) {
  const struct {
    char letter;
    DbfFamily family;
    B bytes;
    const char* problem;
  } cases[] = {
      {'N', kDbase, "  12a", "invalid number '12a'"},
      {'N', kDbase, "  -", "invalid number '-'"},
      {'F', kDbase, "1e+", "invalid number '1e+'"},
      {'D', kDbase, "20230229", "invalid date '20230229'"},
      {'D', kDbase, "2023-1-1", "invalid date '2023-1-1'"},
      {'L', kDbase, "1", "invalid logical '1'"},
      {'M', kDbase, "      12x ", "invalid memo block '      12x '"},
      {'T', kVfp, B("\x59\x68\x25\x00\x00\x5c\x26\x05", 8), "invalid time of day"},
      {'D', kDbase, " 2018011 ", "invalid date '2018011'"},
      {'0', kVfp, "\x01", "field type '0' has no value"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(Decode(FieldOf(c.letter, c.bytes.size()), c.family, c.bytes, "", problem))
        << c.bytes;
    EXPECT_EQ(problem, c.problem) << c.bytes;
  }
}

// _NullFlags: bit n of the record's flags, low bit of the first byte first.
TEST(TypedField, NullAndVaryingLengthBits) {
  TDBFField name = FieldOf('V', 6);
  name.VarLengthBit = 0;
  name.NullBit = 9;
  TDBFField blob = FieldOf('Q', 6);
  blob.VarLengthBit = 8;
  std::string problem;
  const auto full = Decode(name, kVfp, B("abc\0\0\x03", 6), B("\0\0", 2), problem);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->text, B("abc\0\0\x03", 6));
  const auto shortText = Decode(name, kVfp, B("abc\0\0\x03", 6), B("\x01\0", 2), problem);
  ASSERT_TRUE(shortText);
  EXPECT_EQ(shortText->kind, ValueKind::kText);
  EXPECT_EQ(shortText->text, "abc");
  EXPECT_EQ(Decode(name, kVfp, B("abc\0\0\x03", 6), "\x01\x02", problem)->kind, ValueKind::kNull);
  const auto bytes = Decode(blob, kVfp, B("\x01\x02\0\0\0\x02", 6), B("\0\x01", 2), problem);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->kind, ValueKind::kBytes);
  EXPECT_EQ(bytes->text, "\x01\x02");
  EXPECT_FALSE(Decode(blob, kVfp, "abcde\x06", B("\0\x01", 2), problem));
  EXPECT_EQ(problem, "varying length 6 exceeds the field");

  TDBFField price = FieldOf('Y', 8);
  price.NullBit = 2;
  EXPECT_EQ(Decode(price, kVfp, B(8, '\0'), "\x04", problem)->kind, ValueKind::kNull);
  EXPECT_EQ(Decode(price, kVfp, B(8, '\0'), "\x03", problem)->text, "0.0000");
}

// A real Visual FoxPro table with the same numbers in an O field, a B field
// (a little-endian double) and an N field: all three read alike, negative
// numbers and zero included.
TEST(TypedFieldCorpus, OFieldOfARealVisualFoxProTable) {
  const std::string path =
      std::string(QUORVEL_CORPUS_DIR) + "/albfernandez+javadbf/src/test/resources/numbers2.dbf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus file " << path;
  WideTable table;
  ASSERT_FALSE(table.Open(path));
  const auto column = [&table](const std::string& name) {
    for (const TDBFField& f : table.Fields()) {
      if (f.Name == name) return f;
    }
    ADD_FAILURE() << "no field " << name;
    return TDBFField{};
  };
  const TDBFField o = column("DOUBLE2"), b = column("DOUBLE1"), n = column("NUMERIC");
  ASSERT_EQ(o.Letter, 'O');
  std::vector<std::string> values;
  std::string error, problem;
  while (const auto record = table.Next(error)) {
    const auto fromO = table.Value(o, *record, problem);
    const auto fromB = table.Value(b, *record, problem);
    const auto fromN = table.Value(n, *record, problem);
    ASSERT_TRUE(fromO && fromB && fromN) << problem;
    const auto number = [](const TypedValue& v) { return std::strtod(v.text.c_str(), nullptr); };
    EXPECT_EQ(number(*fromO), number(*fromB)) << fromO->text;
    EXPECT_EQ(number(*fromO), number(*fromN)) << fromO->text;
    values.push_back(fromO->text);
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(values,
            (std::vector<std::string>{"1", "-1", "193786", "105.539", "2", "-2", "0", "-143.74"}));
}

}  // namespace
}  // namespace dbf::test
