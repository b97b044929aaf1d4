// The layouts of the DBF variants the command-line tool reads beyond the
// browser's rules: the table of version bytes and the families they belong
// to, the dBASE 7 header and its 48-byte descriptors, and the Visual FoxPro
// additions (descriptor flags, the database backlink). The 32-byte header
// and descriptors common to all are dbf_format.h's and dbf_codec.h's; the
// type letters are typed_field.h's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbf/typed_field.h"

namespace dbf {

// dBASE 7 header: the common 32 bytes, language driver name(32), reserved(4).
constexpr std::size_t kDbase7HeaderSize = 68;
// dBASE 7 descriptor: name(32, NUL-filled) type(1) length(1) decimals(1)
// reserved(2) index flag(1) reserved(2) next autoincrement value(4) reserved(4).
constexpr std::size_t kDbase7DescriptorSize = 48;
constexpr std::size_t kDbase7DescriptorNameBytes = 32;
constexpr std::size_t kDbase7DescriptorType = 32;
constexpr std::size_t kDbase7DescriptorLength = 33;
constexpr std::size_t kDbase7DescriptorDecimals = 34;

// Visual FoxPro descriptor byte 18: the field flags (kFieldSystem, kFieldNullable).
constexpr std::size_t kDescriptorFlags = 18;
// Visual FoxPro: after the terminator, the path of the database the table
// belongs to; the header length counts it.
constexpr std::size_t kVisualFoxProBacklinkSize = 263;
// The hidden field of the null and varying-length bits.
constexpr char kNullFlagsLetter = '0';

// The version byte of dBASE II, whose layout is another (no reader here takes it).
constexpr std::uint8_t kDbase2Version = 0x02;

// One row of the version table. A version byte not in the table, within
// the range the browser accepts, reads as dBASE III.
struct DbfVersion {
  std::uint8_t version;
  DbfFamily family;
  std::string_view name;
};
// Nothing for a byte no reader accepts (below 3 or above 245: dBASE II and
// what is no DBF file).
std::optional<DbfVersion> VersionOf(std::uint8_t version);

// Where a family's descriptors start and how long each is.
std::size_t FirstDescriptorOffset(DbfFamily family);
std::size_t DescriptorSizeOf(DbfFamily family);

// A descriptor's stored values in either size, before any check.
struct WideDescriptor {
  std::string name;  // before the first NUL
  char letter = 0;
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
  std::uint8_t flags = 0;  // Visual FoxPro only
};
// Decodes the descriptor at `p`, DescriptorSizeOf(family) bytes.
WideDescriptor DecodeWideDescriptor(const std::uint8_t* p, DbfFamily family);

}  // namespace dbf
