// The operating system as the engine sees it: every call the engine makes
// to the system (files, their folders, large memory blocks, the clock, the
// processors, code-page conversion) goes through one Env. Each system has
// one file that implements it (env_posix.cpp, env_windows.cpp); the build
// compiles the one of the target, and nothing else in the engine knows
// which system it runs on.
//
// Names are UTF-8 everywhere: a system whose own names are another
// encoding (Windows' UTF-16) converts them here, so that a name outside
// any one code page opens and prints as it is.
//
// Errors are error numbers of <cerrno> (ENOENT, EACCES, EIO, ...), which the
// engine's messages turn into text with std::strerror: a system with error
// codes of its own maps them onto those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

// A regular file open for reading.
class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  // Reads up to `length` bytes at `offset`, retrying short reads, and stops
  // early only at the end of the file or at a failure. Returns the bytes
  // read before either; `error` is 0, or the failure's error number (EIO
  // when the system gave none). What came before a failure is what a
  // damaged medium still gave (salvage_read.h).
  virtual std::size_t ReadUpTo(std::uint64_t offset, void* buffer, std::size_t length,
                               int& error) const = 0;
};

// A new file written beside the file it is to replace (replacing_file.h
// says what a save promises). Destroying it without Commit() removes it.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  // Writes all `length` bytes. 0, or the error number of the failed write
  // (EIO for one that makes no progress).
  virtual int Write(const void* data, std::size_t length) = 0;
  // Flushes the file to the disk, gives it the target's permissions, and
  // puts it in the target's place in one step. 0 or the error number of the
  // step that failed; after a failure the target is as it was.
  virtual int Commit() = 0;
  virtual const std::string& TemporaryName() const = 0;
};

// Why StartReplacing made no file.
enum class ReplaceRefusal {
  kTarget,     // the target is a folder, not writable, in a missing folder, a loop of links
  kTemporary,  // only the temporary file could not be made (`error` says why)
};

// A decoder of one code page into UTF-8, which keeps no state between texts.
class CodePageDecoder {
 public:
  virtual ~CodePageDecoder() = default;
  // Appends `bytes` in UTF-8 to `out`; a byte that begins no sequence the
  // code page can decode becomes U+FFFD and the decoding goes on after it.
  virtual void AppendUtf8(std::string_view bytes, std::string& out) const = 0;
};

// One entry of a folder.
struct FolderEntry {
  std::string name;  // without the folder
  bool regularFile = false;
};

// A calendar day in the local time zone.
struct LocalDay {
  int year = 0, month = 0, day = 0;
};

class Env {
 public:
  virtual ~Env() = default;

  // The system the program runs on; lives as long as the program.
  static Env& Default();

  // --- files ----------------------------------------------------------

  // `name` made absolute against the current folder and tidied of "." and
  // ".." steps; the name itself when that cannot be done.
  virtual std::string FullPath(const std::string& name) = 0;

  // Why `path` cannot be read as a file, in the system's words ("No such
  // file or directory", "Is a directory", "Permission denied", "not a
  // regular file"); nothing when it can be opened for reading.
  virtual std::optional<std::string> WhyNotReadable(const std::string& path) = 0;

  // The size `path` has now; nothing when it cannot be learned.
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) = 0;

  // Opens the regular file `path` for reading, sharing it with readers and
  // with a program that replaces it, and gives its size at the open. Null
  // when it does not exist, cannot be read, or is not a regular file (a
  // folder, a pipe, a device): `error` is then the open's error number, or 0
  // when the file opened but is no regular file or has no size to learn.
  virtual std::unique_ptr<RandomAccessFile> OpenForReading(const std::string& path,
                                                           std::uint64_t& size, int& error) = 0;

  // Starts a file that will replace `name` (or the file its links lead
  // to). Null with `refusal` and `error` set when it cannot; `tempName` is
  // then the temporary file's name, where one was tried.
  virtual std::unique_ptr<ReplacementFile> StartReplacing(const std::string& name,
                                                          ReplaceRefusal& refusal, int& error,
                                                          std::string& tempName) = 0;

  // The entries of `folder` ("." for the current one), in no set order;
  // empty when it cannot be listed.
  virtual std::vector<FolderEntry> ListFolder(const std::string& folder) = 0;

  // Whether `c` separates a path's folders ('/'; '\\' too on Windows).
  virtual bool IsPathSeparator(char c) = 0;

  // --- memory ---------------------------------------------------------

  // `length` bytes of fresh zeroed memory straight from the system, for a
  // large file image (file_image.h says why); aligned to `alignment` (a
  // power of two) and, where the system can, backed by huge pages and
  // populated at once. Raises std::bad_alloc when it cannot be had.
  virtual std::uint8_t* MapLargeBlock(std::size_t length, std::size_t alignment) = 0;
  virtual void UnmapLargeBlock(std::uint8_t* block, std::size_t length) = 0;

  // --- clock and processors -------------------------------------------

  virtual LocalDay Today() = 0;

  // Waits `milliseconds`, resumed after a signal until the time is up.
  virtual void Pause(int milliseconds) = 0;

  // The processors this process may run on.
  virtual int UsableProcessors() = 0;

  // --- code pages -----------------------------------------------------

  // The system's decoder of the code page `name` as iconv spells it
  // ("EUC-JP", "GB18030"), for a code page the engine's tables do not have
  // (wide/code_page_tables.h); null for a name the system does not know, and
  // on a system without iconv (Windows: its own conversions differ from
  // iconv's, and the program decodes alike everywhere).
  virtual std::unique_ptr<CodePageDecoder> OpenCodePage(const std::string& name) = 0;
};

}  // namespace dbf
