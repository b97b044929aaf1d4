// TDataSet: the dataset cursor base. A concrete table derives from it and
// supplies records through the protected hooks; everything else (forms,
// search code, bound controls) uses only the public cursor operations.
//
// Usage:
//   table.SetActive(true);                 // cursor on the first record, Bof() true
//   for (table.First(); !table.Eof(); table.Next())
//     for (int i = 0; i < table.FieldCount(); ++i) use(table.Fields(i)->AsString());
//   table.FieldByName("title")->AsString();   // case-insensitive; throws when missing
//   { TControlsDisabled quiet(table); ... }   // DisableControls/EnableControls as RAII
//
// Rules callers rely on:
//  - After open and after First(): Bof() true; Eof() true only for an empty table.
//  - Last(): Eof() true; Bof() false unless the table is empty.
//  - MoveBy(n) returns 0 and does nothing when n == 0, when n > 0 and Eof(),
//    or when n < 0 and Bof(). Otherwise it clears Bof/Eof, steps up to |n|
//    records, stops on the last (first) record setting Eof (Bof) when it runs
//    out, and returns the signed number of records moved.
//  - Next() is MoveBy(1), Prior() is MoveBy(-1).
//  - Every bound TDataSource hears RecordChanged after First, Last and each
//    MoveBy that did not return early, unless controls are disabled; when
//    EnableControls() brings the count back to 0 on an open table, exactly one
//    RecordChanged goes out (after a StateChanged if the state changed).
//  - Moves on a closed table throw EDatabaseError
//    "Cannot perform this operation on a closed dataset".
//
// Field objects exist while the table is open: look them up again after
// every open. TField::AsString() returns a reference to the field's own text
// buffer, valid until that field is read again (copy it to keep it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/errors.h"
#include "dbf/field_type.h"

namespace dbf {

class TDataSet;
class TDataSource;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells its data sources (and they their observers).
enum class TDataEvent {
  deActiveChanged,   // opened or closed
  deStateChanged,    // browse / edit / insert changed
  deRecordChanged,   // the cursor moved: show the current record
  deDataSetChanged,  // records were posted, deleted or refetched: show the current record
  deFieldChanged,    // one field's value changed in the active record
};

// ---------------------------------------------------------------------------
// Field definitions: what the table declares before field objects are made.
struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftString;
  int Size = 0;
  bool Required = false;
  int FieldNo = 0;  // 1-based position
};

class TFieldDefs {
 public:
  void Clear() { defs_.clear(); }
  // Throws EDatabaseError "Invalid field size" for a text definition of size
  // below 1 (a character or number field of length 0).
  void Add(const std::string& name, TFieldType dataType, int size, bool required, int fieldNo);
  int Count() const { return static_cast<int>(defs_.size()); }
  const TFieldDef& operator[](int i) const { return defs_.at(static_cast<std::size_t>(i)); }

 private:
  std::vector<TFieldDef> defs_;
};

// ---------------------------------------------------------------------------
// A field object: one column of the open table, reading and writing the
// active record through the table's ReadFieldText / WriteFieldText hooks.
class TField {
 public:
  TField(TDataSet& dataSet, const TFieldDef& def, int index);
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return name_; }
  int FieldNo() const { return fieldNo_; }  // 1-based, file order
  int Index() const { return index_; }      // 0-based position in Fields()
  int Size() const { return size_; }
  TFieldType DataType() const { return dataType_; }
  TDataSet& DataSet() const { return dataSet_; }

  // The field's text in the active record; empty for an empty field.
  // The reference stays valid until this field is read again.
  const std::string& AsString() const;
  // The same text into a caller's buffer (no allocation once it has grown);
  // returns whether the text is non-empty.
  bool GetText(std::string& out) const;
  // True when the field has no text (asks the table without copying).
  bool IsNull() const;

  // Assigns the field's text in the active record (edit or insert state).
  void SetAsString(std::string_view text);

 private:
  TDataSet& dataSet_;
  std::string name_;
  TFieldType dataType_;
  int size_;
  int fieldNo_;
  int index_;
  mutable std::string text_;  // what AsString() last read
};

// The text field made for every column of a DBF table. An assigned text
// reaches the table whole: the table keeps what fits the field, and a date or
// number text is read before anything is cut (so "19/06/1998" stays 1998 and
// a number too wide for the field is refused rather than cut to another one).
class TStringField : public TField {
 public:
  using TField::TField;
};

// ---------------------------------------------------------------------------
using TDataSetNotifyEvent = std::function<void(TDataSet& DataSet)>;
enum class TDataAction { daFail, daAbort, daRetry };
using TDataSetErrorEvent =
    std::function<void(TDataSet& DataSet, EDatabaseError& E, TDataAction& Action)>;

// Record buffer mark written at the buffer's end by the table (0) or the base.
enum class TBookmarkFlag : std::uint8_t { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };
// What FetchRecord is asked to fetch, and what it answers.
enum class TGetMode { gmCurrent = 0, gmNext = 1, gmPrior = 2 };
enum class TGetResult { grOK = 0, grBOF = 1, grEOF = 2, grError = 3 };

using TRecordBuffer = char*;          // a buffer of the size the table allocates
using TBookmark = std::vector<char>;  // the bytes of a record's bookmark (4 for a DBF table)

class TDataSet {
 public:
  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // The component name used in messages ("%s: Field '%s' not found").
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- open state ---------------------------------------------------------
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  // true opens (on failure the table stays closed and the error propagates);
  // false closes.
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }

  // --- cursor ---------------------------------------------------------------
  void First();
  void Last();
  std::int32_t MoveBy(std::int32_t distance);
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Exactly First() followed by MoveBy(distance) as callers observe it
  // (cursor, Bof/Eof, result, notifications), but without stepping through
  // the records in between. Used to go back to a remembered record number.
  std::int32_t FirstThenMoveBy(std::int32_t distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return Active() && !hasRecord_; }

  std::int32_t RecordNumber();  // 1-based; 0 on an empty table
  void SetRecordNumber(std::int32_t number);
  std::int32_t RecordCount();

  // --- fields ---------------------------------------------------------------
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int index) const;                   // 0-based, file order
  TField* FindField(std::string_view name) const;    // case-insensitive; nullptr when missing
  TField* FieldByName(std::string_view name) const;  // throws "%s: Field '%s' not found"
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  // Fills FieldDefs() of a closed table (the table's DefineFields).
  void UpdateFieldDefs();

  // --- editing --------------------------------------------------------------
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const { return modified_; }
  // A complete new record from field texts (in field order; missing ones stay
  // blank), handed to the table in one piece: before the current record, or
  // at the end.
  void InsertRecord(const std::vector<std::string>& values);
  void AppendRecord(const std::vector<std::string>& values);

  // --- bookmarks ------------------------------------------------------------
  // Empty when there is no current record.
  TBookmark GetBookmark();
  // Throws "Cannot find bookmark" (from the table) when no record has it,
  // and "Invalid bookmark: <n> bytes instead of <BookmarkSize()>" for a
  // bookmark of another size. An empty bookmark (no record) does nothing.
  void GotoBookmark(const TBookmark& bookmark);
  int BookmarkSize() const { return bookmarkSize_; }

  // --- bound controls ---------------------------------------------------------
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // --- events ---------------------------------------------------------------
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetErrorEvent OnDeleteError, OnEditError;
  TDataSetNotifyEvent OnNewRecord;
  TDataSetErrorEvent OnPostError;

 protected:
  // --- hooks: the only way the base reaches the table -----------------------
  virtual std::int32_t CountRecords() = 0;
  virtual std::int32_t ReadRecordNumber() = 0;
  virtual void WriteRecordNumber(std::int32_t number) = 0;
  virtual TRecordBuffer NewRecordBuffer() = 0;
  virtual void DisposeRecordBuffer(TRecordBuffer& buffer) = 0;
  virtual void ReadRecordId(TRecordBuffer buffer, void* id) = 0;
  virtual TBookmarkFlag ReadBufferMark(TRecordBuffer buffer) = 0;
  // Writes the field's text of the active buffer into `text` (when given) and
  // answers whether it is non-empty.
  virtual bool ReadFieldText(TField& field, std::string* text) = 0;
  virtual TGetResult FetchRecord(TRecordBuffer buffer, TGetMode mode, bool report) = 0;
  virtual std::uint16_t QueryRecordSize() = 0;
  virtual void AddRecord(TRecordBuffer buffer, bool append) = 0;
  virtual void CloseTable() = 0;
  virtual void DeleteCurrentRecord() = 0;
  virtual void GoBeforeFirst() = 0;
  virtual void GoToRecordId(const void* id) = 0;
  virtual void DefineFields() = 0;
  virtual void ClearRecordBuffer(TRecordBuffer buffer) = 0;
  virtual void GoAfterLast() = 0;
  virtual void OpenTable() = 0;
  virtual void PostRecord() = 0;
  virtual void GoToBufferRecord(TRecordBuffer buffer) = 0;
  virtual bool IsTableOpen() = 0;
  virtual void WriteBufferMark(TRecordBuffer buffer, TBookmarkFlag mark) = 0;
  virtual void WriteRecordId(TRecordBuffer buffer, const void* id) = 0;
  virtual void WriteFieldText(TField& field, std::string_view text) = 0;

  // --- services the table uses ------------------------------------------------
  void SetBookmarkSize(int size) { bookmarkSize_ = size; }
  bool DefaultFields() const { return defaultFields_; }
  void CreateFields();  // one TStringField per definition, bound to this table
  void DestroyFields();
  TRecordBuffer ActiveBuffer() const { return activeBuffer_; }
  // Positions the table on the active buffer's record by its mark.
  void CursorPosChanged() { cursorOnActive_ = false; }
  void UpdateCursorPos();
  // Refills the active buffer from the table's current record (falling back
  // to the next, then the prior record) and tells the bound controls.
  void Resync();
  // The field-change notification (after WriteFieldText stored a value).
  void DataEvent(TDataEvent event, TField* field = nullptr);
  // Closes without the close events; a derived table's destructor calls it,
  // since hooks cannot be reached from the base's destructor.
  void DestroyClose() noexcept;

 private:
  friend class TField;
  friend class TDataSource;
  void AttachSource(TDataSource* source);
  void DetachSource(TDataSource* source);

  void CheckActive() const;
  void CheckBrowseMode();
  bool BufferInUse() const { return hasRecord_ || state_ == TDataSetState::dsInsert; }
  void SyncToActive();  // UpdateCursorPos even when the table may already stand there
  void SetFieldText(TField& field, std::string_view text);
  void AddWholeRecord(const std::vector<std::string>& values, bool append);
  void SetState(TDataSetState state);
  void OpenCursor();
  void CloseCursor();
  void FreeBuffers() noexcept;
  bool FetchInto(TGetMode mode, bool report);  // into the active buffer
  void ToEnd(bool first);
  void InitNewRecord(bool append);
  void BackToBrowse();
  void RunWithErrorEvent(const TDataSetErrorEvent& event, const std::function<void()>& action);
  static void Fire(const TDataSetNotifyEvent& event, TDataSet& self);
  void Notify(TDataEvent event, TField* field);

  std::string name_;
  TDataSetState state_ = TDataSetState::dsInactive;
  bool bof_ = true;
  bool eof_ = true;
  bool hasRecord_ = false;       // the active buffer holds a record
  bool cursorOnActive_ = false;  // the table stands on the active buffer's record
  bool modified_ = false;
  bool defaultFields_ = false;
  bool quietResync_ = false;
  int bookmarkSize_ = 0;
  int disableCount_ = 0;
  bool stateChangedWhileDisabled_ = false;
  bool activeChangedWhileDisabled_ = false;
  TRecordBuffer activeBuffer_ = nullptr;
  TRecordBuffer spareBuffer_ = nullptr;  // fetched into, then swapped with the active one
  TFieldDefs fieldDefs_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TDataSource*> sources_;
};

// Whether two field names are the same name as FindField and FieldByName
// compare them (letter case aside, accented letters of the code page included).
bool SameFieldName(std::string_view a, std::string_view b);

// DisableControls for the life of a scope.
class TControlsDisabled {
 public:
  explicit TControlsDisabled(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~TControlsDisabled() { dataSet_.EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet& dataSet_;
};

}  // namespace dbf
