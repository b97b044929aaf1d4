// What every fuzz target needs around its own checks: a stop with a message
// that libFuzzer keeps beside the input, and a private folder where an input
// becomes a file, since the readers under test open files by name.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "dbf/file_io.h"

namespace fuzz_input {

// Each target defines its own name, used in its messages and its folder.
extern const char* const kTargetName;

[[noreturn]] inline void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "%s: %s %s\n", kTargetName, what, detail.c_str());
  std::abort();
}

// A private folder for the input files, on tmpfs when there is one.
inline const std::string& WorkFolder() {
  static const std::string folder = [] {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/" + std::string(kTargetName) + "_XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("mkdtemp failed");
    return pattern;
  }();
  return folder;
}

inline void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    Fail("cannot write", path);
  }
}

// A damaged medium for one scope (file_io.h's read-fault seam): with
// `pattern` not 0, every sector s for which (s + pattern) % 3 == 0 fails;
// with 0, none does. Reads that fail are salvaged sector by sector
// (salvage_read.h), so every reader meets a failing read this way.
class DamagedMedium {
 public:
  explicit DamagedMedium(std::uint8_t pattern) {
    if (pattern != 0) {
      dbf::SetFailingSectorsForTesting(
          [pattern](std::uint64_t sector) { return (sector + pattern) % 3 == 0; });
    }
  }
  ~DamagedMedium() { dbf::SetFailingSectorsForTesting({}); }
  DamagedMedium(const DamagedMedium&) = delete;
  DamagedMedium& operator=(const DamagedMedium&) = delete;
};

}  // namespace fuzz_input
