// "dump: 120000 of 1000000 records" on a terminal's standard error, while a
// long read runs: the first line a second after the start, then one a
// second, so that a slow disc shows it is being read (at a CD drive's speed
// a block of records can take a second). Nothing when standard error is no
// terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "tool_env.h"

namespace quorvel_dbf {

class Progress {
 public:
  // `what` names the subcommand ("dump", "search"); the clock is asked at
  // every `every`th Update only (a call per record asks it every 64th).
  Progress(const char* what, std::int64_t total, std::int64_t every = 64)
      : what_(what),
        total_(total),
        every_(every),
        shown_(StandardErrorIsTerminal()),
        last_(Clock::now()) {}
  // `done` records read so far.
  void Update(std::int64_t done) {
    if (!shown_ || ++calls_ < every_) return;
    calls_ = 0;
    const Clock::time_point now = Clock::now();
    if (now - last_ < kInterval) return;
    last_ = now;
    std::fprintf(stderr, "\r%s: %lld of %lld records", what_, static_cast<long long>(done),
                 static_cast<long long>(total_));
    visible_ = true;
  }
  // Clears the line, before an error message and at the end.
  void Clear() {
    if (visible_) std::fputs("\r\033[K", stderr);
    visible_ = false;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{1000};
  const char* what_;
  std::int64_t total_;
  std::int64_t every_;
  std::int64_t calls_ = 0;
  bool shown_;
  bool visible_ = false;
  Clock::time_point last_;
};

}  // namespace quorvel_dbf
