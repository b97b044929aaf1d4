// The dump's output, gathered in a block of its own that the encoder writes
// into directly. A full block goes to a writer thread, which writes it out
// while the next block fills: the copying into the pipe then costs the dump
// no time of its own. Where no thread can start, the blocks are written on
// the dump's own.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "output_buffer.h"

namespace quorvel_dbf {

class RecordBlock {
 public:
  explicit RecordBlock(OutputBuffer& output);
  ~RecordBlock() { Finish(); }
  RecordBlock(const RecordBlock&) = delete;
  RecordBlock& operator=(const RecordBlock&) = delete;

  // Room for `size` bytes at the returned place; End says where they ended.
  char* Room(std::size_t size) {
    Buffer& buffer = buffers_[filling_];
    if (buffer.capacity - used_ < size) {
      Flush();
      if (buffers_[filling_].capacity < size) Grow(buffers_[filling_], size);
    }
    return buffers_[filling_].data.get() + used_;
  }
  void End(const char* end) {
    used_ = static_cast<std::size_t>(end - buffers_[filling_].data.get());
  }
  void Put(std::string_view bytes) {
    char* at = Room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  // Hands the block to the writer once it has gathered; false once the
  // output has failed (seen a block late: nothing is written after a failure).
  bool FlushWhenFull() { return used_ < kBlock ? ok_.load() : Flush(); }
  bool Flush();
  // Writes out what is left and ends the writer; whether every write succeeded.
  bool Finish();

 private:
  // A quarter MiB: the blocks, the pipe's pages and the reader's buffer
  // then stay in the processor's cache with the records being read, which
  // took a tenth off the whole pipeline's CPU time against 1 MiB blocks.
  static constexpr std::size_t kBlock = 256 << 10;
  struct Buffer {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
  };

  static void Grow(Buffer& buffer, std::size_t capacity) {
    buffer.data.reset(new char[capacity]);  // left uninitialized: written before use
    buffer.capacity = capacity;
  }
  void WriteBlocks();

  OutputBuffer& output_;
  std::array<Buffer, 2> buffers_;
  int filling_ = 0;       // the buffer being filled; the other may be being written
  std::size_t used_ = 0;  // bytes of the filling buffer
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string_view pending_;     // the block the writer is to write
  bool busy_ = false;            // the writer has a block
  bool done_ = false;            // no more blocks come
  std::atomic<bool> ok_ = true;  // every write so far succeeded
  bool finished_ = false;
  std::thread writer_;  // none when it could not start: the blocks are written here
};

}  // namespace quorvel_dbf
