#include "dbf/field_values.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dbf/errors.h"

namespace dbf {
namespace {

// The field's Length bytes in the record area (fewer at the end of a shorter area).
std::string_view FieldBytes(const TDBFField& field, std::string_view recordArea) {
  if (field.Offset >= recordArea.size()) return {};
  return recordArea.substr(field.Offset, field.Length);
}

std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The text before the first NUL byte.
std::string_view BeforeNul(std::string_view text) {
  if (text.empty()) return text;
  const void* nul = std::memchr(text.data(), '\0', text.size());
  return nul ? text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()))
             : text;
}

// Whether all eight bytes of a word are of code 32 or less: a byte has its
// high bit set after the addition exactly when its low seven bits exceed 32,
// or it had the high bit already.
bool AllControls(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kAbove32 = 0x5F5F5F5F5F5F5F5FULL;  // 0x21 + 0x5F = 0x80
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  return ((((word & kLow7) + kAbove32) | word) & kHigh) == 0;
}

// A decimal integer as the date reader takes each part: leading blanks, an
// optional sign, at least one digit, nothing after.
int DatePart(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t firstDigit = i;
  int value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    value = value * 10 + (text[i++] - '0');
  if (i == firstDigit || i != text.size()) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  }
  return negative ? -value : value;
}

std::string_view Part(std::string_view text, std::size_t from, std::size_t count) {
  return from >= text.size() ? std::string_view{} : text.substr(from, count);
}

// Each reader gets the field's bytes, NULs included, and gives the field's text as a view of its
// bytes, of a constant, or of `scratch` when the text has to be made.
using Reader = std::string_view (*)(std::string_view bytes, const TDateFormat& format,
                                    std::string& scratch);

// A field's text ends at its first NUL byte. Trimming first and looking for
// a NUL only in what remains gives the same text: the bytes trimmed away
// after the last visible byte are all of code 32 or less, NUL included.
std::string_view ReadText(std::string_view bytes, const TDateFormat&, std::string&) {
  const std::string_view trimmed = TrimRightControls(bytes);
  const std::string_view text = BeforeNul(trimmed);
  return text.size() == trimmed.size() ? trimmed : TrimRightControls(text);
}

std::string_view ReadNumber(std::string_view bytes, const TDateFormat&, std::string&) {
  return TrimControls(BeforeNul(TrimRightControls(bytes)));
}

std::string_view ReadDate(std::string_view bytes, const TDateFormat& format, std::string& scratch) {
  const std::string_view raw = BeforeNul(bytes);
  const std::string_view digits = TrimControls(raw);
  if (digits.empty()) return raw;  // a blank date reads as its blanks
  // Year, month, day, in this order: the first part that is no number is the one reported.
  const int year = DatePart(Part(digits, 0, 4));
  const int month = DatePart(Part(digits, 4, 2));
  const int day = DatePart(Part(digits, 6, 2));
  const CivilDate date = EncodeDate(year, month, day);
  scratch.clear();
  format.Format(date, scratch);
  return scratch;
}

// By MemoContent.
constexpr std::string_view kPlaceholders[] = {"(Memo)", "(BLOB)", "(OLE)"};

template <MemoContent Content>
std::string_view ReadPlaceholder(std::string_view, const TDateFormat&, std::string&) {
  return kPlaceholders[static_cast<std::size_t>(Content)];
}

// The reader of each of the 23 field types; types a DBF file never uses read as text.
constexpr std::array<Reader, 23> MakeReaders() {
  std::array<Reader, 23> readers{};
  for (Reader& r : readers) r = ReadText;
  readers[static_cast<std::size_t>(TFieldType::ftInteger)] = ReadNumber;
  readers[static_cast<std::size_t>(TFieldType::ftFloat)] = ReadNumber;
  readers[static_cast<std::size_t>(TFieldType::ftDate)] = ReadDate;
  readers[static_cast<std::size_t>(TFieldType::ftMemo)] = ReadPlaceholder<MemoContent::kText>;
  readers[static_cast<std::size_t>(TFieldType::ftBlob)] = ReadPlaceholder<MemoContent::kBlob>;
  readers[static_cast<std::size_t>(TFieldType::ftDBaseOle)] = ReadPlaceholder<MemoContent::kOle>;
  return readers;
}
constexpr std::array<Reader, 23> kReaders = MakeReaders();

// Stores `text` in the field's bytes, cut to Length, blanks after its end.
void Store(const TDBFField& field, char* recordArea, std::string_view text) {
  char* bytes = recordArea + field.Offset;
  const std::size_t n = text.size() < field.Length ? text.size() : field.Length;
  if (n > 0) std::memcpy(bytes, text.data(), n);
  std::memset(bytes + n, ' ', field.Length - n);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether cutting the number to the field keeps its magnitude: only decimals
// after the point may be cut, never digits before it or an exponent. What
// is kept must still hold a digit: ".5" cut to one byte would store ".".
bool FitsField(std::string_view number, std::size_t length) {
  const std::string_view kept = number.substr(0, length);
  if (kept.find_first_of("0123456789") == std::string_view::npos) return false;
  if (number.size() <= length) return true;
  const std::size_t point = number.find('.');
  const bool exponent = number.find_first_of("Ee") != std::string_view::npos;
  return point != std::string_view::npos && !exponent && point <= length;
}

}  // namespace

std::string_view PlaceholderText(MemoContent content) {
  return kPlaceholders[static_cast<std::size_t>(content)];
}

std::string_view TrimLeftControls(std::string_view text) {
  std::size_t i = 0;
  while (text.size() - i >= 8 && AllControls(Load8(text.data() + i))) i += 8;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  return text.substr(i);
}

#if defined(__x86_64__)
// How many of the first n bytes at p remain once trailing bytes of code 32
// or less are dropped, 32 at a time; stops with fewer than 32 left.
static __attribute__((target("avx2"))) std::size_t TrimRightAvx2(const char* p, std::size_t n) {
  const __m256i space = _mm256_set1_epi8(' ');
  while (n >= 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 32));
    const auto controls = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(v, space), space)));
    if (controls != 0xFFFFFFFFu) return n - static_cast<std::size_t>(__builtin_clz(~controls));
    n -= 32;
  }
  return n;
}
#endif

// Fields are mostly padded with long runs of blanks: skip them 32 bytes at
// a time where the processor has AVX2, sixteen with SSE2, eight elsewhere.
std::string_view TrimRightControls(std::string_view text) {
  std::size_t n = text.size();
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    n = TrimRightAvx2(text.data(), n);
    if (n >= 32) return text.substr(0, n);
  }
#endif
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  while (n >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + n - 16));
    // A byte is of code 32 or less exactly when its unsigned maximum with 32 is 32.
    const unsigned controls =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, space), space)));
    const unsigned visible = ~controls & 0xFFFFu;
    if (visible != 0)
      return text.substr(0, n - 16 + 32 - static_cast<std::size_t>(__builtin_clz(visible)));
    n -= 16;
  }
#endif
  while (n >= 8 && AllControls(Load8(text.data() + n - 8))) n -= 8;
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ') --n;
  return text.substr(0, n);
}

bool ReadFieldValue(const TDBFField& field, std::string_view recordArea,
                    const TDateFormat& dateFormat, std::string* out) {
  std::string scratch;
  const std::string_view text = FieldText(field, recordArea, dateFormat, out ? *out : scratch);
  if (out && text.data() != out->data()) out->assign(text.data(), text.size());
  return !text.empty();
}

std::string_view FieldText(const TDBFField& field, std::string_view recordArea,
                           const TDateFormat& dateFormat, std::string& scratch) {
  const auto type = static_cast<std::size_t>(field.FieldType);
  const Reader reader = type < kReaders.size() ? kReaders[type] : ReadText;
  return reader(FieldBytes(field, recordArea), dateFormat, scratch);
}

PlainText PlainTextOf(const TDBFField& field) {
  const auto type = static_cast<std::size_t>(field.FieldType);
  const Reader reader = type < kReaders.size() ? kReaders[type] : ReadText;
  return reader == ReadText     ? PlainText::kTrailingTrimmed
         : reader == ReadNumber ? PlainText::kBothTrimmed
                                : PlainText::kMade;
}

bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;  // empty, or a sign alone
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size() || !IsDigit(text[i])) return false;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  return i == text.size();
}

WriteOutcome WriteFieldValue(const TDBFField& field, char* recordArea, std::string_view text,
                             const TDateFormat& dateFormat) {
  // A text ends at its first NUL, as a field's text read back does.
  text = BeforeNul(text);
  switch (field.FieldType) {
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
    case TFieldType::ftDBaseOle:
      return WriteOutcome::kNotWritable;
    case TFieldType::ftInteger:
    case TFieldType::ftFloat: {
      const std::string_view number = TrimControls(text);
      if (!IsNumberText(number) || !FitsField(number, field.Length)) {
        return WriteOutcome::kInvalidNumber;
      }
      std::string aligned(number.size() < field.Length ? field.Length - number.size() : 0, ' ');
      aligned += number;
      Store(field, recordArea, aligned);
      return WriteOutcome::kStored;
    }
    case TFieldType::ftBoolean:
      Store(field, recordArea, !text.empty() && (text[0] == 't' || text[0] == 'T') ? "T" : "F");
      return WriteOutcome::kStored;
    case TFieldType::ftDate: {
      const std::string_view trimmed = TrimControls(text);
      if (trimmed.empty()) {
        Store(field, recordArea, text);
        return WriteOutcome::kStored;
      }
      const CivilDate date = dateFormat.Parse(trimmed);
      std::string digits = std::to_string(date.Year);
      digits += static_cast<char>('0' + date.Month / 10);
      digits += static_cast<char>('0' + date.Month % 10);
      digits += static_cast<char>('0' + date.Day / 10);
      digits += static_cast<char>('0' + date.Day % 10);
      Store(field, recordArea, digits);
      return WriteOutcome::kStored;
    }
    default:
      Store(field, recordArea, text);
      return WriteOutcome::kStored;
  }
}

}  // namespace dbf
