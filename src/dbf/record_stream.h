// A DBF file's records read front to back a block at a time, for dumps and
// scans of archives of any size: only one block is held, not the whole
// file. The stream gives the same fields and records, and refuses the same
// files with the same texts, as opening a table over the file: the load's
// checks (layout_reader.h) and then the open's (the header's date, the
// fields' sizes), and the load's end-of-records rule (dbf_codec.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/block_read_ahead.h"
#include "dbf/dbf_codec.h"
#include "dbf/file_io.h"
#include "dbf/salvage_read.h"

namespace dbf {

class RecordStream {
 public:
  RecordStream() = default;
  // Its reading thread holds the stream's file.
  RecordStream(const RecordStream&) = delete;
  RecordStream& operator=(const RecordStream&) = delete;

  // Opens and checks `path`. Nothing when its records can be read;
  // otherwise the engine's text ("Incorrect DBF file", "Cannot open file
  // /full/path", "Invalid argument to date encode", ...). A stream used
  // before starts afresh: nothing of the earlier file is kept, also when
  // this open fails (no fields, no records then). Only the wish to read
  // ahead stays.
  std::optional<std::string> Open(const std::string& path);

  // Reads `records` records of `file` from offset `firstRecord` on,
  // `recordLength` bytes each, for a reader that worked out where the
  // records are by rules of its own (the tool's wider reading,
  // record_area.h); Fields() is then empty.
  void Start(ReadableFile file, std::uint64_t firstRecord, std::size_t recordLength,
             std::uint64_t records);

  const TDBFFieldList& Fields() const { return fields_; }
  // How many records the file has room for (RecordCapacity: one more than
  // it holds where its last whole record is a closing end byte): for
  // progress.
  std::int64_t Capacity() const;

  // Every view the stream gives is followed by at least this many readable
  // bytes, so that scans may load whole vectors at a view's last bytes.
  static constexpr std::size_t kReadablePast = 64;

  // The next record's bytes, valid until the next call; nothing at the end.
  // A file shorter than it was at the open sets `error` to the engine's
  // text for the read error and ends the records. A record in a sector that
  // stays unreadable (salvage_read.h) is passed over and counted in Lost().
  std::optional<std::string_view> Next(std::string& error);
  // The next records, at most `maxRecords` of them, laid one after another
  // in one view (a whole number of records that follow one another in the
  // file), valid until the next call; nothing at the end. For scans that
  // test many records at once.
  std::optional<std::string_view> NextRun(std::size_t maxRecords, std::string& error);
  // The 1-based number in the file of the first record of the last view
  // that Next or NextRun gave.
  std::int64_t NumberOfLast() const {
    return recordLength_ == 0
               ? 0
               : static_cast<std::int64_t>((lastAt_ - firstRecord_) / recordLength_) + 1;
  }
  // The records passed over so far, in the sectors that stayed unreadable.
  const LostRecords& Lost() const { return lost_; }
  // Has the blocks read ahead on a second thread (block_read_ahead.h) where
  // that can gain anything: asked for before the first record. For a reader
  // whose work is mostly the read's copy (a scan); one whose own output keeps
  // the other processor busy (a dump into a pipe) only loses by it.
  void ReadAheadWhereWorthwhile() { readAheadWanted_ = true; }
  // Whether the blocks are read ahead, once the first record was asked for.
  bool ReadsAhead() const { return readAhead_ != nullptr; }
  // The header's record length: the stride of the records.
  std::size_t RecordLength() const { return recordLength_; }

 private:
  // Back to a stream with no file: no fields, no records, no read-ahead.
  void Reset();
  // Open's work on a reset stream.
  std::optional<std::string> OpenChecked(const std::string& path);
  void Begin(std::uint64_t firstRecord, std::size_t recordLength);
  // Whether a record starts at the front of Rest() (RecordStartsAt).
  bool RecordAtRest() const;
  std::size_t BlockBytes() const;
  void DecideReadAhead();
  bool Fill(std::string& error);
  // Whether the record at the front of Rest() touches an unreadable sector.
  bool RecordUnreadable() const {
    const std::uint64_t at = position_ + used_;
    return !unreadable_.empty() && TouchesAny(unreadable_, at, at + recordLength_);
  }
  // Whether a record starts at the front of Rest(): as many as the reader
  // counted, else by the end rule.
  bool RecordHere() const {
    return recordsLeft_ ? *recordsLeft_ > 0 && Rest().size() >= recordLength_ : RecordAtRest();
  }
  std::string_view Rest() const {
    return std::string_view(blockData_ + used_, blockBytes_ - used_);
  }

  std::optional<ReadableFile> file_;
  TDBFFieldList fields_;
  std::size_t recordLength_ = 0;
  std::uint64_t firstRecord_ = 0;    // file offset of the first record
  std::uint64_t position_ = 0;       // file offset of the block's first byte
  std::vector<char> block_;          // read here without a read-ahead
  const char* blockData_ = nullptr;  // blockBytes_ read, then kReadablePast more
  std::size_t blockBytes_ = 0;
  std::size_t used_ = 0;              // bytes of the block already handed out
  std::uint64_t lastAt_ = 0;          // file offset of the last view given
  std::vector<ByteSpan> unreadable_;  // the block's unreadable sectors
  LostRecords lost_;
  bool ended_ = false;
  // Records still to give, when the reader said how many there are.
  std::optional<std::uint64_t> recordsLeft_;
  // Otherwise the header's count, for the end rule (RecordStartsAt).
  std::uint32_t statedRecords_ = 0;
  // Reads the blocks on a second thread when that can gain anything; gone
  // before the file it reads.
  std::unique_ptr<BlockReadAhead> readAhead_;
  bool readAheadWanted_ = false;
  bool readAheadDecided_ = false;
  bool lastBlockTaken_ = false;
};

}  // namespace dbf
