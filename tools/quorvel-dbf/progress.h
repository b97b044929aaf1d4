// "dump: 120000 of 1000000 records" on a terminal's standard error, while a
// long dump runs.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tool_env.h"

namespace quorvel_dbf {

class Progress {
 public:
  explicit Progress(std::int64_t total) : total_(total), shown_(StandardErrorIsTerminal()) {}
  void Update(std::int64_t done) {
    if (shown_ && done % kEvery == 0) {
      std::fprintf(stderr, "\rdump: %lld of %lld records", static_cast<long long>(done),
                   static_cast<long long>(total_));
      visible_ = true;
    }
  }
  // Clears the line, before an error message and at the end.
  void Clear() {
    if (visible_) std::fputs("\r\033[K", stderr);
    visible_ = false;
  }

 private:
  static constexpr std::int64_t kEvery = 1 << 16;
  std::int64_t total_;
  bool shown_;
  bool visible_ = false;
};

}  // namespace quorvel_dbf
