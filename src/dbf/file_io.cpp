#include "dbf/file_io.h"

#include <utility>

#include "dbf/ascii.h"
#include "dbf/errors.h"
#include "dbf/file_names.h"

namespace dbf {

std::string FullPath(const std::string& name) {
  return Env::Default().FullPath(name);
}

std::optional<std::string> WhyNotReadable(const std::string& path) {
  return Env::Default().WhyNotReadable(path);
}

std::optional<std::uint64_t> CurrentSize(const std::string& path) {
  return Env::Default().FileSize(path);
}

std::optional<std::string> FindCompanionFile(const std::string& path, std::string_view extension) {
  const FileName table = SplitFileName(path);
  const std::string stem = AsciiLower(table.stem);
  const std::string wanted = AsciiLower(extension);
  // A table named without a folder has its companions in "./", as the
  // folder's listing names them.
  const std::string folder = table.folder.empty() ? "./" : table.folder;
  std::optional<std::string> found;
  for (const FolderEntry& entry : Env::Default().ListFolder(folder)) {
    const FileName candidate = SplitFileName(entry.name);
    if (!entry.regularFile || AsciiLower(candidate.stem) != stem ||
        AsciiLower(candidate.extension) != wanted) {
      continue;
    }
    const std::string companion = folder + entry.name;
    // A file of the exact name is taken before others.
    if (candidate.stem == table.stem && candidate.extension == extension) return companion;
    if (!found) found = companion;
  }
  return found;
}

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes) {
  try {
    const ReadableFile file = ReadableFile::Open(path);
    std::string bytes(maxBytes, '\0');
    const std::int64_t got = file.ReadAt(0, bytes.data(), bytes.size());
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
  } catch (const Exception&) {
    return std::nullopt;
  }
}

ReadableFile ReadableFile::Open(const std::string& name) {
  std::uint64_t size = 0;
  int error = 0;
  std::unique_ptr<RandomAccessFile> file = Env::Default().OpenForReading(name, size, error);
  if (!file) throw EFOpenError("Cannot open file " + FullPath(name));
  return ReadableFile(std::move(file), size);
}

}  // namespace dbf
