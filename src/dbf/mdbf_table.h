// TMDBFTable: the dataset over one DBF file. Opening it reads the whole file
// into memory through its own TDBFAccess; from then on the cursor, bookmarks
// and edits work on the in-memory record list only. The file is written back
// only by a close with SaveData() true after the list was changed.
//
// Usage:
//   dbf::TMDBFTable table;
//   table.SetName("TableReviews");
//   table.SetDateFormat(dbf::TDateFormat("dd/mm/yyyy"));
//   table.OnDBFError = [](dbf::TMDBFTable&, const std::string& msg) { ... };  // optional
//   table.SetFileName(folder + "/reviews.dbf");
//   table.SetActive(true);   // throws on failure; the table then stays closed
//   for (table.First(); !table.Eof(); table.Next()) ... table.Fields(i)->AsString() ...
//
// Errors and warnings of the table ("Cannot change filename if table is
// active", "Invalid value", a load failure's text) go to OnDBFError when it
// is assigned, otherwise to the engine's message sink (message_sink.h);
// warnings to OnDBFWarning first. A load that could not read some records
// of a damaged medium opens with the others and warns, naming the lost ones
// (Structure().Lost); such a table is never saved, since the file would
// lose them.
//
// Each record carries a record id (the 4-byte bookmark): 1..n in file order
// at open, then LastRecordId() + 1 for every posted or added record; ids are
// never reused while the table stays open and are renumbered at each open.
//
// Fast read access for whole-table walks: RecordList(), FieldList(),
// DateFormat() and ReadFieldValue() (field_values.h) give exactly the texts
// that AsString() gives, straight from the held records; FirstThenMoveBy()
// then puts the cursor on a found record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dbf/dataset.h"
#include "dbf/date_format.h"
#include "dbf/dbf_access.h"

namespace dbf {

class TMDBFTable;
using TDBFErrorEvent = std::function<void(TMDBFTable& Sender, const std::string& ErrorMsg)>;

class TMDBFTable : public TDataSet {
 public:
  TMDBFTable();
  ~TMDBFTable() override;

  // The banner naming the component and its version; assignments are ignored.
  const std::string& About() const { return about_; }
  void SetAbout(const std::string& /*ignored*/) {}

  const std::string& FileName() const { return fileName_; }
  // Refused while the table is active: "Cannot change filename if table is
  // active" is reported (no exception) and the old name kept.
  void SetFileName(const std::string& fileName);

  bool SaveData() const { return saveData_; }
  void SetSaveData(bool saveData) { saveData_ = saveData; }
  // Set by the first post, add or delete; never cleared.
  bool TableChanged() const { return tableChanged_; }
  // The header's last-update date in the date format, made at open.
  const std::string& LastUpdate() const { return lastUpdate_; }

  // The short date format for date fields and LastUpdate().
  const TDateFormat& DateFormat() const { return dateFormat_; }
  void SetDateFormat(TDateFormat format) { dateFormat_ = std::move(format); }

  TDBFErrorEvent OnDBFError;
  // Where warnings go when it is assigned (a load that lost records on a
  // damaged medium, a refused file name); otherwise they go as errors do.
  TDBFErrorEvent OnDBFWarning;

  // --- read access for tools, tests and fast walks --------------------------
  TDBFAccess& Access() { return *access_; }
  const TDBFStructure& Structure() const { return structure_; }
  // Null until an open got past the load; stays attached after a close.
  const TRecordList* RecordList() const { return recordList_; }
  const TDBFFieldList* FieldList() const { return structure_.FieldList; }
  // The DBF description of a field object of this table.
  const TDBFField& DBFField(const TField& field) const;
  std::int32_t RecordSize() const { return recordSize_; }
  std::int32_t CurrentIndex() const { return currentIndex_; }
  std::int32_t LastRecordId() const { return lastRecordId_; }

  // The header's last-update date, its year by DecodeYear. Throws EConvertError "Invalid argument
  // to date encode" when the bytes give no date, which fails an open.
  static CivilDate HeaderDate(std::uint8_t year, std::uint8_t month, std::uint8_t day);

  // The handler installed as the TDBFAccess's OnError: OnDBFError, or an
  // "Error" message.
  void ReportDBFError(const std::string& errorMsg);

 protected:
  std::int32_t CountRecords() override;
  std::int32_t ReadRecordNumber() override;
  void WriteRecordNumber(std::int32_t number) override;
  TRecordBuffer NewRecordBuffer() override;
  void DisposeRecordBuffer(TRecordBuffer& buffer) override;
  void ReadRecordId(TRecordBuffer buffer, void* id) override;
  TBookmarkFlag ReadBufferMark(TRecordBuffer buffer) override;
  bool ReadFieldText(TField& field, std::string* text) override;
  TGetResult FetchRecord(TRecordBuffer buffer, TGetMode mode, bool report) override;
  std::uint16_t QueryRecordSize() override;
  void AddRecord(TRecordBuffer buffer, bool append) override;
  void CloseTable() override;
  void DeleteCurrentRecord() override;
  void GoBeforeFirst() override;
  void GoToRecordId(const void* id) override;
  void DefineFields() override;
  void ClearRecordBuffer(TRecordBuffer buffer) override;
  void GoAfterLast() override;
  void OpenTable() override;
  void PostRecord() override;
  void GoToBufferRecord(TRecordBuffer buffer) override;
  bool IsTableOpen() override;
  void WriteBufferMark(TRecordBuffer buffer, TBookmarkFlag mark) override;
  void WriteRecordId(TRecordBuffer buffer, const void* id) override;
  void WriteFieldText(TField& field, std::string_view text) override;

  // Lets the ids go on from `id`, as if that many records had been added:
  // tests reach the ids' limit with it without billions of records.
  void ContinueIdsFrom(std::int32_t id) { lastRecordId_ = id; }

 private:
  // Refuses a further record once the ids have reached their limit: "Access
  // out of range", an EDatabaseError, with the table unchanged.
  void CheckRoomForRecord() const;
  void ReportWarning(const std::string& text);
  void InsertRecordArea(const char* recordArea);

  std::unique_ptr<TDBFAccess> access_;
  TDBFStructure structure_;
  TRecordList* recordList_ = nullptr;
  std::int32_t recordSize_ = 0;
  std::int32_t bufferSize_ = 0;
  std::int32_t recordIdOffset_ = 0;
  std::int32_t currentIndex_ = -1;
  std::string about_;
  std::string fileName_;
  std::int32_t lastRecordId_ = 0;
  bool saveData_ = false;
  bool tableChanged_ = false;
  bool loaded_ = false;  // the last open got through; a failed one never saves
  std::string lastUpdate_;
  TDateFormat dateFormat_;
};

}  // namespace dbf
