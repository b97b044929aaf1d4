/*
 * Opens a DBF table and hands out its records one at a time, with their fields decoded on request.
 * Open settles the layout before it gives the file to the record stream, and the other methods
 * rely on the layout, path and size it stored. Next draws from that stream; Value decodes a field
 * from such a record together with its null flags.
 */
#include "dbf/wide/wide_table.h"

#include <algorithm>

#include "dbf/file_io.h"
#include "dbf/type_letters.h"

namespace dbf {

std::optional<std::string> WideTable::Open(const std::string& path) {
  layout_ = {};  // nothing of an earlier open is kept
  if (auto cause = WhyNotReadable(path)) return cause;
  std::optional<ReadableFile> file;
  if (auto error = OpenTableFile(path, file)) return error;
  layout_ = ReadLayout(*file, Reading::kWide);
  if (const Disagreement* refusal = layout_.Refusal()) return refusal->text;
  // Taken before the move below gives the file away; ExplainReadError compares the later size with
  // it.
  fileSize_ = file->Size();
  path_ = path;
  const RecordArea& area = layout_.area;
  records_.Start(std::move(*file), area.start, area.stride, area.records);
  return std::nullopt;
}

std::optional<std::string_view> WideTable::Next(std::string& error) {
  const auto record = records_.Next(error);
  if (!error.empty()) error = ExplainReadError(error);
  return record;
}

std::string WideTable::ExplainReadError(const std::string& error) const {
  // A file cut while it is read comes up short of the records found at the open.
  if (const auto now = CurrentSize(path_); now && *now < fileSize_) {
    return "changed during the read (now " + std::to_string(*now) + " bytes, was " +
           std::to_string(fileSize_) + ")";
  }
  return error;
}

bool WideTable::HasMemoFields() const {
  return std::any_of(Fields().begin(), Fields().end(), [this](const TDBFField& f) {
    return IsMemoLetter(f.Letter, f.Length, Family());
  });
}

std::string_view WideTable::NullFlags(std::string_view record) const {
  const auto& flags = layout_.nullFlags;
  // The flags must fit whole: offset 20 with length 2 needs a record of at least 22 bytes,
  // otherwise the view is empty.
  if (!flags || flags->Offset + flags->Length > record.size()) return {};
  return record.substr(flags->Offset, flags->Length);
}

std::optional<TypedValue> WideTable::Value(const TDBFField& field, std::string_view record,
                                           std::string& problem) const {
  return DecodeField(field, Family(), record, NullFlags(record), problem);
}

}  // namespace dbf
