// Writing a file for a save without ever leaving a half-written file.
//
// The new contents go to a temporary file beside the target (same folder,
// so the final rename stays on one file system). Commit() flushes it to the
// disk and renames it over the target in one step; until then the target
// is untouched. A ReplacingFile that goes without a successful Commit()
// removes its temporary file, so a failed save leaves the old file exactly
// as it was and no litter beside it.
//
// A target that is a symbolic link is followed to the file it points to,
// which is the file replaced (with its owner, group and permissions where
// the system allows); the link stays as it was.
//
// Sharing: the temporary file is created exclusively and nobody else can
// know its name, so it is held exclusively while it is written; readers of
// the target keep reading the old file until it is replaced, and those that
// opened it before keep the old contents after it. A target the program
// itself holds open for reading (ReadableFile) can be replaced on every
// system. The system's side of it is the Env's (platform/env.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbf/platform/env.h"

namespace dbf {

class ReplacingFile {
 public:
  // Creates the temporary file for `name`, or for the file its links lead
  // to. Raises EFCreateError ("Cannot create file <full path of name>")
  // when the target is a folder, is a file the user may not write, its
  // folder does not exist, or its links form a loop; when only the
  // temporary file cannot be made (a folder the user may not write, a full
  // disk), the text goes on ": its temporary file <full path> cannot be
  // created: <the system's reason>".
  static ReplacingFile Create(const std::string& name);

  ReplacingFile(ReplacingFile&& other) noexcept = default;
  ReplacingFile& operator=(ReplacingFile&&) = delete;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the temporary file unless Commit() succeeded.
  ~ReplacingFile();

  // Appends bytes (buffered). Returns 0, or the error number of a failed
  // write; a write the system accepts only in part is retried, and one that
  // makes no progress is reported as EIO.
  int Write(const void* data, std::size_t length);
  int WriteByte(std::uint8_t byte) { return Write(&byte, 1); }

  // Writes out the buffer, flushes the file to the disk, gives it the
  // target's permissions (or the default ones for a new file), and puts it
  // in the target's place in one step. Returns 0 or the error number of the step that
  // failed; after a failure the target is as it was.
  int Commit();

  const std::string& TemporaryName() const;

 private:
  explicit ReplacingFile(std::unique_ptr<ReplacementFile> file);
  int Flush();

  std::unique_ptr<ReplacementFile> file_;  // null once committed or moved from
  std::vector<char> buffer_;
};

}  // namespace dbf
