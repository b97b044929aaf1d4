// Where a table's records lie in its file, worked out from the header, the
// fields and the file's size, and what in the header does not agree with
// the file. The header's record length, header length and record count are
// often wrong in real files; the fields and the file's size decide where
// the header cannot be right, and each disagreement is told, so that no
// record is lost without a word.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/dbf_codec.h"
#include "dbf/file_io.h"

namespace dbf {

struct RecordArea {
  std::uint64_t start = 0;    // file offset of the first record
  std::size_t stride = 0;     // bytes from one record to the next
  std::uint64_t records = 0;  // whole records before the end
  std::uint64_t unread = 0;   // bytes after the last record, neither record nor end byte
  // Those bytes are a record cut short: the header's count does not say
  // the records ended before them.
  bool recordCut = false;
  // What did not agree, one sentence each ("the header counts 1000000
  // records, the file holds 3").
  std::vector<std::string> disagreements;
};

// The records of `file` from offset `start` (where the descriptors end,
// which may differ from the header's length), `fieldsSize` bytes of fields
// each (the deletion flag included). The stride is the header's record
// length, unless the file cannot hold whole records of that length but
// holds whole records of the fields' size (a header that counts the record
// short of the fields, or far beyond them: 65535 for 20 bytes of fields).
// The records end at the end of the file or at an end-of-file byte
// (RecordStartsAt, with the header's count); a last record cut short is
// left unread, and so are bytes after as many records as the header counts
// and after an end byte that ends the records. Reads the flag of the last
// record boundary and those of the records past the header's count; a read
// error counts as no end byte.
RecordArea FindRecordArea(const DbfHeader& header, std::uint64_t start, std::size_t fieldsSize,
                          const ReadableFile& file);

}  // namespace dbf
