// Standard output, gathered into large blocks and written with few system
// calls. Everything a subcommand prints goes through one of these, so that a
// failed write is seen wherever it happens, the final flush and close
// included: the first failure is kept, later writes are skipped, and Finish
// reports it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tool_env.h"
namespace dbf {
class ReplacingFile;
}

namespace quorvel_dbf {

class OutputBuffer {
 public:
  OutputBuffer();
  // Output into `file` (--output) instead, which Finish puts in place;
  // messages name it `shownName`.
  OutputBuffer(dbf::ReplacingFile& file, std::string shownName);

  // The text not yet written out; append to it.
  std::string& Text() { return text_; }

  // Appends printf-style formatted text.
  void Printf(const char* format, ...) QUORVEL_PRINTF_FORMAT(2, 3);

  // Writes the text out once a block has gathered. False once the output
  // has failed: the caller stops producing more.
  bool WriteWhenFull() { return text_.size() < kBlock ? error_ == 0 : WriteOut(); }

  // Writes out the text gathered so far, then `bytes`, for a writer that
  // fills a buffer of its own. False once the output has failed.
  bool WriteDirect(std::string_view bytes);

  // When standard output is a pipe, asks for it to hold `bytes` (at most
  // what the system allows an unprivileged process), so that a block is
  // written in one go instead of a pipe's worth (64 KiB) at a time, each
  // waiting for the reader. Nothing changes when that fails.
  static void GrowPipe(std::size_t bytes);

  // Writes out the rest and closes standard output (or puts the file in
  // place). Returns `status` when every byte reached it; otherwise prints
  // why on standard error and returns the error status.
  int Finish(int status);
  // For output into a file: what was written is incomplete (a read failed
  // midway), and Finish removes it instead of putting it in place.
  void Abandon() { abandoned_ = true; }

 private:
  static constexpr std::size_t kBlock = 1 << 20;

  bool WriteOut();
  void WriteAll(std::string_view bytes);

  std::string text_;
  int error_ = 0;  // errno of the first failed write; 0 while none failed
  dbf::ReplacingFile* file_ = nullptr;
  std::string shownName_;  // the file's, in messages
  bool abandoned_ = false;
};

}  // namespace quorvel_dbf
