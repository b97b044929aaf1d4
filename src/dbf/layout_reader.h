// Reading the header area of an open file with the checks of a load: shared
// by the engine's load and the record stream, so that both accept and refuse
// the same files with the same codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dbf/dbf_codec.h"

namespace dbf {

class ReadableFile;

// Opens `path` into `file` for reading its records. Nothing when it opened;
// otherwise the engine's text: "File not open" for an empty name (a load
// opens nothing then, and its steps find no file), or the open error's
// "Cannot open file /full/path".
std::optional<std::string> OpenTableFile(const std::string& path,
                                         std::optional<ReadableFile>& file);

// The code of a read that failed: the error number, or EIO when the system
// gave none (never 0, which would count as success).
std::int32_t ReadErrorCode();

// Reads the header image (a file shorter than 32 bytes leaves the rest
// zero) and checks it (CheckHeader) against the size the file had at its
// open. A positive code is the error number of a failed read, and then
// `image` and `header` are left alone; otherwise both are filled, also when
// the header is refused.
std::int32_t ReadHeaderArea(const ReadableFile& file, HeaderImage& image, DbfHeader& header);

// Reads `count` descriptors in order, appending each field that passes the
// field rules to `fields`; the first refused one ends the reading with its
// code. A descriptor cut short by the end of the file is kIncorrectFile.
std::int32_t ReadFields(const ReadableFile& file, std::uint16_t count, TDBFFieldList& fields);

}  // namespace dbf
