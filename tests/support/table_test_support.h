// Helpers for the table tests: a table whose hooks a test may call, tables
// opened on files built in code, and an observer that logs notifications.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbf/data_source.h"
#include "dbf/mdbf_table.h"
#include "dbf_test_support.h"

namespace dbf::test {

// A table that records what it reports and lets tests reach its hooks.
class ProbeTable : public TMDBFTable {
 public:
  ProbeTable();
  using TMDBFTable::ActiveBuffer;
  using TMDBFTable::ContinueIdsFrom;
  using TMDBFTable::CountRecords;
  using TMDBFTable::FetchRecord;
  using TMDBFTable::GoBeforeFirst;
  using TMDBFTable::GoToRecordId;
  using TMDBFTable::ReadRecordNumber;
  using TMDBFTable::WriteFieldText;
  using TMDBFTable::WriteRecordNumber;

  // The active buffer's record area.
  std::string RecordArea() const { return std::string(ActiveBuffer(), RecordSize()); }
  // The current record's id, from its bookmark.
  std::int32_t CurrentId();

  std::vector<std::string> reported;  // texts that reached OnDBFError
};

// A table opened on `fixture` written to `dir`/`name`.
std::unique_ptr<ProbeTable> OpenTable(const TempDir& dir, const DbfFixture& fixture,
                                      const std::string& name = "t.dbf");

// Every field's AsString in the current record.
std::vector<std::string> CurrentRow(TDataSet& table);
// The first field's text of every record, First to Eof.
std::vector<std::string> FirstColumn(TDataSet& table);

// A table of one "C" field NAME of length 5 holding these names.
DbfFixture NamesTable(const std::vector<std::string>& names);

// Logs the notifications a data source passes on, as short words.
class EventLog : public TDataObserver {
 public:
  void ActiveChanged() override { events.push_back("active"); }
  void StateChanged() override { events.push_back("state"); }
  void RecordChanged() override { events.push_back("record"); }
  void DataSetChanged() override { events.push_back("dataset"); }
  void FieldChanged(TField* field) override { events.push_back("field " + field->FieldName()); }
  std::vector<std::string> events;
};

}  // namespace dbf::test
