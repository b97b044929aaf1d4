#include "dbf/record_stream.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

#include "dbf/dataset.h"
#include "dbf/errors.h"
#include "dbf/layout_reader.h"
#include "dbf/mdbf_table.h"

namespace dbf {
namespace {

// Records are read a quarter MiB at a time, whole records per block: a
// block that stays in the processor's cache between the read's copy and the
// scan of it makes a search of a cached file about a quarter faster than
// blocks of 4 MiB.
constexpr std::size_t kBlockBytes = 256 << 10;

}  // namespace

std::optional<std::string> RecordStream::Open(const std::string& path) {
  Reset();
  auto error = OpenChecked(path);
  if (error) Reset();  // nothing of a file refused half-way: its fields, its file
  return error;
}

std::optional<std::string> RecordStream::OpenChecked(const std::string& path) {
  if (auto error = OpenTableFile(path, file_)) return error;

  // The load's checks, in its order: the header, each field, the limits.
  TableLayout layout = ReadLayout(*file_, Reading::kArchive);
  if (const Disagreement* refusal = layout.Refusal()) return refusal->text;
  fields_ = std::move(layout.fields);
  const DbfHeader& header = layout.header;

  // The open's checks: the header's date, then each field as a definition.
  try {
    TMDBFTable::HeaderDate(header.Year, header.Month, header.Day);
    TFieldDefs defs;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      defs.Add(fields_[i].Name, TFieldType::ftString, fields_[i].Length, false,
               static_cast<int>(i + 1));
    }
  } catch (const Exception& e) {
    return std::string(e.what());
  }

  Begin(header.HeaderLength, header.RecordLength);
  statedRecords_ = static_cast<std::uint32_t>(header.NumRecords);
  return std::nullopt;
}

void RecordStream::Start(ReadableFile file, std::uint64_t firstRecord, std::size_t recordLength,
                         std::uint64_t records) {
  Reset();
  file_.emplace(std::move(file));
  recordsLeft_ = records;
  Begin(firstRecord, recordLength);
}

// The read-ahead goes first: its thread reads the file and its buffers are
// what the block views point into.
void RecordStream::Reset() {
  readAhead_.reset();
  file_.reset();
  fields_.clear();
  recordLength_ = 0;
  firstRecord_ = position_ = 0;
  block_.clear();
  blockData_ = nullptr;
  blockBytes_ = used_ = 0;
  lastAt_ = 0;
  unreadable_.clear();
  lost_ = {};
  ended_ = true;
  recordsLeft_.reset();
  statedRecords_ = 0;
  readAheadDecided_ = false;
  lastBlockTaken_ = false;
}

void RecordStream::Begin(std::uint64_t firstRecord, std::size_t recordLength) {
  recordLength_ = recordLength;
  firstRecord_ = firstRecord;
  position_ = firstRecord;
  block_.clear();
  blockData_ = nullptr;
  blockBytes_ = 0;
  used_ = 0;
  lastAt_ = firstRecord;
  unreadable_.clear();
  ended_ = recordLength_ == 0 || position_ >= file_->Size();  // no record can follow
  lastBlockTaken_ = false;
  readAheadDecided_ = false;
}

void RecordStream::DecideReadAhead() {
  readAheadDecided_ = true;
  // A second thread for files of more than a couple of blocks only.
  if (readAheadWanted_ && file_->Size() > position_ &&
      file_->Size() - position_ > 2 * BlockBytes() && BlockReadAhead::Worthwhile()) {
    // A process that may start no thread (a limit on its processes or its
    // memory) reads on its own thread.
    try {
      readAhead_ = std::make_unique<BlockReadAhead>(*file_, position_, file_->Size(), recordLength_,
                                                    BlockBytes(), kReadablePast);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
}

std::size_t RecordStream::BlockBytes() const {
  return std::max<std::size_t>(1, kBlockBytes / recordLength_) * recordLength_;
}

std::int64_t RecordStream::Capacity() const {
  if (recordsLeft_) return static_cast<std::int64_t>(*recordsLeft_);
  return file_
             ? static_cast<std::int64_t>(RecordCapacity(firstRecord_, recordLength_, file_->Size()))
             : 0;
}

bool RecordStream::Fill(std::string& error) {
  position_ += used_;
  used_ = 0;
  if (!readAheadDecided_) DecideReadAhead();
  // After the last block read ahead, an empty one: the records have ended.
  RecordBlock block;
  if (!readAhead_) {
    block = ReadRecordBlock(*file_, position_, file_->Size(), BlockBytes(), kReadablePast, block_);
  } else if (!lastBlockTaken_) {
    const BlockReadAhead::Block next = readAhead_->Next();
    lastBlockTaken_ = next.last;
    block = next.read;
  }
  blockData_ = block.bytes.data();
  blockBytes_ = block.bytes.size();
  unreadable_ = std::move(block.read.unreadable);
  if (unreadable_.size() != 0 && lost_.error == 0) lost_.error = block.read.error;
  if (block.Whole()) return true;
  blockBytes_ = 0;
  error = ReadFailureMessage(block.Error(), "the records");
  return false;
}

bool RecordStream::RecordAtRest() const {
  const std::string_view rest = Rest();
  return rest.size() >= recordLength_ && recordLength_ != 0 &&
         RecordStartsAt(static_cast<std::uint8_t>(rest.front()),
                        file_->Size() - (position_ + used_), recordLength_,
                        (position_ + used_ - firstRecord_) / recordLength_, statedRecords_);
}

std::optional<std::string_view> RecordStream::Next(std::string& error) {
  for (;;) {
    if (ended_ || recordsLeft_ == 0u) return std::nullopt;
    if (Rest().size() < recordLength_ && !Fill(error)) {
      ended_ = true;
      return std::nullopt;
    }
    if (!RecordHere()) {
      ended_ = true;
      return std::nullopt;
    }
    const bool unreadable = RecordUnreadable();
    lastAt_ = position_ + used_;
    const std::string_view record = Rest().substr(0, recordLength_);
    used_ += recordLength_;
    if (recordsLeft_) --*recordsLeft_;
    if (!unreadable) return record;
    lost_.numbers.push_back(static_cast<std::uint64_t>(NumberOfLast()));
  }
}

std::optional<std::string_view> RecordStream::NextRun(std::size_t maxRecords, std::string& error) {
  const auto first = Next(error);
  if (!first) return std::nullopt;
  // Further records of the same block, under the same rule as Next.
  std::size_t count = 1;
  while (count < maxRecords && RecordHere() && !RecordUnreadable()) {
    used_ += recordLength_;
    if (recordsLeft_) --*recordsLeft_;
    ++count;
  }
  return std::string_view(first->data(), count * recordLength_);
}

}  // namespace dbf
