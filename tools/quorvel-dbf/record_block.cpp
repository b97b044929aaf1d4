#include "record_block.h"

#include <system_error>

namespace quorvel_dbf {

RecordBlock::RecordBlock(OutputBuffer& output) : output_(output) {
  // A block is handed on before it would outgrow kBlock, which the pipe
  // is grown to hold: each block then goes into the pipe in one write.
  for (Buffer& buffer : buffers_) Grow(buffer, kBlock);
  OutputBuffer::GrowPipe(kBlock);
  // A process that may start no thread (a limit on its processes or its
  // memory) writes its blocks itself.
  try {
    writer_ = std::thread([this] { WriteBlocks(); });
  } catch (const std::system_error&) {
  }
}

bool RecordBlock::Flush() {
  if (!writer_.joinable()) {
    if (ok_ && used_ != 0 && !output_.WriteDirect({buffers_[filling_].data.get(), used_})) {
      ok_ = false;
    }
    used_ = 0;
    return ok_;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  pending_ = std::string_view(buffers_[filling_].data.get(), used_);
  busy_ = true;
  changed_.notify_all();
  filling_ ^= 1;
  used_ = 0;
  return ok_;
}

bool RecordBlock::Finish() {
  if (finished_) return ok_;
  finished_ = true;
  Flush();
  if (!writer_.joinable()) return ok_;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    done_ = true;
    changed_.notify_all();
  }
  writer_.join();
  return ok_;
}

void RecordBlock::WriteBlocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || done_; });
    if (!busy_) return;
    const std::string_view bytes = pending_;
    lock.unlock();
    const bool wrote = output_.WriteDirect(bytes);
    lock.lock();
    if (!wrote) ok_ = false;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace quorvel_dbf
