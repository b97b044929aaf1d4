#include "dbf/mdbf_table.h"

#include <algorithm>
#include <cstring>

#include "dbf/errors.h"
#include "dbf/field_values.h"
#include "dbf/file_io.h"
#include "dbf/message_sink.h"

namespace dbf {
namespace {

constexpr char kAboutBanner[] = "TMDBFTable 1.0: a dataset over a DBF file held in memory";

// Record buffer: record area (RecordSize bytes), record id (4), reserved (1), mark (1).
constexpr std::int32_t kRecordIdSize = 4;
constexpr std::int32_t kMarkAfterId = 5;  // the mark's distance from the record id
constexpr std::int32_t kBufferExtra = 6;  // bytes after the record area

}  // namespace

TMDBFTable::TMDBFTable() : access_(std::make_unique<TDBFAccess>()), about_(kAboutBanner) {
  access_->OnError = [this](const void*, const std::string& message) { ReportDBFError(message); };
}

TMDBFTable::~TMDBFTable() {
  DestroyClose();
}

void TMDBFTable::SetFileName(const std::string& fileName) {
  if (Active()) {
    ReportWarning("Cannot change filename if table is active");
    return;
  }
  fileName_ = fileName;
}

void TMDBFTable::ReportDBFError(const std::string& errorMsg) {
  if (OnDBFError) {
    OnDBFError(*this, errorMsg);
  } else {
    ShowEngineMessage(MessageSeverity::Error, errorMsg);
  }
}

void TMDBFTable::ReportWarning(const std::string& text) {
  if (OnDBFWarning) {
    OnDBFWarning(*this, text);
  } else if (OnDBFError) {
    OnDBFError(*this, text);
  } else {
    ShowEngineMessage(MessageSeverity::Warning, text);
  }
}

CivilDate TMDBFTable::HeaderDate(std::uint8_t year, std::uint8_t month, std::uint8_t day) {
  return EncodeDate(DecodeYear(year), month, day);
}

const TDBFField& TMDBFTable::DBFField(const TField& field) const {
  return structure_.FieldList->at(static_cast<std::size_t>(field.FieldNo() - 1));
}

// --- open and close -------------------------------------------------------------

void TMDBFTable::OpenTable() {
  loaded_ = false;
  access_->LoadFromFile(fileName_);
  structure_ = access_->Structure();
  recordList_ = structure_.RecordList;
  recordList_->NumberFromOne();

  lastUpdate_.clear();
  dateFormat_.Format(HeaderDate(structure_.Year, structure_.Month, structure_.Day), lastUpdate_);

  lastRecordId_ = static_cast<std::int32_t>(recordList_->Count());
  currentIndex_ = -1;
  recordSize_ = static_cast<std::int32_t>(RecordSizeOf(*structure_.FieldList));
  recordIdOffset_ = recordSize_;
  bufferSize_ = recordSize_ + kBufferExtra;
  SetBookmarkSize(kRecordIdSize);
  DefineFields();
  if (DefaultFields()) CreateFields();
  loaded_ = true;
  if (!structure_.Lost.Empty()) ReportWarning(structure_.Lost.Text());
}

void TMDBFTable::CloseTable() {
  struct Reset {
    TMDBFTable& table;
    ~Reset() {
      if (table.DefaultFields()) table.DestroyFields();
      table.lastRecordId_ = 0;
      table.currentIndex_ = -1;
    }
  } reset{*this};
  // An open that failed wrote nothing: its list is not the table the user had
  // (a failed load leaves it empty), and saving it would overwrite the file.
  if (!tableChanged_ || !saveData_ || !loaded_) return;
  // Records the load could not read are not in the list: a save would take
  // them out of the file.
  if (!structure_.Lost.Empty()) {
    ReportDBFError("Cannot save file " + FullPath(fileName_) + ": " + structure_.Lost.Text());
    return;
  }
  access_->SaveToFile(fileName_);
}

void TMDBFTable::DefineFields() {
  FieldDefs().Clear();
  if (!structure_.FieldList) return;
  const std::size_t count =
      std::min<std::size_t>(structure_.NumFields, structure_.FieldList->size());
  for (std::size_t i = 0; i < count; ++i) {
    const TDBFField& field = (*structure_.FieldList)[i];
    FieldDefs().Add(field.Name, TFieldType::ftString, field.Length, false, static_cast<int>(i + 1));
  }
}

bool TMDBFTable::IsTableOpen() {
  return recordList_ != nullptr;
}

// --- record buffers ---------------------------------------------------------------

TRecordBuffer TMDBFTable::NewRecordBuffer() {
  return new char[static_cast<std::size_t>(bufferSize_)]();
}

void TMDBFTable::DisposeRecordBuffer(TRecordBuffer& buffer) {
  delete[] buffer;
  buffer = nullptr;
}

void TMDBFTable::ReadRecordId(TRecordBuffer buffer, void* id) {
  std::memcpy(id, buffer + recordIdOffset_, kRecordIdSize);
}

void TMDBFTable::WriteRecordId(TRecordBuffer buffer, const void* id) {
  std::memcpy(buffer + recordIdOffset_, id, kRecordIdSize);
}

TBookmarkFlag TMDBFTable::ReadBufferMark(TRecordBuffer buffer) {
  return static_cast<TBookmarkFlag>(buffer[recordIdOffset_ + kMarkAfterId]);
}

void TMDBFTable::WriteBufferMark(TRecordBuffer buffer, TBookmarkFlag mark) {
  buffer[recordIdOffset_ + kMarkAfterId] = static_cast<char>(mark);
}

void TMDBFTable::ClearRecordBuffer(TRecordBuffer buffer) {
  std::memset(buffer, 0, static_cast<std::size_t>(recordSize_));
}

std::uint16_t TMDBFTable::QueryRecordSize() {
  return static_cast<std::uint16_t>(recordSize_);
}

// --- positions ---------------------------------------------------------------------

std::int32_t TMDBFTable::CountRecords() {
  return recordList_ ? static_cast<std::int32_t>(recordList_->Count()) : 0;
}

std::int32_t TMDBFTable::ReadRecordNumber() {
  UpdateCursorPos();
  if (currentIndex_ == -1 && CountRecords() > 0) return 1;
  return currentIndex_ + 1;
}

void TMDBFTable::WriteRecordNumber(std::int32_t number) {
  if (number < 1 || number > CountRecords()) return;
  currentIndex_ = number - 1;
  CursorPosChanged();
  Resync();
}

void TMDBFTable::GoBeforeFirst() {
  currentIndex_ = -1;
}

void TMDBFTable::GoAfterLast() {
  currentIndex_ = CountRecords();
}

void TMDBFTable::GoToRecordId(const void* id) {
  std::int32_t wanted;
  std::memcpy(&wanted, id, sizeof wanted);
  const std::ptrdiff_t index = recordList_ ? recordList_->IndexOfId(wanted) : -1;
  if (index < 0) throw EDatabaseError("Cannot find bookmark");
  currentIndex_ = static_cast<std::int32_t>(index);
}

void TMDBFTable::GoToBufferRecord(TRecordBuffer buffer) {
  GoToRecordId(buffer + recordIdOffset_);
}

TGetResult TMDBFTable::FetchRecord(TRecordBuffer buffer, TGetMode mode, bool report) {
  const std::int32_t count = CountRecords();
  if (count == 0) return TGetResult::grEOF;
  switch (mode) {
    case TGetMode::gmCurrent:
      if (currentIndex_ < 0 || currentIndex_ >= count) {
        if (report) throw EDatabaseError("No records");
        return TGetResult::grError;
      }
      break;
    case TGetMode::gmNext:
      if (currentIndex_ >= count - 1) return TGetResult::grEOF;
      ++currentIndex_;
      break;
    case TGetMode::gmPrior:
      if (currentIndex_ <= 0) return TGetResult::grBOF;
      --currentIndex_;
      break;
  }
  const auto index = static_cast<std::size_t>(currentIndex_);
  // The record as held, NUL bytes included; a shorter text is followed by
  // zero bytes, so the fields past its end read empty.
  std::string_view text = recordList_->Text(index);
  const auto size = static_cast<std::size_t>(recordSize_);
  if (text.size() > size) text = text.substr(0, size);
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  std::memset(buffer + text.size(), 0, size - text.size());
  const std::int32_t id = recordList_->Id(index);
  WriteRecordId(buffer, &id);
  WriteBufferMark(buffer, TBookmarkFlag::bfCurrent);
  return TGetResult::grOK;
}

// --- changes ------------------------------------------------------------------------

void TMDBFTable::InsertRecordArea(const char* recordArea) {
  const auto index = static_cast<std::size_t>(currentIndex_ < 0 ? 0 : currentIndex_);
  recordList_->Insert(index, std::string_view(recordArea, static_cast<std::size_t>(recordSize_)),
                      lastRecordId_);
}

// Record numbers and ids are 32-bit: a table whose ids have reached the
// largest one takes no further record (ids are never reused, and every
// record has one, so the count can be no higher).
void TMDBFTable::CheckRoomForRecord() const {
  if (static_cast<std::uint64_t>(lastRecordId_) >= kMaxLoadedRecords) {
    throw EDatabaseError(ErrorMessage(kOutOfRange));
  }
}

void TMDBFTable::PostRecord() {
  const std::string_view area(ActiveBuffer(), static_cast<std::size_t>(recordSize_));
  if (State() == TDataSetState::dsEdit) {
    tableChanged_ = true;
    recordList_->SetText(static_cast<std::size_t>(currentIndex_), area);
    return;
  }
  CheckRoomForRecord();
  tableChanged_ = true;
  ++lastRecordId_;
  if (currentIndex_ < 0) currentIndex_ = 0;
  InsertRecordArea(ActiveBuffer());
}

void TMDBFTable::AddRecord(TRecordBuffer buffer, bool append) {
  CheckRoomForRecord();
  tableChanged_ = true;
  ++lastRecordId_;
  if (append) GoAfterLast();
  InsertRecordArea(buffer);
}

void TMDBFTable::DeleteCurrentRecord() {
  tableChanged_ = true;
  recordList_->Delete(static_cast<std::size_t>(currentIndex_));
  if (currentIndex_ >= CountRecords()) --currentIndex_;
  if (currentIndex_ == -1) ClearRecordBuffer(ActiveBuffer());
}

// --- field values ---------------------------------------------------------------------

bool TMDBFTable::ReadFieldText(TField& field, std::string* text) {
  char* area = ActiveBuffer();
  // IsEmpty() first: it is inline and false whenever the table has a record.
  if (IsEmpty() && CountRecords() == 0 && State() == TDataSetState::dsBrowse) {
    ClearRecordBuffer(area);
  }
  return ReadFieldValue(DBFField(field),
                        std::string_view(area, static_cast<std::size_t>(recordSize_)), dateFormat_,
                        text);
}

void TMDBFTable::WriteFieldText(TField& field, std::string_view text) {
  char* area = ActiveBuffer();
  // The first value of a record being inserted turns its cleared area into
  // blanks: a live deletion flag and blank fields. Only the insert state
  // tells a new record: a stored record may hold NUL in its flag byte too.
  // No value is written to byte 0, so a blank flag marks the area as done.
  if (State() == TDataSetState::dsInsert && area[0] == '\0') {
    std::memset(area, ' ', static_cast<std::size_t>(recordSize_));
  }
  if (WriteFieldValue(DBFField(field), area, text, dateFormat_) == WriteOutcome::kInvalidNumber) {
    ReportWarning("Invalid value");
    return;
  }
  DataEvent(TDataEvent::deFieldChanged, &field);
}

}  // namespace dbf
