// The records of a table as the archive browser reads them, for dump under
// --strict: through an open table's cursor (--in-memory), or streamed front
// to back with each field's text as the table would give it. Both keep the
// browser's texts for their messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli_support.h"
#include "dbf/field_values.h"
#include "dbf/mdbf_table.h"
#include "dbf/record_stream.h"
#include "text_encoder.h"

namespace quorvel_dbf {

// The records of an open table, through its cursor, as the browser reads them.
class TableRecords {
 public:
  TableRecords(dbf::TMDBFTable& table, std::string path) : table_(table), path_(std::move(path)) {
    for (int i = 0; i < table.FieldCount(); ++i) names_.push_back(table.Fields(i)->FieldName());
  }
  const std::vector<std::string>& Names() const { return names_; }
  TextSource Source() const { return TextSource::kWindows1252; }
  std::int64_t Total() const { return table_.RecordCount(); }
  bool Next(std::string& /*error*/) {
    number_ ? table_.Next() : table_.First();
    ++number_;
    return !table_.Eof();
  }
  std::int64_t RecordNumber() const { return number_; }
  std::string_view View(int field, std::string& scratch) {
    table_.Fields(field)->GetText(scratch);
    return scratch;
  }
  std::string_view Record() const { return {}; }
  const dbf::TDBFField* PlainField(int /*field*/) const { return nullptr; }
  std::size_t RecordLength() const { return 0; }
  void Report(const std::string& cause) const { PrintError(cause); }
  // The records the load could not read, named on standard error.
  bool ReportLost() const { return ReportLostRecords(path_, table_.Structure().Lost); }

 private:
  dbf::TMDBFTable& table_;
  std::string path_;
  std::vector<std::string> names_;
  std::int64_t number_ = 0;
};

// The records of a file read front to back, each field's text as the table
// would give it.
class StreamedRecords {
 public:
  StreamedRecords(dbf::RecordStream& stream, const dbf::TDateFormat& dateFormat, std::string path)
      : stream_(stream), dateFormat_(dateFormat), path_(std::move(path)) {
    for (const dbf::TDBFField& field : stream.Fields()) names_.push_back(field.Name);
  }
  const std::vector<std::string>& Names() const { return names_; }
  TextSource Source() const { return TextSource::kWindows1252; }
  std::int64_t Total() const { return stream_.Capacity(); }
  bool Next(std::string& error) {
    const auto record = stream_.Next(error);
    if (!record) return false;
    record_ = *record;
    number_ = stream_.NumberOfLast();
    return true;
  }
  std::int64_t RecordNumber() const { return number_; }
  std::string_view View(int field, std::string& scratch) {
    return dbf::FieldText(stream_.Fields()[static_cast<std::size_t>(field)], record_, dateFormat_,
                          scratch);
  }
  std::string_view Record() const { return record_; }
  const dbf::TDBFField* PlainField(int field) const {
    return &stream_.Fields()[static_cast<std::size_t>(field)];
  }
  std::size_t RecordLength() const { return stream_.RecordLength(); }
  void Report(const std::string& cause) const { PrintError(cause); }
  bool ReportLost() const { return ReportLostRecords(path_, stream_.Lost()); }

 private:
  dbf::RecordStream& stream_;
  const dbf::TDateFormat& dateFormat_;
  std::string path_;
  std::vector<std::string> names_;
  std::string_view record_;
  std::int64_t number_ = 0;
};

}  // namespace quorvel_dbf
