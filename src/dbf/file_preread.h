// Files read into memory on a thread of their own, one after another, so
// that a program shows its first window at once whatever the medium, and
// its tables open from memory once their files are read: an archive of
// 75 MB takes 488 s on a CD at single speed.
//
// The files are read as a load reads them (salvage_read.h: a read that
// fails is read again sector by sector), in pieces, so that the progress
// can be shown and a program that ends stops the reading within a piece.
// A file that cannot be opened is left to the load, which reports it as
// ever.
//
// The start-up makes one and makes it Current(); a load of a file it holds
// takes the file from it (TakeFile) instead of reading it again.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dbf/file_io.h"

namespace dbf {

class FilePreread {
 public:
  // Starts reading `paths`, in their order.
  explicit FilePreread(std::vector<std::string> paths);
  // Stops the reading (within the piece being read) and waits for it.
  ~FilePreread();
  FilePreread(const FilePreread&) = delete;
  FilePreread& operator=(const FilePreread&) = delete;

  struct Progress {
    std::string path;         // the file being read; empty once all are
    std::uint64_t done = 0;   // its bytes read so far
    std::uint64_t total = 0;  // its size
  };
  Progress Now() const;
  bool Finished() const { return finished_.load(); }
  // Whether `path` is no longer being read (read, or never to be: not
  // among the files, or not to be opened).
  bool Done(const std::string& path) const;
  // Done(path), waited for until the start-up's wait is up (kStartupWait
  // after this was made): on a medium of ordinary speed every file is read
  // by then, and the windows are made with their tables open, as ever.
  bool DoneWithinStartup(const std::string& path) const;
  // The file `path` read whole, for a load to take once; nothing when it is
  // not among the files, is still being read, or could not be opened.
  std::optional<ReadableFile> TakeFile(const std::string& path);

  // The one a load consults; null when none.
  static FilePreread* Current();
  static void SetCurrent(FilePreread* preread);

  // The piece read at a time: at a CD's single speed, under a second.
  static constexpr std::size_t kPiece = 128 << 10;
  // How long the start-up waits for the files before it shows the menu and
  // lets the rest be read behind it.
  static constexpr std::chrono::milliseconds kStartupWait{500};

 private:
  void ReadAll();

  struct Entry {
    std::string path;  // as FullPath gives it
    std::optional<ReadableFile> file;
    bool done = false;
  };
  const std::chrono::steady_clock::time_point made_ = std::chrono::steady_clock::now();
  mutable std::mutex mutex_;
  mutable std::condition_variable entryDone_;
  std::vector<Entry> entries_;
  std::size_t current_ = 0;
  std::atomic<std::uint64_t> done_{0}, total_{0};
  std::atomic<bool> stopping_{false}, finished_{false};
  std::thread thread_;
};

}  // namespace dbf
