#include "dbf/wide/memo_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "dbf/ascii.h"
#include "dbf/dbf_format.h"
#include "dbf/dbf_variants.h"
#include "dbf/errors.h"
#include "dbf/salvage_read.h"

namespace dbf {
namespace {

bool HasFoxProExtension(const std::string& path) {
  return path.size() >= 4 && AsciiLower(path.substr(path.size() - 4)) == ".fpt";
}

std::string BeyondEnd(std::uint64_t block) {
  return "memo block " + std::to_string(block) + " lies beyond the end of the memo file";
}

// Reads `length` bytes at `offset`, which the caller has checked lie within
// the file, again sector by sector where a read fails; `readable` is how
// many from the front were read. False with `problem` set when the file
// ended sooner. Raises Exception when the memory cannot be had.
bool ReadPiece(const ReadableFile& file, std::uint64_t offset, std::string& out, std::size_t length,
               std::size_t& readable, int& error, std::string& problem) {
  try {
    out.resize(length);
  } catch (const std::bad_alloc&) {
    throw Exception("a memo of " + std::to_string(length) + " bytes does not fit in memory");
  }
  const SalvagedRead read = ReadSalvaging(file, offset, out.data(), length);
  error = read.error;
  readable = read.unreadable.empty()
                 ? read.bytes
                 : static_cast<std::size_t>(read.unreadable.front().begin - offset);
  if (read.bytes != length) {
    problem = "memo file ended while reading a memo";
    return false;
  }
  return true;
}

[[noreturn]] void ThrowUnreadable(std::uint64_t offset, int error) {
  throw EReadError("the memo at byte " + std::to_string(offset) +
                   " of the memo file could not be read (" +
                   std::strerror(error != 0 ? error : EIO) + ")");
}

// Reads exactly `length` bytes at `offset`, which the caller has checked lie
// within the file; false with `problem` set when the file ended sooner.
// Raises EReadError when the medium does not give them all.
bool ReadExactly(const ReadableFile& file, std::uint64_t offset, std::string& out,
                 std::size_t length, std::string& problem) {
  std::size_t readable = 0;
  int error = 0;
  if (!ReadPiece(file, offset, out, length, readable, error, problem)) return false;
  if (readable < length) ThrowUnreadable(offset, error);
  return true;
}

// The fixed header at the start of a memo block, refused when the file ends
// inside it.
bool ReadBlockHeader(const ReadableFile& file, std::uint64_t start, std::uint8_t* head,
                     std::size_t size, std::string& problem) {
  if (start + size > file.Size()) {
    problem = "memo block header at byte " + std::to_string(start) + " is cut short";
    return false;
  }
  std::string bytes;
  if (!ReadExactly(file, start, bytes, size, problem)) return false;
  std::memcpy(head, bytes.data(), size);
  return true;
}

}  // namespace

std::optional<std::string> FindMemoFile(const std::string& tablePath) {
  if (auto fpt = FindCompanionFile(tablePath, ".fpt")) return fpt;
  return FindCompanionFile(tablePath, ".dbt");
}

MemoFile MemoFile::Open(const std::string& path, std::optional<std::uint8_t> tableVersion) {
  MemoFile memo(ReadableFile::Open(path),
                HasFoxProExtension(path) ? MemoLayout::kFoxPro : MemoLayout::kDbase);
  std::uint8_t header[kMemoHeaderSize] = {};
  errno = 0;
  const std::int64_t got = memo.file_.ReadAt(0, header, sizeof header);
  // A FoxPro header needs its block size; a dBASE one only needs to be there.
  const std::uint64_t needed =
      memo.layout_ == MemoLayout::kFoxPro ? kFoxProMemoBlockSizeOffset + 2 : 1;
  if (got < static_cast<std::int64_t>(needed)) {
    memo.headerProblem_ = "the memo file's header is incomplete";
    return memo;
  }
  if (memo.layout_ == MemoLayout::kFoxPro) {
    memo.blockSize_ = DecodeBig16(header + kFoxProMemoBlockSizeOffset);
  } else if (tableVersion && HasDbase3Memos(*tableVersion)) {
    memo.blockSize_ = kDbase3MemoBlockSize;  // whatever bytes 20..21 hold
  } else {
    // dBASE III leaves the field zero and always uses 512-byte blocks.
    const std::uint16_t size = DecodeFixed16(header + kDbase4MemoBlockSizeOffset);
    memo.blockSize_ = size != 0 ? size : kDbase3MemoBlockSize;
  }
  if (memo.blockSize_ == 0) memo.headerProblem_ = "the memo file's block size is 0";
  return memo;
}

std::optional<Memo> MemoFile::Read(std::uint64_t block, std::string& problem) const {
  if (block == 0) return Memo{};
  if (blockSize_ == 0) {
    problem = headerProblem_;
    return std::nullopt;
  }
  // A block number has at most 10 digits and a block size 16 bits: no overflow.
  const std::uint64_t start = block * blockSize_;
  if (start >= file_.Size()) {
    problem = BeyondEnd(block);
    return std::nullopt;
  }
  if (layout_ == MemoLayout::kFoxPro) return ReadFoxPro(start, problem);
  std::uint8_t marker[sizeof kDbase4MemoMarker] = {};
  std::optional<Memo> memo;
  if (file_.ReadAt(start, marker, sizeof marker) == static_cast<std::int64_t>(sizeof marker) &&
      std::memcmp(marker, kDbase4MemoMarker, sizeof marker) == 0) {
    memo = ReadDbase4(start, problem);
  } else {
    // A .dbt block without the dBASE IV marker is a dBASE III memo (some
    // writers pair dBASE III memos with later table versions).
    memo = ReadDbase3(block, problem);
  }
  // dBASE memos carry no type: one holding a NUL byte before its last
  // bytes (a picture, say) is no text; some writers end a text with NULs.
  if (memo) {
    const std::size_t lastText = memo->bytes.find_last_not_of('\0');
    memo->binary = lastText != std::string::npos && memo->bytes.find('\0') < lastText;
  }
  return memo;
}

std::optional<Memo> MemoFile::ReadFoxPro(std::uint64_t start, std::string& problem) const {
  std::uint8_t head[kFoxProMemoBlockHeaderSize];
  if (!ReadBlockHeader(file_, start, head, sizeof head, problem)) return std::nullopt;
  const std::uint32_t type = DecodeBig32(head);
  const std::uint64_t length = DecodeBig32(head + 4);
  if (start + sizeof head + length > file_.Size()) {
    problem = "memo of " + std::to_string(length) + " bytes at byte " + std::to_string(start) +
              " runs past the end of the memo file";
    return std::nullopt;
  }
  Memo memo;
  memo.binary = type != kFoxProTextMemo;
  if (!ReadExactly(file_, start + sizeof head, memo.bytes, static_cast<std::size_t>(length),
                   problem)) {
    return std::nullopt;
  }
  return memo;
}

std::optional<Memo> MemoFile::ReadDbase4(std::uint64_t start, std::string& problem) const {
  std::uint8_t head[kDbase4MemoBlockHeaderSize];
  if (!ReadBlockHeader(file_, start, head, sizeof head, problem)) return std::nullopt;
  const std::uint64_t length = DecodeFixed32(head + 4);
  if (length < sizeof head || start + length > file_.Size()) {
    problem = "memo length " + std::to_string(length) + " at byte " + std::to_string(start) +
              " does not fit the memo file";
    return std::nullopt;
  }
  Memo memo;
  if (!ReadExactly(file_, start + sizeof head, memo.bytes,
                   static_cast<std::size_t>(length - sizeof head), problem)) {
    return std::nullopt;
  }
  return memo;
}

std::optional<std::uint64_t> MemoFile::NextBlockInUse(std::uint64_t block) const {
  if (!usedBlocks_) return std::nullopt;
  const auto next = std::upper_bound(usedBlocks_->begin(), usedBlocks_->end(), block);
  if (next == usedBlocks_->end()) return std::nullopt;
  return *next;
}

std::optional<Memo> MemoFile::ReadDbase3(std::uint64_t block, std::string& problem) const {
  std::optional<Memo> memo = ReadDbase3Within(block, problem);
  // A memo that ends inside its own first block cannot have run on into
  // another: every memo starts a block. One that runs past it may have lost
  // its end mark and taken in the memos after it, so only then are the
  // blocks in use learned (a second reading of the table, once) and the
  // memo read again up to the next of them.
  if (memo && !usedBlocks_ && blocksInUse_ && memo->bytes.size() + 2 > blockSize_) {
    usedBlocks_ = blocksInUse_();
    std::sort(usedBlocks_->begin(), usedBlocks_->end());
    memo = ReadDbase3Within(block, problem);
  }
  return memo;
}

std::optional<Memo> MemoFile::ReadDbase3Within(std::uint64_t block, std::string& problem) const {
  const std::uint64_t start = block * blockSize_;
  // The memo runs to its end mark, at most to the next block in use (once
  // known) and kDbase3MemoLimit bytes: a memo that lost its end mark does
  // not take in the memos after it.
  std::uint64_t bound = std::min(file_.Size(), start + kDbase3MemoLimit);
  if (const auto next = NextBlockInUse(block)) bound = std::min(bound, *next * blockSize_);
  // Read in pieces of whole blocks, so that a short memo costs one small read.
  constexpr std::size_t kPiece = 16 * kDbase3MemoBlockSize;
  Memo memo;
  std::string chunk;
  std::uint64_t at = start;
  while (at < bound) {
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, bound - at));
    std::size_t readable = 0;
    int error = 0;
    if (!ReadPiece(file_, at, chunk, length, readable, error, problem)) return std::nullopt;
    const std::size_t searchFrom = memo.bytes.empty() ? 0 : memo.bytes.size() - 1;
    // A piece that is only partly readable still ends the memo when its end
    // mark lies before the first unreadable sector: the memos after it are
    // not this one's.
    memo.bytes.append(chunk, 0, readable);
    const std::size_t end = memo.bytes.find("\x1a\x1a", searchFrom);
    if (end != std::string::npos) {
      memo.bytes.resize(end);
      memo.bytes.shrink_to_fit();
      return memo;
    }
    if (readable < length) ThrowUnreadable(at + readable, error);
    at += length;
  }
  if (at >= file_.Size()) {
    // Cut at the file's end: a lone end mark there still ends the memo.
    if (!memo.bytes.empty() && static_cast<std::uint8_t>(memo.bytes.back()) == kDbase3MemoEnd) {
      memo.bytes.pop_back();
    }
    return memo;
  }
  memo.unterminated = true;  // no end mark before the bound
  return memo;
}

}  // namespace dbf
