/*
 * Answers questions about field types from one constant table, searched either by letter and
 * family or by browser type. Both searches take the first row that fits and give null when there
 * is none, which the callers turn into ftUnknown, a zero letter, kWrongField or false. The rows
 * last as long as the program, so a returned pointer stays valid.
 */
#include "dbf/type_letters.h"

#include <algorithm>
#include <iterator>

#include "dbf/dbf_format.h"

namespace dbf {
namespace {

// Turns a family into its bit in a row's families mask, so one row can serve several families.
constexpr std::uint8_t Bit(DbfFamily f) {
  return static_cast<std::uint8_t>(1u << static_cast<int>(f));
}
// Covers enumerator values 0 to 3. A family with a higher value would match no row marked kAll,
// nor the two masks derived from it below.
constexpr std::uint8_t kAll = 0x0F;
constexpr std::uint8_t kVfp = Bit(DbfFamily::kVisualFoxPro);
constexpr std::uint8_t kD7 = Bit(DbfFamily::kDbase7);
constexpr std::uint8_t kNotVfp = kAll & ~kVfp;
constexpr std::uint8_t kNotD7 = kAll & ~kD7;

using T = TFieldType;
using W = WideDecoder;
using M = MemoContent;
constexpr auto kNoType = TFieldType::ftUnknown;

// The archive reading takes the rows of the dBASE family; a row without a
// browser type is a letter it does not read.
constexpr TypeLetter kTypeLetters[] = {
    // letter families  browser type     min max dec plus2  wide decoder      memo
    {'C', kAll, T::ftString, 0, 254, 0, false, 0, W::kText, false, M::kText},
    {'N', kAll, T::ftInteger, 0, 30, 0, false, 0, W::kNumberText, false, M::kText},
    {'F', kAll, T::ftFloat, 0, 30, 15, true, 0, W::kNumberText, false, M::kText},
    {'D', kAll, T::ftDate, 8, 8, 0, false, 8, W::kDate, false, M::kText},
    {'L', kAll, T::ftBoolean, 1, 1, 0, false, 1, W::kLogical, false, M::kText},
    {'M', kAll, T::ftMemo, 10, 10, 0, false, 0, W::kMemo, true, M::kText},
    {'G', kAll, kNoType, 0, 0, 0, false, 0, W::kOle, true, M::kOle},
    {'P', kAll, kNoType, 0, 0, 0, false, 0, W::kBlob, true, M::kBlob},
    {'B', kVfp, kNoType, 0, 0, 0, false, 8, W::kDouble, false, M::kText},
    {'B', kNotVfp, T::ftBlob, 10, 10, 0, false, 0, W::kBlob, true, M::kBlob},
    {'I', kD7, kNoType, 0, 0, 0, false, 4, W::kSortableInteger, false, M::kText},
    {'I', kNotD7, kNoType, 0, 0, 0, false, 4, W::kInteger, false, M::kText},
    {'+', kD7, kNoType, 0, 0, 0, false, 4, W::kSortableInteger, false, M::kText},
    {'+', kNotD7, kNoType, 0, 0, 0, false, 4, W::kInteger, false, M::kText},
    {'O', kD7, kNoType, 0, 0, 0, false, 8, W::kSortableDouble, false, M::kText},
    {'O', kNotD7, T::ftDBaseOle, 10, 10, 0, false, 0, W::kOleOrDouble, true, M::kOle},
    {'Y', kAll, kNoType, 0, 0, 0, false, 8, W::kCurrency, false, M::kText},
    {'T', kAll, kNoType, 0, 0, 0, false, 8, W::kDateTime, false, M::kText},
    {'@', kAll, kNoType, 0, 0, 0, false, 8, W::kTimestamp, false, M::kText},
    {'V', kVfp, kNoType, 0, 0, 0, false, 0, W::kVaryingText, false, M::kText},
    {'Q', kVfp, kNoType, 0, 0, 0, false, 0, W::kVaryingBytes, false, M::kText},
    {'W', kVfp, kNoType, 0, 0, 0, false, 0, W::kBlob, true, M::kBlob},
    {kNullFlagsLetter, kVfp, kNoType, 0, 0, 0, false, 0, W::kNullFlags, false, M::kText},
};

constexpr std::uint8_t kForbiddenLength = 255;  // refused whatever the type

// The row that gives the archive reading's rules of `type`.
const TypeLetter* RowOfType(TFieldType type) {
  // Many rows carry ftUnknown to say they have no browser type. Without this test the search would
  // stop at the first of them, G, and LetterForFieldType would return that letter for an unknown
  // type.
  if (type == T::ftUnknown) return nullptr;
  const auto it = std::find_if(std::begin(kTypeLetters), std::end(kTypeLetters),
                               [type](const TypeLetter& r) { return r.browserType == type; });
  return it == std::end(kTypeLetters) ? nullptr : it;
}

}  // namespace

const TypeLetter* TypeLetterFor(std::uint8_t letter, DbfFamily family) {
  const auto it =
      std::find_if(std::begin(kTypeLetters), std::end(kTypeLetters), [&](const TypeLetter& r) {
        // Both sides are compared as unsigned bytes, since char may be signed. The family bit
        // decides between rows that share a letter: B finds the double in Visual FoxPro and the
        // memo block elsewhere.
        return static_cast<std::uint8_t>(r.letter) == letter && (r.families & Bit(family)) != 0;
      });
  return it == std::end(kTypeLetters) ? nullptr : it;
}

// N is the one row with ftInteger, so testing the type is enough to recognise it: N with 0
// decimals stays ftInteger, with 2 it becomes ftFloat and from then on follows the F row's rules.
TFieldType BrowserTypeOf(const TypeLetter& row, std::uint8_t decimals) {
  // "N" is the one letter whose type depends on the decimal count.
  if (row.browserType == T::ftInteger && decimals > 0) return T::ftFloat;
  return row.browserType;
}

TFieldType FieldTypeFromLetter(std::uint8_t letter, std::uint8_t decimals) {
  // This family selects the B and O rows that have a browser type. A letter such as G has a row
  // but still gives ftUnknown, the same as a letter without one.
  const TypeLetter* row = TypeLetterFor(letter, DbfFamily::kDbase);
  return row ? BrowserTypeOf(*row, decimals) : T::ftUnknown;
}

char LetterForFieldType(TFieldType type) {
  const TypeLetter* row = RowOfType(type);
  return row ? row->letter : '\0';
}

std::int32_t CheckFieldRules(TFieldType type, std::uint16_t length, std::uint8_t decimals) {
  // No row with a browser type allows more than 254, so this test changes the answer just for
  // types without a row: they get kOutOfRange instead of kWrongField.
  if (length == kForbiddenLength) return kOutOfRange;
  const TypeLetter* rule = RowOfType(type);
  if (!rule) return kWrongField;
  if (length < rule->minLength || length > rule->maxLength) return kOutOfRange;
  if (decimals > rule->maxDecimals) return kOutOfRange;
  // A float of length 5 may have 7 decimals but not 8. From length 13 on, the fixed limit of 15
  // tested above is the one that decides.
  if (rule->decimalsUpToLengthPlus2 && decimals > length + 2) return kOutOfRange;
  return kOk;
}

bool IsPlaceholderType(TFieldType type) {
  const TypeLetter* row = RowOfType(type);
  return row && row->memo;
}

bool IsMemoLetter(std::uint8_t letter, std::uint16_t length, DbfFamily family) {
  const TypeLetter* row = TypeLetterFor(letter, family);
  if (!row || !row->memo) return false;
  // An O field of 8 bytes holds the double itself; without the length test its bytes would be
  // taken for a memo block reference. The dBASE 7 row for O has no memo and has already returned
  // above.
  return !(row->decoder == WideDecoder::kOleOrDouble && length == 8);
}

}  // namespace dbf
