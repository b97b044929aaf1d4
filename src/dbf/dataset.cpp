/*
 * Runs the cursor, edit states and change events of a data set on top of table primitives such as
 * FetchRecord and PostRecord. A fetch fills the spare record buffer and swaps it with the active
 * one only on success. cursorOnActive_ records whether the table's own cursor is known to stand on
 * the active buffer's record; SyncToActive puts it there before a post, a delete or a cancel.
 * Moves and inserts first settle a pending edit through CheckBrowseMode, and a finished edit ends
 * in BackToBrowse, which refetches. Events reach the data sources through Notify, which holds them
 * back while controls are disabled.
 */
#include "dbf/dataset.h"

#include <algorithm>
#include <array>
#include <utility>

#include "dbf/data_source.h"
#include "dbf/message_sink.h"

namespace dbf {
namespace {

// Windows-1252 case folding for field names: ASCII letters and the accented
// letters of the code page, so "città" finds "CITTÀ".
constexpr std::array<unsigned char, 256> MakeNameFold() {
  std::array<unsigned char, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) fold[c] = static_cast<unsigned char>(c + 0x20);
  // Capitals 0xC0 to 0xDE have their small letters 0x20 higher, as in 0xC0 to 0xE0. 0xD7 is the
  // multiplication sign; folding it would make it equal to the division sign at 0xF7.
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) fold[c] = static_cast<unsigned char>(c + 0x20);
  // These four pairs do not follow the 0x20 offset: the first three lie 0x10 apart and the last
  // one goes to 0xFF.
  fold[0x8A] = 0x9A;  // Š
  fold[0x8C] = 0x9C;  // Œ
  fold[0x8E] = 0x9E;  // Ž
  fold[0x9F] = 0xFF;  // Ÿ
  return fold;
}
constexpr std::array<unsigned char, 256> kNameFold = MakeNameFold();

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts keep bytes from 0x80 up from becoming negative indexes where char is signed.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return kNameFold[static_cast<unsigned char>(x)] ==
                  kNameFold[static_cast<unsigned char>(y)];
         });
}

// Calls the observers' handler for one event, skipping any that a handler
// before it has removed.
template <typename T, typename F>
void ForEachLive(const std::vector<T*>& live, F call) {
  // A handler may change the list during the loop, which would invalidate iterators into it. The
  // liveness test compares pointers only, so a removed item is not touched even if it has been
  // destroyed.
  const std::vector<T*> snapshot = live;
  for (T* item : snapshot)
    if (std::find(live.begin(), live.end(), item) != live.end()) call(item);
}

}  // namespace

bool SameFieldName(std::string_view a, std::string_view b) {
  return SameName(a, b);
}

// --- field definitions and field objects -----------------------------------

void TFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required,
                     int fieldNo) {
  // Text fields hold 1 to 8192 characters.
  if (dataType == TFieldType::ftString && (size < 1 || size > 8192)) {
    throw EDatabaseError("Invalid field size");
  }
  defs_.push_back(TFieldDef{name, dataType, size, required, fieldNo});
}

TField::TField(TDataSet& dataSet, const TFieldDef& def, int index)
    : dataSet_(dataSet),
      name_(def.Name),
      dataType_(def.DataType),
      size_(def.Size),
      fieldNo_(def.FieldNo),
      index_(index) {}

// The reference is to text_, which the next AsString on the same field overwrites. Whether the
// field is null is not reported here; GetText and IsNull tell that.
const std::string& TField::AsString() const {
  dataSet_.ReadFieldText(const_cast<TField&>(*this), &text_);
  return text_;
}

bool TField::GetText(std::string& out) const {
  return dataSet_.ReadFieldText(const_cast<TField&>(*this), &out);
}

bool TField::IsNull() const {
  // With no output string, only the result matters: ReadFieldText returns false for a null field.
  return !dataSet_.ReadFieldText(const_cast<TField&>(*this), nullptr);
}

void TField::SetAsString(std::string_view text) {
  dataSet_.SetFieldText(*this, text);
}

// --- the data set -----------------------------------------------------------

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  fields_.clear();
  // The sources forget this data set without notifying their observers. Their own destructors then
  // find no data set and do not call back into a destroyed object.
  for (TDataSource* source : sources_) source->DataSetGone();
}

void TDataSet::Fire(const TDataSetNotifyEvent& event, TDataSet& self) {
  if (event) event(self);
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::SetActive(bool value) {
  if (value == Active()) return;
  if (value) {
    Fire(BeforeOpen, *this);
    // If the open throws, neither AfterOpen nor the active-changed event follows.
    OpenCursor();
    Fire(AfterOpen, *this);
    Notify(TDataEvent::deActiveChanged, nullptr);
    return;
  }
  Fire(BeforeClose, *this);
  // Whatever the save at close does, the table ends closed and the controls hear it.
  struct Closed {
    TDataSet& self;
    ~Closed() { self.Notify(TDataEvent::deActiveChanged, nullptr); }
  } closed{*this};
  // The state changes before the table is closed, so Active() is already false if CloseCursor
  // throws. The guard above then notifies during unwinding; on the normal path it does so after
  // AfterClose.
  state_ = TDataSetState::dsInactive;
  CloseCursor();
  Fire(AfterClose, *this);
}

void TDataSet::OpenCursor() {
  // Remembers whether fields existed before the open. CloseCursor destroys the fields only if
  // there were none, so fields set up beforehand survive a close.
  defaultFields_ = fields_.empty();
  try {
    OpenTable();
    if (IsTableOpen()) {
      activeBuffer_ = NewRecordBuffer();
      spareBuffer_ = NewRecordBuffer();
    }
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    cursorOnActive_ = false;
    // Without an open table there are no buffers, and the fetch is skipped. Otherwise the first
    // record is loaded; an empty table ends with both bof_ and eof_ set.
    hasRecord_ = activeBuffer_ && FetchInto(TGetMode::gmNext, false);
    bof_ = true;
    eof_ = !hasRecord_;
  } catch (...) {
    // The state goes back to inactive before the cleanup, which releases whatever buffers, fields
    // and table the failed open had got.
    state_ = TDataSetState::dsInactive;
    try {
      CloseCursor();
    } catch (...) {
      // The open's own error is the one to report.
    }
    throw;
  }
}

void TDataSet::FreeBuffers() noexcept {
  if (activeBuffer_) DisposeRecordBuffer(activeBuffer_);
  if (spareBuffer_) DisposeRecordBuffer(spareBuffer_);
  // Both pointers are cleared, so a second call disposes of nothing.
  activeBuffer_ = spareBuffer_ = nullptr;
}

void TDataSet::CloseCursor() {
  hasRecord_ = false;
  cursorOnActive_ = false;
  modified_ = false;
  bof_ = eof_ = true;
  // The buffers go before CloseTable, which may throw; the guard below handles the fields on both
  // paths.
  FreeBuffers();
  // The default fields go even when the table's close fails (a save error).
  struct FieldsGone {
    TDataSet& self;
    ~FieldsGone() {
      if (self.defaultFields_) self.DestroyFields();
    }
  } fieldsGone{*this};
  CloseTable();
}

// A close that fires no events and does not pass on a save error: EAbort is swallowed and other
// standard exceptions are shown as a message. Being noexcept, it can be called from a destructor.
void TDataSet::DestroyClose() noexcept {
  if (!Active()) return;
  state_ = TDataSetState::dsInactive;
  try {
    CloseCursor();
  } catch (const EAbort&) {
    // Already reported by the table.
  } catch (const std::exception& error) {
    ShowEngineMessage(MessageSeverity::Error, error.what());
  }
}

// Rebuilds the field objects from the definitions, with each field's index equal to its
// definition's position. Earlier field objects are destroyed, so pointers to them become invalid.
void TDataSet::CreateFields() {
  fields_.clear();
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TFieldDef& def = fieldDefs_[i];
    if (def.DataType == TFieldType::ftString) {
      fields_.push_back(std::make_unique<TStringField>(*this, def, i));
    } else {
      fields_.push_back(std::make_unique<TField>(*this, def, i));
    }
  }
}

void TDataSet::DestroyFields() {
  fields_.clear();
}

void TDataSet::UpdateFieldDefs() {
  // Does nothing while the data set is open, when the definitions are in use.
  if (!Active()) DefineFields();
}

// --- moving -------------------------------------------------------------------

bool TDataSet::FetchInto(TGetMode mode, bool report) {
  // A failed fetch leaves the active buffer as it was. This is why a move past the last record
  // keeps showing the last one.
  if (FetchRecord(spareBuffer_, mode, report) != TGetResult::grOK) return false;
  std::swap(activeBuffer_, spareBuffer_);
  cursorOnActive_ = true;
  return true;
}

void TDataSet::SyncToActive() {
  // The mark says where the buffer belongs. An appended record carries bfEOF and one inserted into
  // an empty set bfBOF; other records, including those inserted before an existing one, are found
  // by the id in the buffer.
  switch (ReadBufferMark(activeBuffer_)) {
    case TBookmarkFlag::bfBOF:
      GoBeforeFirst();
      break;
    case TBookmarkFlag::bfEOF:
      GoAfterLast();
      break;
    default:
      GoToBufferRecord(activeBuffer_);
  }
  cursorOnActive_ = true;
}

void TDataSet::UpdateCursorPos() {
  if (BufferInUse() && !cursorOnActive_) SyncToActive();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
    // An edit with changes is posted, and one without is cancelled, so an untouched new record
    // disappears. If Post throws, the caller's move or insert does not take place.
    if (modified_) {
      Post();
    } else {
      Cancel();
    }
  }
}

void TDataSet::First() {
  ToEnd(true);
}
void TDataSet::Last() {
  ToEnd(false);
}

// Before the first (after the last) record, then onto the record beside it:
// First leaves Bof set, Last leaves Eof set, and an empty table both.
void TDataSet::ToEnd(bool first) {
  CheckBrowseMode();
  Fire(BeforeScroll, *this);
  first ? GoBeforeFirst() : GoAfterLast();
  // The table cursor no longer matches the active buffer. A successful fetch sets the flag again;
  // on an empty table it stays false.
  cursorOnActive_ = false;
  hasRecord_ = FetchInto(first ? TGetMode::gmNext : TGetMode::gmPrior, false);
  bof_ = first || !hasRecord_;
  eof_ = !first || !hasRecord_;
  Notify(TDataEvent::deRecordChanged, nullptr);
  Fire(AfterScroll, *this);
}

// Returns the steps really made, negative when moving back. From record 4 of 5, MoveBy(3) fetches
// record 5, fails on the next fetch, sets eof_ and returns 1.
std::int32_t TDataSet::MoveBy(std::int32_t distance) {
  CheckBrowseMode();
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  Fire(BeforeScroll, *this);
  bof_ = eof_ = false;
  // Must come before the loop, because gmNext and gmPrior step from the table's cursor, not from
  // the active buffer.
  UpdateCursorPos();
  std::int32_t moved = 0;
  if (distance > 0) {
    for (; moved < distance; ++moved) {
      if (!FetchInto(TGetMode::gmNext, false)) {
        eof_ = true;
        break;
      }
    }
  } else {
    for (; moved > distance; --moved) {
      if (!FetchInto(TGetMode::gmPrior, false)) {
        bof_ = true;
        break;
      }
    }
  }
  Notify(TDataEvent::deRecordChanged, nullptr);
  Fire(AfterScroll, *this);
  return moved;
}

// Gives the result of First followed by MoveBy(distance), but jumps by record number instead of
// fetching every record on the way.
std::int32_t TDataSet::FirstThenMoveBy(std::int32_t distance) {
  First();
  if (distance <= 0 || eof_) return 0;  // MoveBy's early returns right after First
  Fire(BeforeScroll, *this);
  // Stepping from the first record moves at most count - 1 records and sets
  // Eof when it asks for one more.
  const std::int32_t count = CountRecords();
  const std::int32_t moved = std::min(distance, count - 1);
  if (moved > 0) {
    // Keeps a Resync that runs during the jump from sending deDataSetChanged; the single
    // deRecordChanged below stands for the whole move. The guard restores the old value even if
    // the jump throws.
    const bool wasQuiet = std::exchange(quietResync_, true);
    struct Restore {
      bool& flag;
      bool value;
      ~Restore() { flag = value; }
    } restore{quietResync_, wasQuiet};
    WriteRecordNumber(moved + 1);
  }
  bof_ = false;
  // With 10 records, a distance of 9 lands on record 10 with eof_ clear. A distance of 10 lands
  // there too, but sets eof_, as the failing tenth step would.
  eof_ = distance >= count;
  Notify(TDataEvent::deRecordChanged, nullptr);
  Fire(AfterScroll, *this);
  return moved;
}

void TDataSet::Resync() {
  if (!Active()) return;
  cursorOnActive_ = false;
  // Tries the current record, then the next, then the one before, so that after deleting the last
  // record the view falls back to its predecessor. Only when all three fail is the set treated as
  // empty.
  hasRecord_ = FetchInto(TGetMode::gmCurrent, false) || FetchInto(TGetMode::gmNext, false) ||
               FetchInto(TGetMode::gmPrior, false);
  bof_ = eof_ = !hasRecord_;
  if (!quietResync_) Notify(TDataEvent::deDataSetChanged, nullptr);
}

std::int32_t TDataSet::RecordNumber() {
  return ReadRecordNumber();
}

void TDataSet::SetRecordNumber(std::int32_t number) {
  // CheckBrowseMode throws on a closed data set, so it is skipped then and WriteRecordNumber deals
  // with the call.
  if (Active()) CheckBrowseMode();
  WriteRecordNumber(number);
}

std::int32_t TDataSet::RecordCount() {
  return CountRecords();
}

// --- fields -------------------------------------------------------------------

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) {
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  }
  return fields_[static_cast<std::size_t>(index)].get();
}

// Compares names without regard to case and returns the first match, or nullptr; FieldByName
// throws instead.
TField* TDataSet::FindField(std::string_view name) const {
  for (const auto& field : fields_)
    if (SameName(field->FieldName(), name)) return field.get();
  return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const {
  if (TField* field = FindField(name)) return field;
  throw EDatabaseError(name_ + ": Field '" + std::string(name) + "' not found");
}

void TDataSet::SetFieldText(TField& field, std::string_view text) {
  CheckActive();
  // Guards every write made through a field. modified_ is not set here but in DataEvent, when a
  // field change is reported.
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) {
    throw EDatabaseError("Dataset not in edit or insert mode");
  }
  WriteFieldText(field, text);
}

// --- editing ------------------------------------------------------------------

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  Notify(TDataEvent::deStateChanged, nullptr);
}

void TDataSet::RunWithErrorEvent(const TDataSetErrorEvent& event,
                                 const std::function<void()>& action) {
  // Repeats the action until it succeeds or the handler gives up. daFail rethrows the original
  // error, daAbort replaces it with EAbort, and any other answer tries again. Without a handler
  // the error passes straight through, and so do exceptions other than EDatabaseError.
  while (true) {
    try {
      action();
      return;
    } catch (EDatabaseError& error) {
      if (!event) throw;
      TDataAction todo = TDataAction::daFail;
      event(*this, error, todo);
      if (todo == TDataAction::daFail) throw;
      if (todo == TDataAction::daAbort) throw EAbort();
    }
  }
}

void TDataSet::Edit() {
  CheckActive();
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  // With no record to edit, Edit starts a new one instead.
  if (!hasRecord_) {
    Insert();
    return;
  }
  Fire(BeforeEdit, *this);
  RunWithErrorEvent(OnEditError, [this] { UpdateCursorPos(); });
  // Cleared before the state changes, so a CheckBrowseMode with no field change in between cancels
  // the edit rather than posting it.
  modified_ = false;
  SetState(TDataSetState::dsEdit);
  Fire(AfterEdit, *this);
}

void TDataSet::InitNewRecord(bool append) {
  CheckBrowseMode();
  Fire(BeforeInsert, *this);
  // A record inserted goes before the current one, found again by its id.
  std::vector<char> currentId(static_cast<std::size_t>(bookmarkSize_));
  TBookmarkFlag mark = TBookmarkFlag::bfEOF;
  if (!append) {
    mark = hasRecord_ ? TBookmarkFlag::bfInserted : TBookmarkFlag::bfBOF;
    // The id must be read before ClearRecordBuffer wipes the buffer. It is then written into the
    // new record, so SyncToActive can find the record the insert stands before.
    if (hasRecord_) ReadRecordId(activeBuffer_, currentId.data());
  }
  ClearRecordBuffer(activeBuffer_);
  WriteBufferMark(activeBuffer_, mark);
  WriteRecordId(activeBuffer_, currentId.data());
  cursorOnActive_ = false;
  bof_ = eof_ = false;
  SetState(TDataSetState::dsInsert);
  Fire(OnNewRecord, *this);
  // Values filled in by OnNewRecord do not count as changes, so a record holding nothing else is
  // cancelled, not posted, when the user moves away.
  modified_ = false;
  Notify(TDataEvent::deDataSetChanged, nullptr);
  Fire(AfterInsert, *this);
}

void TDataSet::Insert() {
  InitNewRecord(false);
}
void TDataSet::Append() {
  InitNewRecord(true);
}

// After a post, a cancel or a delete: browsing again, with the active buffer
// refilled from the table's current record.
void TDataSet::BackToBrowse() {
  // The table cursor may have moved during the operation, so the buffer's position is no longer
  // relied on.
  cursorOnActive_ = false;
  modified_ = false;
  SetState(TDataSetState::dsBrowse);
  Resync();
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  Fire(BeforePost, *this);
  RunWithErrorEvent(OnPostError, [this] {
    // Positioning is part of the repeated action, so a retry starts again from the right record.
    // If the post fails for good, BackToBrowse is not reached and the data set stays in edit or
    // insert state with its changes.
    SyncToActive();
    PostRecord();
  });
  BackToBrowse();
  Fire(AfterPost, *this);
}

void TDataSet::Cancel() {
  CheckActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  Fire(BeforeCancel, *this);
  SyncToActive();  // back to the record edited, or the one an insert stood before
  BackToBrowse();
  Fire(AfterCancel, *this);
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted is not in the table yet, so deleting it means cancelling the insert.
  // In edit state the record itself is deleted and its unposted changes are dropped.
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (!hasRecord_) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  Fire(BeforeDelete, *this);
  RunWithErrorEvent(OnDeleteError, [this] {
    SyncToActive();
    DeleteCurrentRecord();
  });
  BackToBrowse();
  Fire(AfterDelete, *this);
}

void TDataSet::AddWholeRecord(const std::vector<std::string>& values, bool append) {
  InitNewRecord(append);
  try {
    // Values match fields by position. Extra values are ignored, and fields without a value stay
    // as InitNewRecord left them.
    for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i) {
      fields_[i]->SetAsString(values[i]);
    }
    SyncToActive();
    AddRecord(activeBuffer_, append);
  } catch (...) {
    // Leaves insert state and returns to the earlier position before the error goes on to the
    // caller.
    Cancel();
    throw;
  }
  BackToBrowse();
}

void TDataSet::InsertRecord(const std::vector<std::string>& values) {
  AddWholeRecord(values, false);
}

void TDataSet::AppendRecord(const std::vector<std::string>& values) {
  AddWholeRecord(values, true);
}

// --- bookmarks ----------------------------------------------------------------

TBookmark TDataSet::GetBookmark() {
  // An empty bookmark means there is no stored record to come back to: the set is closed or empty,
  // or the active record is still being inserted. GotoBookmark ignores such a bookmark.
  if (!Active() || !hasRecord_ || state_ == TDataSetState::dsInsert) return {};
  if (ReadBufferMark(activeBuffer_) != TBookmarkFlag::bfCurrent) return {};
  TBookmark bookmark(static_cast<std::size_t>(bookmarkSize_));
  ReadRecordId(activeBuffer_, bookmark.data());
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  // Runs before the test for an empty bookmark, so a pending edit is settled even when no move
  // follows.
  CheckBrowseMode();
  if (bookmark.empty()) return;
  // The table reads BookmarkSize() bytes from the bookmark.
  if (bookmark.size() != static_cast<std::size_t>(bookmarkSize_)) {
    throw EDatabaseError("Invalid bookmark: " + std::to_string(bookmark.size()) +
                         " bytes instead of " + std::to_string(bookmarkSize_));
  }
  Fire(BeforeScroll, *this);
  GoToRecordId(bookmark.data());
  cursorOnActive_ = false;
  hasRecord_ = FetchInto(TGetMode::gmCurrent, true);
  bof_ = eof_ = false;
  Notify(TDataEvent::deRecordChanged, nullptr);
  Fire(AfterScroll, *this);
}

// --- notifications --------------------------------------------------------------

void TDataSet::DisableControls() {
  // Calls nest: after two of these, the first EnableControls only lowers the count and the second
  // sends the held events.
  ++disableCount_;
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  // The flags are cleared before notifying, so a handler that disables and enables controls again
  // does not repeat the same events.
  const bool activeChanged = std::exchange(activeChangedWhileDisabled_, false);
  const bool stateChanged = std::exchange(stateChangedWhileDisabled_, false);
  if (activeChanged) Notify(TDataEvent::deActiveChanged, nullptr);
  if (!Active()) return;
  if (stateChanged) Notify(TDataEvent::deStateChanged, nullptr);
  // Held record, data and field events are not replayed one by one; a single record change makes
  // the observers show the current record.
  Notify(TDataEvent::deRecordChanged, nullptr);
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
  // Set before Notify, so a change made while controls are disabled still counts and is posted.
  if (event == TDataEvent::deFieldChanged) modified_ = true;
  Notify(event, field);
}

void TDataSet::Notify(TDataEvent event, TField* field) {
  if (disableCount_ > 0) {
    // Only the fact of a state or active change is kept, so many changes become one event.
    if (event == TDataEvent::deStateChanged) stateChangedWhileDisabled_ = true;
    if (event == TDataEvent::deActiveChanged) activeChangedWhileDisabled_ = true;
    return;
  }
  if (sources_.empty()) return;
  ForEachLive(sources_, [&](TDataSource* source) { source->Notify(event, field); });
}

void TDataSet::AttachSource(TDataSource* source) {
  // Keeps each source in the list once, so it gets each event once.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
    sources_.push_back(source);
  }
}

void TDataSet::DetachSource(TDataSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace dbf
