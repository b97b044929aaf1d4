// A file's blocks read ahead of their reader on a second thread, so that the
// kernel's copy of one block and the scan of the one before it run on two
// processors at once. The copy is most of a search's time on a cached
// archive; the scan, now reading bytes another processor wrote, runs slower
// than on its own copies, so the gain is less than the scan's share
// (bench/README.md, "The tool against its floors").
//
// Blocks are whole records: each starts where the whole records of the one
// before it end, and the reads stop after a block that holds no whole record
// or ends at the given end. At most kBlocks blocks are held: the one the
// reader has and those read ahead of it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "dbf/file_io.h"
#include "dbf/salvage_read.h"

namespace dbf {

// One block of records as read from the file.
struct RecordBlock {
  std::string_view bytes;  // followed by `readablePast` more readable bytes
  std::size_t wanted = 0;  // the bytes asked for
  // What the read met: the sectors that stayed unreadable (zeros in
  // `bytes`), by their offsets in the file (salvage_read.h).
  SalvagedRead read;
  // A read that came up short because the file has shrunk since its open
  // is a read error, as for a load.
  bool Whole() const { return bytes.size() == wanted; }
  // The error number of a block that is not whole.
  int Error() const;
};

// Reads the block at `position` into `buffer`: `blockBytes` at most (whole
// records), nothing past `end` (the size the file had at its open), and
// `readablePast` more bytes of room after it; again sector by sector where
// the read fails. The one read of a block, whichever thread makes it.
RecordBlock ReadRecordBlock(const ReadableFile& file, std::uint64_t position, std::uint64_t end,
                            std::size_t blockBytes, std::size_t readablePast,
                            std::vector<char>& buffer);

class BlockReadAhead {
 public:
  struct Block {
    RecordBlock read;
    bool last = false;  // no block follows
  };

  // Starts reading `file` at `position`, `blockBytes` at most a block (a
  // whole number of `recordLength` records), up to `end`. The file must
  // outlive the read-ahead.
  BlockReadAhead(const ReadableFile& file, std::uint64_t position, std::uint64_t end,
                 std::size_t recordLength, std::size_t blockBytes, std::size_t readablePast);
  // Stops the reads and waits for the thread.
  ~BlockReadAhead();
  BlockReadAhead(const BlockReadAhead&) = delete;
  BlockReadAhead& operator=(const BlockReadAhead&) = delete;

  // The next block, valid until the next call. Not called again after a
  // block that is last.
  Block Next();

  // Whether reading ahead can gain anything here: the process may run on
  // more than one processor. QUORVEL_DBF_READ_AHEAD set to 0 or 1 decides
  // instead, so that both ways of reading can be tested on any machine.
  static bool Worthwhile();

  static constexpr std::size_t kBlocks = 3;

 private:
  void ReadAll();

  const ReadableFile& file_;
  const std::uint64_t end_;
  const std::size_t recordLength_;
  const std::size_t blockBytes_;
  const std::size_t readablePast_;

  std::vector<char> buffers_[kBlocks];
  Block blocks_[kBlocks];

  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t position_;  // the reading thread's next offset
  std::size_t read_ = 0;    // blocks read so far
  std::size_t taken_ = 0;   // blocks handed to the reader so far
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace dbf
