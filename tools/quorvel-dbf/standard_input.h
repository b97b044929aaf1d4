// A table named "-" is read from standard input. A table is read by
// offsets (its header, then its records, perhaps twice), so standard input
// that is no regular file (a pipe) is first copied into a temporary file
// that has no name (in $TMPDIR, else /tmp): it goes with the process, however
// that ends (on Windows, a file in a private temporary folder, removed when
// the read ends: tool_env.h). A table read so has no memo file and no .cpg file beside it.
#pragma once

#include <optional>
#include <string>

#include "tool_env.h"

namespace quorvel_dbf {

class StandardInput {
 public:
  // For any other `path`, Path() is `path` itself.
  explicit StandardInput(const std::string& path);
  ~StandardInput();
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;

  // The file to read.
  const std::string& Path() const { return path_; }
  bool IsStandardInput() const { return standardInput_; }
  // Why standard input could not be read ("No space left on device"); nothing when it could.
  const std::optional<std::string>& Problem() const { return problem_; }

 private:
  std::string path_;
  bool standardInput_ = false;
  StandardInputFile file_;
  std::optional<std::string> problem_;
};

}  // namespace quorvel_dbf
