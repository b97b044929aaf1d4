/*
 * Reads a stretch of a file past sectors that fail, then turns the failed bytes into record
 * numbers and a message. ReadSalvaging alternates between one read of all that remains and, after
 * a failure, a window of sector-sized reads, collecting the failed spans in file order. TouchesAny
 * and AddLostRecords rely on that order, and LostRecords::Text relies on ascending numbers to fold
 * them into ranges.
 */
#include "dbf/salvage_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dbf/file_io.h"

namespace dbf {
namespace {

// The first sector boundary after `offset`.
std::uint64_t NextSectorStart(std::uint64_t offset) {
  // An offset already on a boundary moves on to the next one (2048 gives 4096), so a piece read up
  // to it is not empty.
  return (offset / kSectorSize + 1) * kSectorSize;
}

// Joins only with the last span, so spans must be added in file order. An empty span is dropped.
void AddSpan(std::vector<ByteSpan>& spans, std::uint64_t begin, std::uint64_t end) {
  if (begin >= end) return;
  if (!spans.empty() && spans.back().end == begin) {
    spans.back().end = end;
    return;
  }
  spans.push_back({begin, end});
}

// The most numbers a text names one by one.
constexpr std::size_t kNamedRanges = 20;

}  // namespace

SalvagedRead ReadSalvaging(const ReadableFile& file, std::uint64_t offset, void* buffer,
                           std::size_t length) {
  auto* out = static_cast<char*>(buffer);
  SalvagedRead result;
  std::size_t at = 0;
  while (at < length) {
    const ReadableFile::PartialRead whole = file.ReadUpToError(offset + at, out + at, length - at);
    at += whole.bytes;
    if (whole.error == 0) {
      result.bytes = at;  // all of it, or the end of the file
      return result;
    }
    if (result.error == 0) result.error = whole.error;
    // Sector by sector from the failure, for one window.
    const std::size_t windowEnd = std::min(length, at + kSalvageWindow);
    int failedInARow = 0;
    while (at < windowEnd) {
      // Pieces end on the file's sector boundaries, not the buffer's: with offset 1000 the first
      // piece is 1048 bytes, the following ones 2048.
      const auto sectorEnd = static_cast<std::size_t>(
          std::min<std::uint64_t>(NextSectorStart(offset + at) - offset, windowEnd));
      const std::size_t piece = sectorEnd - at;
      // One readable sector restores the full number of attempts, and so does a new window, which
      // starts its own count.
      const int attempts = failedInARow < kHopelessRun ? kSectorAttempts : 1;
      ReadableFile::PartialRead sector;
      for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) PauseBeforeRetry();
        sector = file.ReadUpToError(offset + at, out + at, piece);
        if (sector.error == 0) break;
      }
      if (sector.error == 0) {
        failedInARow = 0;
        at += sector.bytes;
        if (sector.bytes < piece) {  // the end of the file
          result.bytes = at;
          return result;
        }
        continue;
      }
      ++failedInARow;
      // Bytes the last attempt delivered before its error are kept; only the rest of the piece is
      // zeroed and reported.
      std::memset(out + at + sector.bytes, 0, piece - sector.bytes);
      AddSpan(result.unreadable, offset + at + sector.bytes, offset + sectorEnd);
      at = sectorEnd;
    }
  }
  result.bytes = at;
  return result;
}

bool TouchesAny(const std::vector<ByteSpan>& spans, std::uint64_t begin, std::uint64_t end) {
  // The first span that ends after `begin`.
  const auto it = std::upper_bound(spans.begin(), spans.end(), begin,
                                   [](std::uint64_t b, const ByteSpan& s) { return b < s.end; });
  return it != spans.end() && it->begin < end;
}

void AddLostRecords(const SalvagedRead& read, std::uint64_t firstRecord, std::size_t recordLength,
                    std::uint64_t count, std::uint64_t firstNumber, LostRecords& lost) {
  if (read.unreadable.empty() || recordLength == 0) return;
  if (lost.error == 0) lost.error = read.error;
  for (const ByteSpan& span : read.unreadable) {
    // Besides skipping spans ahead of the records, this keeps the unsigned subtractions below from
    // wrapping.
    if (span.end <= firstRecord) continue;
    // Rounds down here and up below, so partly hit records count: records of 50 bytes from offset
    // 100 and a span of 2048 to 4096 give indexes 38 to 79.
    const std::uint64_t from =
        span.begin > firstRecord ? (span.begin - firstRecord) / recordLength : 0;
    const std::uint64_t to =
        std::min(count, (span.end - firstRecord + recordLength - 1) / recordLength);
    for (std::uint64_t i = from; i < to; ++i) {
      const std::uint64_t number = firstNumber + i;
      // Two spans can touch the same record; its number is added once.
      if (lost.numbers.empty() || lost.numbers.back() < number) lost.numbers.push_back(number);
    }
  }
}

std::string LostRecords::Text() const {
  std::string ranges;
  std::size_t named = 0;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    // The count in front still covers all the numbers, including those cut here.
    if (named == kNamedRanges) {
      ranges += ", ...";
      break;
    }
    if (named++ > 0) ranges += ", ";
    ranges += std::to_string(numbers[i]);
    if (j > i) ranges += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  const std::string count =
      numbers.size() == 1 ? "1 record" : std::to_string(numbers.size()) + " records";
  return count + " could not be read (" + std::strerror(error != 0 ? error : EIO) +
         "): " + (numbers.size() == 1 ? "record " : "records ") + ranges;
}

}  // namespace dbf
