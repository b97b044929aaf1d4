#include "dbf/wide/typed_field.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "dbf/ascii.h"
#include "dbf/civil_date.h"
#include "dbf/dbf_format.h"

namespace dbf {
namespace {

using Decoder = std::optional<TypedValue> (*)(const TDBFField&, std::string_view bytes,
                                              std::string& problem);

constexpr std::int64_t kMillisecondsPerDay = 86400000;
// Julian day number of 1 January of year 1 (proleptic Gregorian) minus one:
// dBASE 7 timestamps count days from there.
constexpr std::int64_t kJulianDayOfDayZero = 1721425;

TypedValue Null() {
  return {};
}
TypedValue Of(ValueKind kind, std::string text) {
  TypedValue v;
  v.kind = kind;
  v.text = std::move(text);
  return v;
}

std::optional<TypedValue> Fail(std::string& problem, std::string text) {
  problem = std::move(text);
  return std::nullopt;
}

std::string Quoted(std::string_view bytes) {
  return "'" + EscapeControls(bytes) + "'";
}

std::string_view TrimRight(std::string_view s, std::string_view chars) {
  // A loop over the few characters, not find_last_not_of's search of them
  // for every byte: a wide field's trailing blanks are most of its bytes.
  const auto trimmed = [&chars](char c) {
    for (const char t : chars) {
      if (c == t) return true;
    }
    return false;
  };
  while (!s.empty() && trimmed(s.back())) s.remove_suffix(1);
  return s;
}
std::string_view Trim(std::string_view s, std::string_view chars) {
  const auto begin = s.find_first_not_of(chars);
  if (begin == std::string_view::npos) return {};
  return TrimRight(s.substr(begin), chars);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const std::uint8_t* Bytes(const char* p) {
  return reinterpret_cast<const std::uint8_t*>(p);
}
std::uint64_t DecodeBig64(const char* p) {
  return dbf::DecodeBig64(Bytes(p));
}
std::uint64_t DecodeLittle64(const char* p) {
  return DecodeFixed64(Bytes(p));
}
std::uint32_t DecodeLittle32(const char* p) {
  return DecodeFixed32(Bytes(p));
}
std::uint32_t DecodeBig32(const char* p) {
  return dbf::DecodeBig32(Bytes(p));
}

// dBASE 7 stores numbers so that their bytes sort as the numbers do: the
// sign bit flipped for a positive number, every bit flipped for a negative.
std::uint64_t UnflipDouble(std::uint64_t bits) {
  return (bits & (1ull << 63)) ? bits & ~(1ull << 63) : ~bits;
}

std::optional<TypedValue> NumberOfDouble(double d, std::string& problem) {
  if (!std::isfinite(d)) return Fail(problem, "not a finite number");
  char buffer[32];
  // The shortest text that reads back as the same double: exact, no rounding.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
  if (ec != std::errc()) return Fail(problem, "number out of range");
  return Of(ValueKind::kNumber, std::string(buffer, end));
}

std::string Digits(std::int64_t v, int width) {
  std::string s = std::to_string(v);
  return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, '0') + s;
}

std::optional<TypedValue> DateTimeOf(std::int64_t jdn, std::int64_t ms, std::string& problem) {
  if (ms < 0 || ms >= kMillisecondsPerDay) return Fail(problem, "invalid time of day");
  std::int64_t y;
  int m, d;
  CivilFromJulianDay(jdn, y, m, d);
  if (y < 1 || y > 9999) return Fail(problem, "date-time out of range");
  std::string text = Digits(y, 4) + "-" + Digits(m, 2) + "-" + Digits(d, 2) + "T" +
                     Digits(ms / 3600000, 2) + ":" + Digits(ms / 60000 % 60, 2) + ":" +
                     Digits(ms / 1000 % 60, 2);
  if (ms % 1000 != 0) text += "." + Digits(ms % 1000, 3);
  return Of(ValueKind::kDateTime, std::move(text));
}

// ---- one decoder per type ----

std::optional<TypedValue> DecodeText(const TDBFField&, std::string_view bytes, std::string&) {
  const std::string_view text = TrimRight(bytes, std::string_view(" \0", 2));
  return text.empty() ? Null() : Of(ValueKind::kText, std::string(text));
}

// A number as stored, made a JSON number without changing its digits: the
// sign "+" and leading zeros go, "1." loses its point, ".5" gains a zero, a
// decimal comma becomes a point. Asterisks (an overflowed field) and blanks
// are null, and so is the point alone: dBASE IV and FoxPro write a blank
// number with decimals as blanks around its point ("   .  ").
std::optional<TypedValue> DecodeNumberText(const TDBFField&, std::string_view bytes,
                                           std::string& problem) {
  const std::string_view stored = Trim(bytes, std::string_view(" \0*", 3));
  if (stored.empty() || stored == "." || stored == ",") return Null();
  std::string_view s = stored;
  std::string out;
  if (s.front() == '-' || s.front() == '+') {
    if (s.front() == '-') out += '-';
    s.remove_prefix(1);
  }
  const auto intEnd = std::min(s.find_first_not_of("0123456789"), s.size());
  std::string_view intPart = s.substr(0, intEnd);
  s.remove_prefix(intEnd);
  std::string_view fraction;
  if (!s.empty() && (s.front() == '.' || s.front() == ',')) {
    s.remove_prefix(1);
    const auto fracEnd = std::min(s.find_first_not_of("0123456789"), s.size());
    fraction = s.substr(0, fracEnd);
    s.remove_prefix(fracEnd);
  }
  std::string_view exponent;
  if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
    exponent = s;
    std::string_view digits = s.substr(1);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
      digits.remove_prefix(1);
    if (!AllDigits(digits)) return Fail(problem, "invalid number " + Quoted(stored));
    s = {};
  }
  if (!s.empty() || (intPart.empty() && fraction.empty())) {
    return Fail(problem, "invalid number " + Quoted(stored));
  }
  const auto firstNonZero = intPart.find_first_not_of('0');
  intPart =
      firstNonZero == std::string_view::npos ? std::string_view("0") : intPart.substr(firstNonZero);
  out += intPart;
  if (!fraction.empty()) out += "." + std::string(fraction);
  out += exponent;
  return Of(ValueKind::kNumber, std::move(out));
}

std::optional<TypedValue> DecodeDate(const TDBFField&, std::string_view bytes,
                                     std::string& problem) {
  if (Trim(bytes, std::string_view(" 0\0", 3)).empty()) return Null();
  if (bytes.size() != 8 || !AllDigits(bytes)) return Fail(problem, "invalid date " + Quoted(bytes));
  const int y = std::stoi(std::string(bytes.substr(0, 4)));
  const int m = std::stoi(std::string(bytes.substr(4, 2)));
  const int d = std::stoi(std::string(bytes.substr(6, 2)));
  if (!IsValidDate(y, m, d)) return Fail(problem, "invalid date " + Quoted(bytes));
  return Of(ValueKind::kDate, std::string(bytes.substr(0, 4)) + "-" +
                                  std::string(bytes.substr(4, 2)) + "-" +
                                  std::string(bytes.substr(6, 2)));
}

std::optional<TypedValue> DecodeLogical(const TDBFField&, std::string_view bytes,
                                        std::string& problem) {
  const char c = bytes.empty() ? ' ' : bytes.front();
  if (std::strchr("TtYy", c) && c) return Of(ValueKind::kBoolean, "true");
  if (std::strchr("FfNn", c) && c) return Of(ValueKind::kBoolean, "false");
  if (c == '?' || c == ' ' || c == '\0') return Null();
  return Fail(problem, "invalid logical " + Quoted(bytes));
}

std::optional<TypedValue> MemoAt(std::string_view bytes, MemoContent content,
                                 std::string& problem) {
  std::uint64_t block = 0;
  if (bytes.size() == 4) {
    block = DecodeLittle32(bytes.data());  // Visual FoxPro keeps it binary
  } else {
    const std::string_view digits = Trim(bytes, std::string_view(" \0", 2));
    if (!digits.empty()) {
      if (!AllDigits(digits) || digits.size() > 10) {
        return Fail(problem, "invalid memo block " + Quoted(bytes));
      }
      block = std::stoull(std::string(digits));
    }
  }
  TypedValue v;
  v.kind = block == 0 ? ValueKind::kNull : ValueKind::kMemo;
  v.memoBlock = block;
  v.memoContent = content;
  return v;
}

std::optional<TypedValue> DecodeMemo(const TDBFField&, std::string_view b, std::string& p) {
  return MemoAt(b, MemoContent::kText, p);
}
std::optional<TypedValue> DecodeBlob(const TDBFField&, std::string_view b, std::string& p) {
  return MemoAt(b, MemoContent::kBlob, p);
}
std::optional<TypedValue> DecodeOle(const TDBFField&, std::string_view b, std::string& p) {
  return MemoAt(b, MemoContent::kOle, p);
}

std::optional<TypedValue> DecodeInteger(const TDBFField&, std::string_view b, std::string&) {
  return Of(ValueKind::kNumber,
            std::to_string(static_cast<std::int32_t>(DecodeLittle32(b.data()))));
}
// dBASE 7 leaves an empty number all zero bytes (which would read as the
// lowest integer, or as not a number).
bool AllZero(std::string_view b) {
  return std::all_of(b.begin(), b.end(), [](char c) { return c == 0; });
}

std::optional<TypedValue> DecodeSortableInteger(const TDBFField&, std::string_view b,
                                                std::string&) {
  if (AllZero(b)) return Null();
  return Of(ValueKind::kNumber,
            std::to_string(static_cast<std::int32_t>(DecodeBig32(b.data()) ^ 0x80000000u)));
}
std::optional<TypedValue> DecodeDouble(const TDBFField&, std::string_view b, std::string& p) {
  return NumberOfDouble(std::bit_cast<double>(DecodeLittle64(b.data())), p);
}
std::optional<TypedValue> DecodeSortableDouble(const TDBFField&, std::string_view b,
                                               std::string& p) {
  if (AllZero(b)) return Null();
  return NumberOfDouble(std::bit_cast<double>(UnflipDouble(DecodeBig64(b.data()))), p);
}

// Outside dBASE 7, an O field of 8 bytes is a double stored big-endian with
// its sign bit flipped, for negative numbers too (unlike dBASE 7, which
// flips every bit of those): what the writers of such tables store, as the
// same values in their text and number fields confirm. They write 0 as
// zero bytes. The 10-byte O of dBASE III and IV points at an OLE memo.
std::optional<TypedValue> DecodeSignFlippedDouble(const TDBFField&, std::string_view b,
                                                  std::string& p) {
  const double d = std::bit_cast<double>(DecodeBig64(b.data()) ^ (1ull << 63));
  return NumberOfDouble(d == 0 ? 0.0 : d, p);  // no "-0" for the zero bytes
}
std::optional<TypedValue> DecodeOleOrDouble(const TDBFField& f, std::string_view b,
                                            std::string& p) {
  if (b.size() == 8) return DecodeSignFlippedDouble(f, b, p);
  return MemoAt(b, MemoContent::kOle, p);
}

// Currency: a count of ten-thousandths, written with its four decimals.
std::optional<TypedValue> DecodeCurrency(const TDBFField&, std::string_view b, std::string&) {
  const auto v = static_cast<std::int64_t>(DecodeLittle64(b.data()));
  const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : v;
  return Of(ValueKind::kNumber, std::string(v < 0 ? "-" : "") + std::to_string(magnitude / 10000) +
                                    "." + Digits(static_cast<std::int64_t>(magnitude % 10000), 4));
}

std::optional<TypedValue> DecodeDateTime(const TDBFField&, std::string_view b, std::string& p) {
  const std::uint32_t day = DecodeLittle32(b.data());
  // Blank, or day 0 (some writers leave a few milliseconds there): no value.
  if (Trim(b, " ").empty() || day == 0) return Null();
  return DateTimeOf(day, DecodeLittle32(b.data() + 4), p);
}

std::optional<TypedValue> DecodeTimestamp(const TDBFField&, std::string_view b, std::string& p) {
  if (Trim(b, std::string_view(" \0", 2)).empty()) return Null();
  // Unlike O, the timestamp is a plain double: its sign bit is not flipped.
  const double ms = std::bit_cast<double>(DecodeBig64(b.data()));
  if (!std::isfinite(ms) || ms < 0 || ms > 4e14) return Fail(p, "invalid timestamp");
  const auto total = static_cast<std::int64_t>(std::llround(ms));
  return DateTimeOf(total / kMillisecondsPerDay + kJulianDayOfDayZero, total % kMillisecondsPerDay,
                    p);
}

// A V or Q field whose varying-length bit is set holds its length in its
// last byte.
std::optional<std::string_view> VaryingBytes(const TDBFField& f, std::string_view b,
                                             std::string_view nullFlags, std::string& problem) {
  if (!NullFlagSet(nullFlags, f.VarLengthBit)) return b;
  const auto used = static_cast<std::uint8_t>(b.back());
  if (used >= b.size()) {
    problem = "varying length " + std::to_string(used) + " exceeds the field";
    return std::nullopt;
  }
  return b.substr(0, used);
}

// The decoder of each WideDecoder, in its order. The varying-length
// letters and _NullFlags read the record's _NullFlags and have no entry of
// their own; DecodeField handles them.
constexpr Decoder kDecoders[] = {
    DecodeText,             // kText
    DecodeNumberText,       // kNumberText
    DecodeDate,             // kDate
    DecodeLogical,          // kLogical
    DecodeMemo,             // kMemo
    DecodeOle,              // kOle
    DecodeBlob,             // kBlob
    DecodeDouble,           // kDouble
    DecodeInteger,          // kInteger
    DecodeSortableInteger,  // kSortableInteger
    DecodeSortableDouble,   // kSortableDouble
    DecodeOleOrDouble,      // kOleOrDouble
    DecodeCurrency,         // kCurrency
    DecodeDateTime,         // kDateTime
    DecodeTimestamp,        // kTimestamp
    nullptr,                // kVaryingText
    nullptr,                // kVaryingBytes
    nullptr,                // kNullFlags
};
static_assert(std::size(kDecoders) == static_cast<std::size_t>(WideDecoder::kNullFlags) + 1);

}  // namespace

bool NullFlagSet(std::string_view nullFlags, int bit) {
  if (bit < 0 || static_cast<std::size_t>(bit / 8) >= nullFlags.size()) return false;
  return (static_cast<std::uint8_t>(nullFlags[bit / 8]) >> (bit % 8)) & 1;
}

std::optional<TypedValue> DecodeField(const TDBFField& field, DbfFamily family,
                                      std::string_view record, std::string_view nullFlags,
                                      std::string& problem) {
  const TypeLetter* row = TypeLetterFor(field.Letter, family);
  if (row && row->decoder == WideDecoder::kNullFlags) {
    return Fail(problem, "field type '" + std::string(1, static_cast<char>(field.Letter)) +
                             "' has no value");
  }
  // A field that runs past the record (a writer that counted the record one
  // byte short) reads as far as the record goes.
  if (field.Offset >= record.size() || field.Length == 0) return Null();
  std::string_view bytes = record.substr(field.Offset, field.Length);
  if (NullFlagSet(nullFlags, field.NullBit)) return Null();
  // A letter the family does not have, or a length its type cannot have
  // (the layout reader told of it): the bytes as they are. A date of
  // another length is read from the digits within (" 20180101 ").
  if (!row) return Of(ValueKind::kBytes, std::string(bytes));
  if (row->wideLength != 0 && field.Length != row->wideLength) {
    if (row->decoder != WideDecoder::kDate) return Of(ValueKind::kBytes, std::string(bytes));
    return DecodeDate(field, Trim(bytes, std::string_view(" \0", 2)), problem);
  }
  if (row->wideLength != 0 && bytes.size() != row->wideLength) {
    return Fail(problem, "field cut short by the end of the record");
  }
  if (row->decoder == WideDecoder::kVaryingText || row->decoder == WideDecoder::kVaryingBytes) {
    const auto used = VaryingBytes(field, bytes, nullFlags, problem);
    if (!used) return std::nullopt;
    return Of(row->decoder == WideDecoder::kVaryingBytes ? ValueKind::kBytes : ValueKind::kText,
              std::string(*used));
  }
  return kDecoders[static_cast<std::size_t>(row->decoder)](field, bytes, problem);
}

}  // namespace dbf
