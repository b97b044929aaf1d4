#include "dbf/block_read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "dbf/platform/env.h"

namespace dbf {

RecordBlock ReadRecordBlock(const ReadableFile& file, std::uint64_t position, std::uint64_t end,
                            std::size_t blockBytes, std::size_t readablePast,
                            std::vector<char>& buffer) {
  RecordBlock block;
  const std::uint64_t left = end > position ? end - position : 0;
  block.wanted = static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes, left));
  buffer.resize(block.wanted + readablePast);
  block.read = ReadSalvaging(file, position, buffer.data(), block.wanted);
  block.bytes = std::string_view(buffer.data(), block.read.bytes);
  return block;
}

int RecordBlock::Error() const {
  return read.error != 0 ? read.error : EIO;
}

BlockReadAhead::BlockReadAhead(const ReadableFile& file, std::uint64_t position, std::uint64_t end,
                               std::size_t recordLength, std::size_t blockBytes,
                               std::size_t readablePast)
    : file_(file),
      end_(end),
      recordLength_(recordLength),
      blockBytes_(blockBytes),
      readablePast_(readablePast),
      position_(position) {
  // The buffers' memory is had here, on the reader's thread, so that a
  // process short of memory learns it before the second thread starts
  // (and reads on one thread, record_stream.h), not on that thread.
  for (std::vector<char>& buffer : buffers_) buffer.reserve(blockBytes + readablePast);
  thread_ = std::thread([this] { ReadAll(); });
}

BlockReadAhead::~BlockReadAhead() {
  {
    // Set under the lock, so that ReadAll() cannot miss it between testing its condition and going
    // to sleep.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

BlockReadAhead::Block BlockReadAhead::Next() {
  std::unique_lock lock(mutex_);
  // Asking for the next block gives back the one held until now.
  ++taken_;
  changed_.notify_all();
  changed_.wait(lock, [this] { return read_ >= taken_; });
  return blocks_[(taken_ - 1) % kBlocks];
}

void BlockReadAhead::ReadAll() {
  for (std::size_t n = 0;; ++n) {
    {
      std::unique_lock lock(mutex_);
      // Block n goes where block n - kBlocks was, once the reader has asked
      // for a later one.
      changed_.wait(lock, [&] { return stopping_ || n < kBlocks || n - kBlocks + 1 < taken_; });
      if (stopping_) return;
    }
    Block& block = blocks_[n % kBlocks];
    try {
      block.read = ReadRecordBlock(file_, position_, end_, blockBytes_, readablePast_,
                                   buffers_[n % kBlocks]);
    } catch (const std::bad_alloc&) {
      // Memory for the record of unreadable sectors: the block is not whole.
      block.read = RecordBlock{};
      block.read.wanted = 1;
      block.read.read.error = ENOMEM;
    }
    const std::size_t whole = block.read.wanted / recordLength_ * recordLength_;
    position_ += whole;
    block.last = !block.read.Whole() || whole == 0 || position_ >= end_;
    {
      const std::lock_guard lock(mutex_);
      ++read_;
    }
    changed_.notify_all();
    if (block.last) return;
  }
}

bool BlockReadAhead::Worthwhile() {
  if (const char* chosen = std::getenv("QUORVEL_DBF_READ_AHEAD")) {
    if (std::string_view(chosen) == "0") return false;
    if (std::string_view(chosen) == "1") return true;
  }
  return Env::Default().UsableProcessors() > 1;
}

}  // namespace dbf
