/*
 * Maps a version byte to its family, and the family to where the descriptors start and how long
 * each is. VersionOf comes first, since its result carries the family the two layout functions
 * take. HasDbase3Memos takes the version byte instead, because kDbase also covers dBASE IV.
 */
#include "dbf/dbf_variants.h"

#include <algorithm>
#include <iterator>

#include "dbf/dbf_format.h"

namespace dbf {
namespace {

// Each row leaves out inTable, which so keeps its default of true.
constexpr DbfVersion kVersions[] = {
    {0x03, DbfFamily::kDbase, "dBASE III"},
    {0x04, DbfFamily::kDbase7, "dBASE 7"},
    {0x30, DbfFamily::kVisualFoxPro, "Visual FoxPro"},
    {0x31, DbfFamily::kVisualFoxPro, "Visual FoxPro with autoincrement"},
    {0x32, DbfFamily::kVisualFoxPro, "Visual FoxPro with varchar"},
    {0x43, DbfFamily::kDbase, "dBASE IV SQL table"},
    {0x63, DbfFamily::kDbase, "dBASE IV SQL system table"},
    {0x7B, DbfFamily::kDbase, "dBASE IV with memo"},
    {0x83, DbfFamily::kDbase, "dBASE III with memo"},
    {0x8B, DbfFamily::kDbase, "dBASE IV with memo"},
    {0x8C, DbfFamily::kDbase7, "dBASE 7 with memo"},
    {0xCB, DbfFamily::kDbase, "dBASE IV SQL table with memo"},
    {0xE5, DbfFamily::kDbase, "Clipper SIX with memo"},
    {0xF5, DbfFamily::kFoxPro, "FoxPro 2 with memo"},
    {0xFB, DbfFamily::kFoxPro, "FoxBASE"},
};

// dBASE III (with or without its memo bit): its .dbt has 512-byte blocks, and header bytes 20..21
// (dBASE IV's block size) often hold what the writer left there ("Lo", "ME").
constexpr std::uint8_t kDbase3 = 0x03, kDbase3WithMemo = 0x83;

}  // namespace

std::optional<DbfVersion> VersionOf(std::uint8_t version) {
  const auto it = std::find_if(std::begin(kVersions), std::end(kVersions),
                               [version](const DbfVersion& v) { return v.version == version; });
  if (it != std::end(kVersions)) return *it;
  // Must follow the table search: the table holds 0xFB (251), which lies above kMaxVersion and
  // would be refused here.
  if (version < kMinVersion || version > kMaxVersion) return std::nullopt;
  // The byte itself is kept, so 0x05 comes back as version 0x05 in family kDbase.
  return DbfVersion{version, DbfFamily::kDbase, "unknown, read as dBASE III", false};
}

std::size_t FirstDescriptorOffset(DbfFamily family) {
  return family == DbfFamily::kDbase7 ? kDbase7HeaderSize : kHeaderSize;
}

// Used with FirstDescriptorOffset: the second descriptor lies at 68 + 48 = 116 in dBASE 7, at 32 +
// 32 = 64 in the other families.
std::size_t DescriptorSizeOf(DbfFamily family) {
  return family == DbfFamily::kDbase7 ? kDbase7DescriptorSize : kDescriptorSize;
}

bool HasDbase3Memos(std::uint8_t version) {
  return version == kDbase3 || version == kDbase3WithMemo;
}

}  // namespace dbf
