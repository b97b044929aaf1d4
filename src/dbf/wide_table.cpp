#include "dbf/wide_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dbf/code_page.h"
#include "dbf/errors.h"
#include "dbf/layout_reader.h"

namespace dbf {
namespace {

std::string FieldProblem(const WideDescriptor& d, const std::string& what) {
  return "field " + d.name + ": " + what;
}

// Why `path` cannot be read as a table, in the system's words ("No such
// file or directory", "Is a directory", "Permission denied"); nothing when
// it can be opened.
std::optional<std::string> CannotRead(const std::string& path) {
  if (path.empty()) return std::string("no file name");
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::string(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return std::string(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  ::close(fd);
  return std::nullopt;
}

std::string Letter(char c) {
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
    return hex;
  }
  return std::string("'") + c + "'";
}

}  // namespace

std::optional<std::string> WideTable::Open(const std::string& path) {
  fields_.clear();  // nothing of an earlier open is kept
  nullFlags_.reset();
  area_ = {};
  if (auto cause = CannotRead(path)) return cause;
  std::optional<ReadableFile> file;
  if (auto error = OpenTableFile(path, file)) return error;
  if (file->Size() == 0) return "empty file";
  HeaderImage image{};
  errno = 0;
  const std::int64_t got = file->ReadAt(0, image.data(), image.size());
  if (got < 0) return std::strerror(errno);
  if (got < static_cast<std::int64_t>(image.size())) {
    return "too short for a DBF header (" + std::to_string(got) + " bytes)";
  }
  header_ = DecodeHeader(image);
  const auto version = VersionOf(header_.Version);
  if (!version) {
    if (header_.Version == kDbase2Version) return "dBASE II is not supported";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", header_.Version);
    return std::string("not a DBF file (version byte ") + hex + ")";
  }
  version_ = *version;
  languageDriver_ = image[kHeaderLanguageDriver];
  if (header_.HeaderLength > file->Size()) {
    return "shorter than its header (" + std::to_string(file->Size()) + " of " +
           std::to_string(header_.HeaderLength) + " bytes)";
  }
  std::uint64_t firstRecord = header_.HeaderLength;
  if (auto problem = ReadFields(*file, firstRecord)) return problem;
  const std::size_t fieldsSize = fields_.empty() && !nullFlags_ ? 0 : FieldsEnd();
  area_ = FindRecordArea(header_, firstRecord, fieldsSize, *file);
  fileSize_ = file->Size();
  path_ = path;
  records_.Start(std::move(*file), area_.start, area_.stride, area_.records);
  return std::nullopt;
}

std::optional<std::string_view> WideTable::Next(std::string& error) {
  const auto record = records_.Next(error);
  if (!error.empty()) error = ExplainReadError(error);
  return record;
}

std::string WideTable::ExplainReadError(const std::string& error) const {
  // A file cut while it is read comes up short of the records found at the open.
  struct stat now;
  if (::stat(path_.c_str(), &now) == 0 && static_cast<std::uint64_t>(now.st_size) < fileSize_) {
    return "changed during the read (now " + std::to_string(now.st_size) + " bytes, was " +
           std::to_string(fileSize_) + ")";
  }
  return error;
}

std::optional<std::string> WideTable::ReadFields(const ReadableFile& file,
                                                 std::uint64_t& firstRecord) {
  const std::size_t first = FirstDescriptorOffset(Family());
  const std::size_t size = DescriptorSizeOf(Family());
  // The header area is at most 64 KiB: read it whole.
  std::vector<std::uint8_t> area(header_.HeaderLength);
  errno = 0;
  if (file.ReadAt(0, area.data(), area.size()) != static_cast<std::int64_t>(area.size())) {
    return errno != 0 ? std::strerror(errno) : "changed during the read";
  }
  // Descriptors run to the terminator; a file whose writer left it out ends
  // them where the header length leaves no room for another.
  std::vector<WideDescriptor> descriptors;
  std::size_t at = first;
  for (; at + size <= area.size() && area[at] != kHeaderTerminator; at += size) {
    descriptors.push_back(DecodeWideDescriptor(&area[at], Family()));
  }
  // A header length that ends inside a descriptor, or before the first:
  // the descriptors go on to their terminator, and the records follow it.
  const bool cut = at < area.size() ? area[at] != kHeaderTerminator : area.size() <= first;
  if (cut) {
    const auto end = DescriptorsEnd(file, first, size);
    if (!end) {
      if (descriptors.empty()) return "header shorter than its descriptors";
    } else {
      area.resize(*end);
      if (file.ReadAt(0, area.data(), area.size()) != static_cast<std::int64_t>(area.size())) {
        return errno != 0 ? std::strerror(errno) : "changed during the read";
      }
      descriptors.clear();
      for (at = first; area[at] != kHeaderTerminator; at += size) {
        descriptors.push_back(DecodeWideDescriptor(&area[at], Family()));
      }
      firstRecord = *end + (Family() == DbfFamily::kVisualFoxPro ? kVisualFoxProBacklinkSize : 0);
    }
  }
  // FoxPro and Clipper keep the high byte of a long text field's length in
  // its decimal count; other writers leave other things there, so the high
  // bytes count only when they make the fields fill the record.
  std::size_t plainSize = kRecordFlagSize, longTextSize = kRecordFlagSize;
  for (const auto& d : descriptors) {
    plainSize += d.length;
    longTextSize += d.letter == 'C' ? d.length | (d.decimals << 8) : d.length;
  }
  const bool longTexts = plainSize != header_.RecordLength && longTextSize == header_.RecordLength;

  std::size_t offset = kRecordFlagSize;
  int nextBit = 0;
  for (const auto& d : descriptors) {
    WideField field;
    field.name = d.name;
    field.letter = d.letter;
    field.length = d.length;
    field.decimals = d.decimals;
    field.flags = d.flags;
    field.offset = offset;
    if (longTexts && d.letter == 'C') {
      field.length = static_cast<std::uint16_t>(d.length | (d.decimals << 8));
      field.decimals = 0;
    }
    const auto type = WideTypeFor(d.letter, Family());
    if (!type) return FieldProblem(d, "type " + Letter(d.letter) + " is not read");
    if (type->fixedLength != 0 && field.length != type->fixedLength) {
      return FieldProblem(
          d, "length " + std::to_string(field.length) + " does not suit type " + Letter(d.letter));
    }
    offset += field.length;
    // Visual FoxPro gives each varying-length field a bit of _NullFlags,
    // then each nullable field another, in field order.
    if (Family() == DbfFamily::kVisualFoxPro) {
      if (d.letter == 'V' || d.letter == 'Q') field.varLengthBit = nextBit++;
      if (d.flags & kFieldNullable) field.nullBit = nextBit++;
    }
    if (!type->column) {
      nullFlags_ = std::move(field);
    } else {
      fields_.push_back(std::move(field));
    }
  }
  // Fields that run past the record are read as far as it goes (see
  // record_area.h for a header that counts the record short): no refusal here.
  if (nullFlags_ && nextBit > 8 * nullFlags_->length) {
    return "_NullFlags has " + std::to_string(8 * nullFlags_->length) + " bits, the fields need " +
           std::to_string(nextBit);
  }
  return std::nullopt;
}

std::optional<std::size_t> WideTable::DescriptorsEnd(const ReadableFile& file, std::size_t first,
                                                     std::size_t size) const {
  // At most 255 descriptors, as many as any variant allows.
  std::vector<std::uint8_t> bytes(first + 255 * size + 1);
  const std::int64_t got = file.ReadAt(0, bytes.data(), bytes.size());
  if (got <= 0) return std::nullopt;
  for (std::size_t at = first; at < static_cast<std::size_t>(got); at += size) {
    if (bytes[at] == kHeaderTerminator) return at + 1;
  }
  return std::nullopt;
}

std::size_t WideTable::FieldsEnd() const {
  std::size_t end = kRecordFlagSize;
  for (const auto& f : fields_) end = std::max(end, f.offset + f.length);
  if (nullFlags_) end = std::max(end, nullFlags_->offset + nullFlags_->length);
  return end;
}

bool WideTable::HasMemoFields() const {
  return std::any_of(fields_.begin(), fields_.end(),
                     [this](const WideField& f) { return IsMemoField(f, Family()); });
}

std::string_view WideTable::NullFlags(std::string_view record) const {
  if (!nullFlags_ || nullFlags_->offset + nullFlags_->length > record.size()) return {};
  return record.substr(nullFlags_->offset, nullFlags_->length);
}

std::optional<TypedValue> WideTable::Value(const WideField& field, std::string_view record,
                                           std::string& problem) const {
  return DecodeField(field, Family(), record, NullFlags(record), problem);
}

}  // namespace dbf
