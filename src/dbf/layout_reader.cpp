#include "dbf/layout_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dbf/ascii.h"
#include "dbf/errors.h"
#include "dbf/file_io.h"
#include "dbf/type_letters.h"

namespace dbf {
namespace {

// A letter as messages show it: 'C', or 0x07 for a byte that is no
// printable character.
std::string Letter(std::uint8_t c) {
  if (c < 0x20 || c > 0x7E) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", c);
    return hex;
  }
  return std::string("'") + static_cast<char>(c) + "'";
}

// Whether a header's date and lengths could be a DBF header's: a date of
// no more than 12 months and 31 days (zeros allowed: many writers leave
// them), room for the terminator, and records of at least their flag.
bool PlausibleHeader(const DbfHeader& h) {
  return h.Month <= 12 && h.Day <= 31 && h.HeaderLength > kHeaderSize && h.RecordLength > 0;
}

class LayoutReading {
 public:
  LayoutReading(const ReadableFile& file, TableLayout& layout) : file_(file), l_(layout) {}

  void Archive();
  void Wide();

 private:
  void Refuse(std::int32_t code) { l_.disagreements.push_back({code, ErrorMessage(code), true}); }
  void Refuse(std::string text) { l_.disagreements.push_back({kOk, std::move(text), true}); }
  void Note(std::string text) { l_.disagreements.push_back({kOk, std::move(text), false}); }
  std::string NotADbfFile() const {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", l_.header.Version);
    return std::string("not a DBF file (version byte ") + hex + ")";
  }
  std::string ReadError() const {
    return errno != 0 ? std::strerror(errno) : "changed during the read";
  }

  // The wide reading's descriptors, fields and their record area.
  void WideFields(std::uint64_t& firstRecord);
  // One past the terminator of descriptors of `size` bytes from `first`.
  std::optional<std::size_t> DescriptorsEnd(std::size_t first, std::size_t size) const;
  std::size_t FieldsEnd() const;

  const ReadableFile& file_;
  TableLayout& l_;
};

void LayoutReading::Archive() {
  HeaderImage image{};
  errno = 0;
  if (file_.ReadAt(0, image.data(), image.size()) < 0) return Refuse(ReadErrorCode());
  l_.image = image;
  l_.header = DecodeHeader(image);
  l_.headerRead = true;
  l_.languageDriver = image[kHeaderLanguageDriver];
  if (const std::int32_t rc = CheckHeader(l_.header, file_.Size()); rc != kOk) return Refuse(rc);
  const std::uint16_t count = l_.header.NumFields();
  for (std::size_t i = 0; i < count; ++i) {
    DescriptorImage d{};
    errno = 0;
    const std::int64_t got = file_.ReadAt(kHeaderSize + i * kDescriptorSize, d.data(), d.size());
    if (got < 0) return Refuse(ReadErrorCode());
    // Only a negative record count lets a header promise descriptors the
    // file does not hold; a file that short is not a DBF file.
    if (got < static_cast<std::int64_t>(d.size())) return Refuse(kIncorrectFile);
    if (const std::int32_t rc = AppendCheckedField(d, l_.fields); rc != kOk) return Refuse(rc);
  }
  if (const std::int32_t rc = CheckRecordCapacity(l_.header, file_.Size()); rc != kOk) {
    return Refuse(rc);
  }
  l_.area.start = l_.header.HeaderLength;
  l_.area.stride = l_.header.RecordLength;
  l_.area.records = RecordCapacity(l_.area.start, l_.area.stride, file_.Size());
}

void LayoutReading::Wide() {
  if (file_.Size() == 0) return Refuse("empty file");
  HeaderImage image{};
  errno = 0;
  const std::int64_t got = file_.ReadAt(0, image.data(), image.size());
  if (got < 0) return Refuse(ReadFailureMessage(errno != 0 ? errno : EIO, "the header"));
  if (got < static_cast<std::int64_t>(image.size())) {
    return Refuse("too short for a DBF header (" + std::to_string(got) + " bytes)");
  }
  l_.image = image;
  l_.header = DecodeHeader(image);
  l_.headerRead = true;
  const auto version = VersionOf(l_.header.Version);
  if (!version) {
    if (l_.header.Version == kDbase2Version) return Refuse("dBASE II is not supported");
    return Refuse(NotADbfFile());
  }
  l_.version = *version;
  // A version byte no writer uses is taken for dBASE III only where the
  // header could be one: a picture or another program's database is no
  // DBF file, whatever its first byte.
  if (!version->inTable && !PlausibleHeader(l_.header)) return Refuse(NotADbfFile());
  l_.languageDriver = image[kHeaderLanguageDriver];
  if (l_.header.HeaderLength > file_.Size()) {
    return Refuse("shorter than its header (" + std::to_string(file_.Size()) + " of " +
                  std::to_string(l_.header.HeaderLength) + " bytes)");
  }
  std::uint64_t firstRecord = l_.header.HeaderLength;
  WideFields(firstRecord);
  if (l_.Refusal()) return;
  const std::size_t fieldsSize = l_.fields.empty() && !l_.nullFlags ? 0 : FieldsEnd();
  l_.area = FindRecordArea(l_.header, firstRecord, fieldsSize, file_);
  for (std::string& text : l_.area.disagreements) Note(std::move(text));
  l_.area.disagreements.clear();
}

void LayoutReading::WideFields(std::uint64_t& firstRecord) {
  const DbfFamily family = l_.Family();
  const std::size_t first = FirstDescriptorOffset(family);
  const std::size_t size = DescriptorSizeOf(family);
  // The header area is at most 64 KiB: read it whole.
  std::vector<std::uint8_t> area(l_.header.HeaderLength);
  errno = 0;
  if (file_.ReadAt(0, area.data(), area.size()) != static_cast<std::int64_t>(area.size())) {
    return Refuse(ReadError());
  }
  if (family == DbfFamily::kDbase7 &&
      area.size() >= kDbase7LanguageDriverName + kDbase7LanguageDriverNameBytes) {
    const auto* name = &area[kDbase7LanguageDriverName];
    const auto* end = std::find(name, name + kDbase7LanguageDriverNameBytes, 0);
    l_.languageDriverName.assign(reinterpret_cast<const char*>(name),
                                 static_cast<std::size_t>(end - name));
  }
  // Descriptors run to the terminator; a file whose writer left it out ends
  // them where the header length leaves no room for another.
  std::vector<FieldDescriptor> descriptors;
  std::size_t at = first;
  for (; at + size <= area.size() && area[at] != kHeaderTerminator; at += size) {
    descriptors.push_back(DecodeDescriptor(&area[at], family));
  }
  // A header length that ends inside a descriptor, or before the first:
  // the descriptors go on to their terminator, and the records follow it.
  const bool cut = at < area.size() ? area[at] != kHeaderTerminator : area.size() <= first;
  if (cut) {
    const auto end = DescriptorsEnd(first, size);
    if (!end) {
      if (descriptors.empty()) {
        return Refuse(l_.version.inTable ? "header shorter than its descriptors" : NotADbfFile());
      }
    } else {
      area.resize(*end);
      if (file_.ReadAt(0, area.data(), area.size()) != static_cast<std::int64_t>(area.size())) {
        return Refuse(ReadError());
      }
      descriptors.clear();
      for (at = first; area[at] != kHeaderTerminator; at += size) {
        descriptors.push_back(DecodeDescriptor(&area[at], family));
      }
      firstRecord = *end + (family == DbfFamily::kVisualFoxPro ? kVisualFoxProBacklinkSize : 0);
    }
  }
  // FoxPro and Clipper keep the high byte of a long text field's length in
  // its decimal count; other writers leave other things there, so the high
  // bytes count only when they make the fields fill the record.
  std::size_t plainSize = kRecordFlagSize, longTextSize = kRecordFlagSize;
  for (const auto& d : descriptors) {
    plainSize += d.Length;
    longTextSize += d.Letter == 'C' ? d.Length | (d.Decimals << 8) : d.Length;
  }
  const bool longTexts =
      plainSize != l_.header.RecordLength && longTextSize == l_.header.RecordLength;

  std::uint32_t offset = kRecordFlagSize;
  int nextBit = 0;
  std::size_t number = 0;
  for (const auto& d : descriptors) {
    const std::string label = FieldLabel(d.Name, ++number);
    TDBFField field = FieldOfDescriptor(d, offset);
    if (longTexts && d.Letter == 'C') {
      field.Length = static_cast<std::uint16_t>(d.Length | (d.Decimals << 8));
      field.Decimals = 0;
    }
    // A letter the family does not have, or a length its type cannot
    // have, does not sink the table: the field reads as its bytes (a date
    // as the digits within), told once here.
    const TypeLetter* type = TypeLetterFor(d.Letter, family);
    if (!type) {
      Note(label + ": type " + Letter(d.Letter) +
           " is not read: its bytes are shown in hexadecimal");
      field.FieldType = TFieldType::ftUnknown;
      offset += field.Length;
      l_.fields.push_back(std::move(field));
      continue;
    }
    if (type->wideLength != 0 && field.Length != type->wideLength) {
      Note(label + ": length " + std::to_string(field.Length) + " does not suit type " +
           Letter(d.Letter) +
           (type->decoder == WideDecoder::kDate ? ": its dates are read from the digits within"
                                                : ": its bytes are shown in hexadecimal"));
    }
    // The archive reading's type, where its text is the field's: text,
    // number, date and logical fields of any length, memo fields of the
    // one length it takes (it shows those as placeholders).
    field.FieldType = BrowserTypeOf(*type, field.Decimals);
    if (IsPlaceholderType(field.FieldType) &&
        CheckFieldRules(field.FieldType, field.Length, field.Decimals) != kOk) {
      field.FieldType = TFieldType::ftUnknown;
    }
    offset += field.Length;
    // Visual FoxPro gives each varying-length field a bit of _NullFlags,
    // then each nullable field another, in field order.
    if (family == DbfFamily::kVisualFoxPro) {
      if (d.Letter == 'V' || d.Letter == 'Q') field.VarLengthBit = nextBit++;
      if (d.Flags & kFieldNullable) field.NullBit = nextBit++;
    }
    if (type->decoder == WideDecoder::kNullFlags) {
      l_.nullFlags = std::move(field);
    } else {
      l_.fields.push_back(std::move(field));
    }
  }
  // Fields that run past the record are read as far as it goes (see
  // record_area.h for a header that counts the record short): no refusal here.
  if (l_.nullFlags && nextBit > 8 * l_.nullFlags->Length) {
    return Refuse("_NullFlags has " + std::to_string(8 * l_.nullFlags->Length) +
                  " bits, the fields need " + std::to_string(nextBit));
  }
}

std::optional<std::size_t> LayoutReading::DescriptorsEnd(std::size_t first,
                                                         std::size_t size) const {
  // At most 255 descriptors, as many as any variant allows.
  std::vector<std::uint8_t> bytes(first + 255 * size + 1);
  const std::int64_t got = file_.ReadAt(0, bytes.data(), bytes.size());
  if (got <= 0) return std::nullopt;
  for (std::size_t at = first; at < static_cast<std::size_t>(got); at += size) {
    if (bytes[at] == kHeaderTerminator) return at + 1;
  }
  return std::nullopt;
}

std::size_t LayoutReading::FieldsEnd() const {
  std::size_t end = kRecordFlagSize;
  for (const auto& f : l_.fields) end = std::max<std::size_t>(end, f.Offset + f.Length);
  if (l_.nullFlags) {
    end = std::max<std::size_t>(end, l_.nullFlags->Offset + l_.nullFlags->Length);
  }
  return end;
}

}  // namespace

std::string FieldLabel(std::string_view name, std::size_t number) {
  if (name.empty()) return "field " + std::to_string(number) + " (no name)";
  return "field " + EscapeControls(name);
}

const Disagreement* TableLayout::Refusal() const {
  const auto it = std::find_if(disagreements.begin(), disagreements.end(),
                               [](const Disagreement& d) { return d.refuses; });
  return it == disagreements.end() ? nullptr : &*it;
}

TableLayout ReadLayout(const ReadableFile& file, Reading reading) {
  TableLayout layout;
  LayoutReading steps(file, layout);
  if (reading == Reading::kArchive) {
    steps.Archive();
  } else {
    steps.Wide();
  }
  return layout;
}

std::optional<std::string> OpenTableFile(const std::string& path,
                                         std::optional<ReadableFile>& file) {
  if (path.empty()) return ErrorMessage(kFileNotOpen);
  try {
    file.emplace(ReadableFile::Open(path));
  } catch (const Exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

std::int32_t ReadErrorCode() {
  return errno != 0 ? errno : EIO;
}

}  // namespace dbf
