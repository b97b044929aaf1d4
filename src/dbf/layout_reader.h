// The one reader of a DBF file's layout: the header, the descriptors and
// where the records lie, by either reading of the file.
//
// - Reading::kArchive is the browser's (and the tool's --strict): versions
//   3..245, as many 32-byte descriptors as the header length announces, the
//   eight field types of the archives and their length rules, the limits of
//   a load; the records from the header length on, the header's record
//   length apart. It stops at the first disagreement, whose code is the
//   load's result code ("Incorrect DBF file", "Access out of range", "Wrong
//   field definition", or an error number).
// - Reading::kWide is the tool's: the version table's families, dBASE 7's
//   68-byte header and 48-byte descriptors, descriptors up to their
//   terminator, every type letter of type_letters.h, Visual FoxPro's
//   _NullFlags, and the record area worked out from the header, the fields
//   and the file's size (record_area.h). It lists every disagreement, and
//   stops only at one that leaves no records to read.
//
// Both share the header and descriptor decoders (dbf_codec.h), the version
// gate (dbf_variants.h), the type-letter table and the end-of-records rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbf_codec.h"
#include "dbf/dbf_variants.h"
#include "dbf/record_area.h"

namespace dbf {

class ReadableFile;

enum class Reading : std::uint8_t { kArchive, kWide };

// One thing in the file that the reading does not take as it stands.
struct Disagreement {
  // The archive reading's result code (kOk in the wide reading).
  std::int32_t code = kOk;
  // In the wide reading's words, naming the field at fault ("field PRICE:
  // type 'W' is not read"); the code's message in the archive reading.
  std::string text;
  // No records can be read (the file is refused); otherwise they are read
  // as the reading decided (a note).
  bool refuses = false;
};

struct TableLayout {
  // The header bytes as read (the rest zero for a file shorter than 32),
  // and their values; both are left alone when the header could not be read.
  HeaderImage image{};
  DbfHeader header;
  DbfVersion version;  // the archive reading reads every version as dBASE III
  bool headerRead = false;
  std::uint8_t languageDriver = 0;  // header byte 29
  std::string languageDriverName;   // dBASE 7 only: "DB852HDC", or empty
  // The fields in file order: in the archive reading those before the
  // first refused one; _NullFlags is kept apart.
  TDBFFieldList fields;
  std::optional<TDBFField> nullFlags;
  // Where the records are. The archive reading counts its records as it
  // reads them (RecordStartsAt); its `records` is the file's room for them.
  RecordArea area;
  std::vector<Disagreement> disagreements;

  // The disagreement that refuses the file, or nullptr.
  const Disagreement* Refusal() const;
  // The archive reading's result: kOk, or the refusal's code.
  std::int32_t Code() const { return Refusal() ? Refusal()->code : kOk; }
  DbfFamily Family() const { return version.family; }
};

// How messages name a field: "field PRICE", or "field 3 (no name)" for a
// field whose name is empty (`number` counts from 1); control bytes escaped.
std::string FieldLabel(std::string_view name, std::size_t number);

// Reads the layout of `file` by `reading`. Never throws for what the file
// holds; a failed read is a refusal (its error number in the archive
// reading's code).
TableLayout ReadLayout(const ReadableFile& file, Reading reading);

// Opens `path` into `file` for reading its records. Nothing when it opened;
// otherwise the engine's text: "File not open" for an empty name (a load
// opens nothing then, and its steps find no file), or the open error's
// "Cannot open file /full/path".
std::optional<std::string> OpenTableFile(const std::string& path,
                                         std::optional<ReadableFile>& file);

// The code of a read that failed: the error number, or EIO when the system
// gave none (never 0, which would count as success).
std::int32_t ReadErrorCode();

}  // namespace dbf
