/*
 * Gathers output in text_ and passes it on in large pieces, to standard output or to a
 * ReplacingFile. WriteAll is the one place that writes the bytes, and it keeps the first failure
 * in error_, after which it does nothing; callers may therefore go on until Finish, which must
 * come last and turns a kept error into a message and the error status.
 */
#include "output_buffer.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cli_support.h"
#include "dbf/replacing_file.h"
#include "tool_env.h"

namespace quorvel_dbf {

OutputBuffer::OutputBuffer() {
  // The room beyond a block is for the text that carries the size past kBlock before WriteWhenFull
  // looks at it.
  text_.reserve(kBlock + 64 * 1024);
}

OutputBuffer::OutputBuffer(dbf::ReplacingFile& file, std::string shownName) : OutputBuffer() {
  file_ = &file;
  shownName_ = std::move(shownName);
}

void OutputBuffer::Printf(const char* format, ...) {
  char small[256];
  std::va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so formatting a second time needs a copy made before it.
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  // The length excludes the closing zero: 255 characters fit in small, 256 do not. A longer text
  // is formatted straight into text_, and the second resize drops the zero.
  if (length >= static_cast<int>(sizeof small)) {
    const std::size_t at = text_.size();
    text_.resize(at + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text_.data() + at, static_cast<std::size_t>(length) + 1, format, again);
    text_.resize(at + static_cast<std::size_t>(length));
  } else if (length > 0) {
    text_.append(small, static_cast<std::size_t>(length));
  }
  va_end(again);
}

void OutputBuffer::WriteAll(std::string_view bytes) {
  // After a failure nothing more is written: a later write that happened to
  // succeed would leave a hole in the output.
  if (file_) {
    if (error_ == 0 && !abandoned_) error_ = file_->Write(bytes.data(), bytes.size());
    return;
  }
  // A write may take only part of the bytes, so the next one starts at done. EINTR is tried again,
  // and a write of 0 bytes becomes EIO so that the loop ends.
  for (std::size_t done = 0; error_ == 0 && done < bytes.size();) {
    const std::int64_t n = WriteStandardOutput(bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      error_ = errno;
    } else if (n == 0) {
      error_ = EIO;
    }
  }
}

bool OutputBuffer::WriteOut() {
  WriteAll(text_);
  text_.clear();
  return error_ == 0;
}

bool OutputBuffer::WriteDirect(std::string_view bytes) {
  WriteOut();
  WriteAll(bytes);
  return error_ == 0;
}

void OutputBuffer::GrowPipe(std::size_t bytes) {
  GrowStandardOutputPipe(bytes);
}

int OutputBuffer::Finish(int status) {
  if (file_) {
    WriteOut();
    // Without Commit the file goes with its ReplacingFile: nothing is left.
    if (abandoned_) return kExitError;
    if (error_ == 0) error_ = file_->Commit();
    if (error_ == 0) return status;
    PrintFileError(shownName_, std::string("cannot write: ") + std::strerror(error_));
    return kExitError;
  }
  // Noted before WriteOut empties text_.
  const bool wrote = !text_.empty();
  WriteOut();
  // A closed standard output is an error only if something was to go there.
  if (const int closed = CloseStandardOutput();
      closed != 0 && error_ == 0 && closed != EINTR && (wrote || closed != EBADF)) {
    error_ = closed;
  }
  if (error_ == 0) return status;
  PrintError(std::string("quorvel-dbf: cannot write the output: ") + std::strerror(error_));
  return kExitError;
}

}  // namespace quorvel_dbf
