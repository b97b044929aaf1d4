// The variants of DBF files: the table of version bytes, the families whose
// layouts and type letters differ, and where each family's descriptors lie.
// Both readings gate a file by this table: a version byte outside it and
// outside 3..245 is no DBF file either reading takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dbf {

// The families of DBF files whose layouts and type letters read differently.
enum class DbfFamily : std::uint8_t { kDbase, kFoxPro, kVisualFoxPro, kDbase7 };

// One row of the version table. A version byte not in the table, within
// the range the browser accepts, reads as dBASE III.
struct DbfVersion {
  std::uint8_t version = 0x03;
  DbfFamily family = DbfFamily::kDbase;
  std::string_view name;
  bool inTable = true;  // false: a byte the table does not have, read as dBASE III
};
// Nothing for a byte no reading accepts (below 3 or above 245: dBASE II and
// what is no DBF file).
std::optional<DbfVersion> VersionOf(std::uint8_t version);

// Where a family's descriptors start and how long each is.
std::size_t FirstDescriptorOffset(DbfFamily family);
std::size_t DescriptorSizeOf(DbfFamily family);

// Whether a table of this version (dBASE III) keeps its memos in dBASE III's
// layout (512-byte blocks, whatever the memo file's header holds).
bool HasDbase3Memos(std::uint8_t version);

}  // namespace dbf
