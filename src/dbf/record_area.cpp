#include "dbf/record_area.h"

#include <algorithm>
#include <optional>

#include "dbf/dbf_codec.h"
#include "dbf/dbf_format.h"

namespace dbf {
namespace {

// Whether `body` bytes are whole records of `stride` bytes, perhaps with
// the end-of-file byte after them.
bool WholeRecords(std::uint64_t body, std::size_t stride) {
  return stride != 0 && (body % stride == 0 || body % stride == 1);
}

std::size_t ChooseStride(const DbfHeader& header, std::uint64_t body, std::size_t fieldsSize,
                         std::vector<std::string>& disagreements) {
  const std::size_t stated = header.RecordLength;
  if (fieldsSize <= kRecordFlagSize || stated == fieldsSize) return stated;
  // Longer than the fields: bytes a writer reserved, when the records fit.
  if (stated > fieldsSize && WholeRecords(body, stated)) return stated;
  if (!WholeRecords(body, fieldsSize)) return stated != 0 ? stated : fieldsSize;
  disagreements.push_back("the header's record length is " + std::to_string(stated) +
                          ", the fields take " + std::to_string(fieldsSize) +
                          " bytes: records read " + std::to_string(fieldsSize) + " bytes apart");
  return fieldsSize;
}

// The first record from `from` to before `to` whose flag byte is the end
// byte, read a block of records at a time; nothing when none is, or when a
// read fails (the records are then read as they are).
std::optional<std::uint64_t> FirstEndMark(const ReadableFile& file, std::uint64_t start,
                                          std::size_t stride, std::uint64_t from,
                                          std::uint64_t to) {
  constexpr std::size_t kBlockBytes = 1 << 20;
  const std::uint64_t perBlock = std::max<std::uint64_t>(1, kBlockBytes / stride);
  std::vector<std::uint8_t> block;
  for (std::uint64_t first = from; first < to; first += perBlock) {
    const std::uint64_t count = std::min(perBlock, to - first);
    // Up to the last record's flag byte.
    block.resize(static_cast<std::size_t>((count - 1) * stride + 1));
    if (file.ReadAt(start + first * stride, block.data(), block.size()) !=
        static_cast<std::int64_t>(block.size())) {
      return std::nullopt;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
      if (block[static_cast<std::size_t>(i * stride)] == kEndOfFile) return first + i;
    }
  }
  return std::nullopt;
}

std::string Records(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " record" : " records");
}

}  // namespace

RecordArea FindRecordArea(const DbfHeader& header, std::uint64_t start, std::size_t fieldsSize,
                          const ReadableFile& file) {
  RecordArea area;
  area.start = start;
  if (start != header.HeaderLength) {
    area.disagreements.push_back("the header's length " + std::to_string(header.HeaderLength) +
                                 " ends inside the field descriptors: records read from offset " +
                                 std::to_string(start));
  }
  const std::uint64_t body = file.Size() > start ? file.Size() - start : 0;
  area.stride = ChooseStride(header, body, fieldsSize, area.disagreements);
  if (area.stride == 0) {
    area.unread = body;  // no record length at all: nothing can be read
  } else if (body != 0) {
    const std::uint64_t whole = body / area.stride, rest = body % area.stride;
    // The last record boundary with no whole record after it, or the last
    // record when the file ends right after it.
    const std::uint64_t last = rest != 0 ? whole : whole - 1;
    const std::uint64_t at = start + last * area.stride;
    std::uint8_t flag = 0;
    if (file.ReadAt(at, &flag, 1) == 1 && flag == kEndOfFile &&
        !RecordStartsAt(flag, file.Size() - at, area.stride)) {
      area.records = last;  // the end byte, perhaps with a writer's padding after it
    } else {
      area.records = whole;
      area.unread = rest;
    }
  }
  const auto stated = static_cast<std::uint32_t>(header.NumRecords);
  // From the header's count on, a record whose flag is the end byte ends
  // the records (RecordStartsAt): what follows it is what a table packed in
  // place left of its old records.
  if (area.stride != 0 && stated < area.records) {
    if (const auto mark = FirstEndMark(file, start, area.stride, stated, area.records)) {
      const std::uint64_t after = file.Size() - (start + *mark * area.stride) - 1;
      area.records = *mark;
      area.unread = 0;
      area.disagreements.push_back("the end mark after " + Records(*mark) + " is followed by " +
                                   std::to_string(after) +
                                   " more bytes (old records of a table packed in place): left "
                                   "unread");
    }
  }
  if (area.unread != 0) {
    area.recordCut = area.stride == 0 || stated != area.records;
    area.disagreements.push_back(
        area.stride == 0
            ? std::to_string(area.unread) + " bytes of records of no length: left unread"
        : area.recordCut ? "the last record is cut short (" + std::to_string(area.unread) + " of " +
                               std::to_string(area.stride) + " bytes): left unread"
                         : std::to_string(area.unread) + " bytes after the last of the " +
                               Records(stated) + " the header counts: left unread");
  }
  // A record cut short explains a count of one more.
  if (stated != area.records && !(area.recordCut && stated == area.records + 1)) {
    area.disagreements.push_back("the header counts " + Records(stated) + ", the file holds " +
                                 std::to_string(area.records));
  }
  return area;
}

}  // namespace dbf
