/*
 * Loads a list of files into memory on one background thread and hands each over once. ReadAll
 * walks the entries in order, and for each publishes the file and its done flag together under
 * mutex_, then wakes the waiters. Callers look entries up by full path under the same mutex, while
 * byte counts and the stop flag are atomics that need no lock.
 */
#include "dbf/file_preread.h"

#include <new>
#include <system_error>

#include "dbf/errors.h"
#include "dbf/file_image.h"

namespace dbf {
namespace {

FilePreread* current = nullptr;

}  // namespace

FilePreread* FilePreread::Current() {
  return current;
}

void FilePreread::SetCurrent(FilePreread* preread) {
  current = preread;
}

FilePreread::FilePreread(std::vector<std::string> paths) {
  for (std::string& path : paths) entries_.push_back({FullPath(path), std::nullopt, false});
  // Where no thread can start, the loads read their files themselves.
  try {
    // The entries are complete before the thread starts, and the list never grows or shrinks
    // afterwards.
    thread_ = std::thread([this] { ReadAll(); });
  } catch (const std::system_error&) {
    const std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) entry.done = true;
    current_ = entries_.size();
    finished_ = true;
  }
}

FilePreread::~FilePreread() {
  // Must come before the join: the flag is what ends ReadAll early, and the thread uses the
  // members until it is joined.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (current == this) current = nullptr;
}

void FilePreread::ReadAll() {
  for (std::size_t i = 0; i < entries_.size() && !stopping_; ++i) {
    std::string path;
    {
      const std::lock_guard lock(mutex_);
      current_ = i;
      path = entries_[i].path;
    }
    // Opening and reading run without the lock, so Now and Done need not wait for a slow medium.
    std::optional<ReadableFile> whole;
    try {
      ReadableFile file = ReadableFile::Open(path);
      done_ = 0;
      total_ = file.Size();
      auto image = FileImage::ReadInPieces(file, kPiece, [this](std::uint64_t done) {
        done_ = done;
        return !stopping_.load();
      });
      // A stopped read gives a null image, so the entry ends up done but without a file.
      if (image) whole.emplace(ReadableFile::WithImage(std::move(file), std::move(image)));
    } catch (const Exception&) {
      // Not to be opened: the load opens it itself and says why.
    } catch (const std::bad_alloc&) {
      // No memory for it now: the load tries, and says so.
    }
    const std::lock_guard lock(mutex_);
    entries_[i].file = std::move(whole);
    entries_[i].done = true;
    entryDone_.notify_all();
  }
  const std::lock_guard lock(mutex_);
  for (Entry& entry : entries_) entry.done = true;  // also those a stop left unread
  current_ = entries_.size();
  finished_ = true;
  entryDone_.notify_all();
}

FilePreread::Progress FilePreread::Now() const {
  const std::lock_guard lock(mutex_);
  Progress progress;
  if (current_ < entries_.size()) {
    progress.path = entries_[current_].path;
    progress.done = done_;
    progress.total = total_;
  }
  return progress;
}

bool FilePreread::Done(const std::string& path) const {
  const std::string full = FullPath(path);
  const std::lock_guard lock(mutex_);
  for (const Entry& entry : entries_) {
    if (entry.path == full) return entry.done;
  }
  // A path not on the list counts as done, so its load goes ahead at once.
  return true;
}

bool FilePreread::DoneWithinStartup(const std::string& path) const {
  const std::string full = FullPath(path);
  std::unique_lock lock(mutex_);
  // The deadline runs from construction, so all calls share one wait: a call 300 ms after it waits
  // at most 200 ms more, and one after the deadline returns the present state at once.
  return entryDone_.wait_until(lock, made_ + kStartupWait, [&] {
    for (const Entry& entry : entries_) {
      if (entry.path == full) return entry.done;
    }
    return true;
  });
}

std::optional<ReadableFile> FilePreread::TakeFile(const std::string& path) {
  const std::string full = FullPath(path);
  const std::lock_guard lock(mutex_);
  for (Entry& entry : entries_) {
    if (entry.path == full && entry.done && entry.file) {
      std::optional<ReadableFile> file = std::move(entry.file);
      // A moved-from optional still holds a value, so without the reset a second call would hand
      // out an emptied file.
      entry.file.reset();
      return file;
    }
  }
  return std::nullopt;
}

}  // namespace dbf
