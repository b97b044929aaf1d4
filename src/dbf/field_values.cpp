#include "dbf/field_values.h"

#include <array>
#include <cstring>

#include "dbf/errors.h"

namespace dbf {
namespace {

// The field's bytes in the record area: at most Length of them, ending at the
// first NUL or at the end of a shorter area.
std::string_view RawFieldBytes(const TDBFField& field, std::string_view recordArea) {
  if (field.Offset >= recordArea.size()) return {};
  const std::size_t available = recordArea.size() - field.Offset;
  const std::size_t length = field.Length < available ? field.Length : available;
  const char* begin = recordArea.data() + field.Offset;
  const void* nul = std::memchr(begin, '\0', length);
  return {begin, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : length};
}

bool Deliver(std::string_view text, std::string* out) {
  if (out) out->assign(text.data(), text.size());
  return !text.empty();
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
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  if (i == firstDigit || i != text.size()) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  }
  return negative ? -value : value;
}

std::string_view Part(std::string_view text, std::size_t from, std::size_t count) {
  return from >= text.size() ? std::string_view{} : text.substr(from, count);
}

using Reader = bool (*)(std::string_view raw, const TDateFormat& format, std::string* out);

bool ReadText(std::string_view raw, const TDateFormat&, std::string* out) {
  return Deliver(TrimRightControls(raw), out);
}

bool ReadNumber(std::string_view raw, const TDateFormat&, std::string* out) {
  return Deliver(TrimControls(raw), out);
}

bool ReadDate(std::string_view raw, const TDateFormat& format, std::string* out) {
  const std::string_view digits = TrimControls(raw);
  if (digits.empty()) return Deliver(raw, out);  // a blank date reads as its blanks
  const CivilDate date = EncodeDate(DatePart(Part(digits, 0, 4)), DatePart(Part(digits, 4, 2)),
                                    DatePart(Part(digits, 6, 2)));
  std::string text;
  std::string& target = out ? *out : text;
  target.clear();
  format.Format(date, target);
  return !target.empty();
}

template <const char* Placeholder>
bool ReadPlaceholder(std::string_view, const TDateFormat&, std::string* out) {
  return Deliver(Placeholder, out);
}
constexpr char kMemo[] = "(Memo)";
constexpr char kBlob[] = "(BLOB)";
constexpr char kOle[] = "(OLE)";

// The reader of each of the 23 field types; types a DBF file never uses read as text.
constexpr std::array<Reader, 23> MakeReaders() {
  std::array<Reader, 23> readers{};
  for (Reader& r : readers) r = ReadText;
  readers[static_cast<std::size_t>(TFieldType::ftInteger)] = ReadNumber;
  readers[static_cast<std::size_t>(TFieldType::ftFloat)] = ReadNumber;
  readers[static_cast<std::size_t>(TFieldType::ftDate)] = ReadDate;
  readers[static_cast<std::size_t>(TFieldType::ftMemo)] = ReadPlaceholder<kMemo>;
  readers[static_cast<std::size_t>(TFieldType::ftBlob)] = ReadPlaceholder<kBlob>;
  readers[static_cast<std::size_t>(TFieldType::ftDBaseOle)] = ReadPlaceholder<kOle>;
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether cutting the number to the field keeps its magnitude: only decimals
// after the point may be cut, never digits before it or an exponent.
bool FitsField(std::string_view number, std::size_t length) {
  if (number.size() <= length) return true;
  const std::size_t point = number.find('.');
  const bool exponent = number.find_first_of("Ee") != std::string_view::npos;
  return point != std::string_view::npos && !exponent && point <= length;
}

}  // namespace

std::string_view ReadableRecord(std::string_view bytes) {
  if (bytes.empty()) return bytes;
  const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
  return nul ? bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()))
             : bytes;
}

std::string_view TrimLeftControls(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  return text.substr(i);
}

std::string_view TrimRightControls(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ') --n;
  return text.substr(0, n);
}

bool ReadFieldValue(const TDBFField& field, std::string_view recordArea,
                    const TDateFormat& dateFormat, std::string* out) {
  const auto type = static_cast<std::size_t>(field.FieldType);
  const Reader reader = type < kReaders.size() ? kReaders[type] : ReadText;
  return reader(RawFieldBytes(field, recordArea), dateFormat, out);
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
