// The companion memo file of a table (.dbt or .fpt): the text or bytes a
// memo field's block number points at. Three layouts exist:
//
// - dBASE III (.dbt): 512-byte blocks; a memo runs from its block to the
//   bytes 0x1A 0x1A. One without them ends at the next block a record
//   uses, or after kDbase3MemoLimit bytes, not at the file's end.
//   A dBASE III table's .dbt always has these blocks: its header bytes
//   20..21 often hold what the writer left there ("Lo", "ME", "DE").
// - dBASE IV and later (.dbt): the block size at header bytes 20..21
//   (little-endian); a memo block starts with FF FF 08 00 and a 32-bit
//   little-endian length that counts those 8 bytes.
// - FoxPro (.fpt): the block size at header bytes 6..7 (big-endian); a memo
//   block starts with a 32-bit big-endian type (1 text, 0 picture, 2 object)
//   and a 32-bit big-endian length of the data that follows.
//
// Every block number and length read from a table or a memo file is checked
// against the memo file's size: a damaged one gives a problem text, never a
// read outside the file. Only the memo asked for is read, so memory stays
// flat whatever the memo file's size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbf/dbf_format.h"  // the memo files' layouts
#include "dbf/file_io.h"

namespace dbf {

// The most a dBASE III memo without its end mark is read to.
constexpr std::uint64_t kDbase3MemoLimit = 1 << 20;

enum class MemoLayout : std::uint8_t { kDbase, kFoxPro };

// The bytes of one memo; `binary` for FoxPro picture and object memos, and
// for dBASE memos that hold a NUL byte before their last (no text does).
struct Memo {
  std::string bytes;
  bool binary = false;
  // A dBASE III memo without its end mark, cut at the next block in use or
  // at kDbase3MemoLimit.
  bool unterminated = false;
};

class MemoFile {
 public:
  // Opens `path`, the memo file of a table whose version byte is
  // `tableVersion` (nothing: not known). The layout follows the extension:
  // ".fpt" (any case) is FoxPro, anything else dBASE, with 512-byte blocks
  // for a dBASE III table (HasDbase3Memos) and the header's block size
  // otherwise. Raises EFOpenError when the file cannot be opened; a header
  // that is too short or names a block size of 0 gives a memo file whose
  // every Read reports that problem.
  static MemoFile Open(const std::string& path,
                       std::optional<std::uint8_t> tableVersion = std::nullopt);

  // The memo at `block`. Block 0 is no memo (an empty value); a problem
  // with the block ("memo block 7 lies beyond the end of the memo file")
  // gives nothing and sets `problem`. A memo whose bytes the medium no
  // longer gives, after reading again sector by sector (salvage_read.h),
  // raises EReadError; one too big for memory raises Exception: the memos
  // beside it are read as ever.
  std::optional<Memo> Read(std::uint64_t block, std::string& problem) const;

  // Where the blocks the table's records use can be learned: asked once,
  // at the first dBASE III memo that runs past its own first block, for the
  // block numbers (in any order).
  // Without it a memo that lacks its end mark ends at kDbase3MemoLimit (or
  // at a later memo's end mark).
  void SetBlocksInUse(std::function<std::vector<std::uint64_t>()> blocksInUse) {
    blocksInUse_ = std::move(blocksInUse);
  }

  MemoLayout Layout() const { return layout_; }
  std::uint64_t BlockSize() const { return blockSize_; }

 private:
  MemoFile(ReadableFile file, MemoLayout layout) : file_(std::move(file)), layout_(layout) {}
  std::optional<Memo> ReadFoxPro(std::uint64_t start, std::string& problem) const;
  std::optional<Memo> ReadDbase4(std::uint64_t start, std::string& problem) const;
  std::optional<Memo> ReadDbase3(std::uint64_t block, std::string& problem) const;
  // The memo read up to its end mark, the next block in use as far as known
  // and the limit.
  std::optional<Memo> ReadDbase3Within(std::uint64_t block, std::string& problem) const;
  // The first block after `block` that a record uses, once they are known.
  std::optional<std::uint64_t> NextBlockInUse(std::uint64_t block) const;

  ReadableFile file_;
  MemoLayout layout_;
  std::uint64_t blockSize_ = 0;  // 0: the header is unusable
  std::string headerProblem_;
  std::function<std::vector<std::uint64_t>()> blocksInUse_;
  mutable std::optional<std::vector<std::uint64_t>> usedBlocks_;  // sorted, once asked for
};

// The memo file beside a table: the table's name with ".fpt", else ".dbt",
// the stem and the extension matched without regard to case. Nothing when
// there is none.
std::optional<std::string> FindMemoFile(const std::string& tablePath);

}  // namespace dbf
