// Reading what a damaged medium still holds.
//
// An archive on a twenty-year-old cover disc, or on a worn copy of it, may
// have sectors the drive can no longer read: the read of a whole block then
// fails (EIO), though all but a few kilobytes of it are there. Instead of
// losing the block and everything after it, the part from the failure on
// is read again a sector at a time, each sector tried a few times (as a CD
// drive needs), and only the sectors that stay unreadable are lost: zeros
// stand in for them, and the caller learns where they are, so that it can
// drop the records they touch and name them.
//
// A read that meets no error is the one read it always was: nothing here
// costs anything until a read fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dbf {

class ReadableFile;

// A CD's sector, the unit a drive reads or fails: 2048 bytes, the first at
// the file's offset 0 (a file on a disc starts at a sector).
constexpr std::size_t kSectorSize = 2048;
// Attempts at a sector before it counts as unreadable.
constexpr int kSectorAttempts = 3;
// After a failure the reading goes sector by sector for this long, the most
// a read asks of a drive at once on Linux, then tries whole blocks again.
constexpr std::size_t kSalvageWindow = 64 * kSectorSize;
// Sectors in a row that may fail before the rest of a window is tried once
// each: a scratched stretch, or a dead drive, should not cost minutes.
constexpr int kHopelessRun = 8;

// Bytes [begin, end) of a file, by their offsets in it.
struct ByteSpan {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

struct SalvagedRead {
  std::size_t bytes = 0;  // as ReadAt counts them: fewer only at the end of the file
  int error = 0;          // the first failure's error number; 0 when no read failed
  // The sectors that stayed unreadable, in file order, joined where they
  // touch; zeros stand in for them in the buffer.
  std::vector<ByteSpan> unreadable;
};

// Reads `length` bytes at `offset` of `file` into `buffer`, as ReadAt does,
// and reads again sector by sector from where a read failed.
SalvagedRead ReadSalvaging(const ReadableFile& file, std::uint64_t offset, void* buffer,
                           std::size_t length);

// Whether [begin, end) meets any of `spans` (in file order).
bool TouchesAny(const std::vector<ByteSpan>& spans, std::uint64_t begin, std::uint64_t end);

// The records that could not be read, by their 1-based numbers in the file,
// and why.
struct LostRecords {
  std::vector<std::uint64_t> numbers;  // ascending
  int error = 0;                       // the read's error number

  bool Empty() const { return numbers.empty(); }
  // "3 records could not be read (Input/output error): 21-23"; a long list
  // of numbers is cut after its first ranges.
  std::string Text() const;
};

// Adds to `lost` the records, of `count` records of `recordLength` bytes
// from file offset `firstRecord` on, numbered from `firstNumber`, that touch
// an unreadable span of `read`.
void AddLostRecords(const SalvagedRead& read, std::uint64_t firstRecord, std::size_t recordLength,
                    std::uint64_t count, std::uint64_t firstNumber, LostRecords& lost);

}  // namespace dbf
