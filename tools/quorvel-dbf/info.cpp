// quorvel-dbf info [--json] FILE: the header and the fields of one archive.
#include <cstdio>
#include <string>

#include "cli_support.h"
#include "dbf/cp1252.h"
#include "dbf/dbf_codec.h"
#include "output_buffer.h"
#include "subcommands.h"
#include "text_encoder.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kInfoUsage =
    "Usage: quorvel-dbf info [--json] FILE\n"
    "Load FILE as the archive browser does and show its header and fields:\n"
    "the version byte, the last-update bytes (year, month, day as stored), the\n"
    "header's record count, the records loaded, the header and record lengths,\n"
    "and per field its name, type letter (as a save writes it), type, length,\n"
    "decimals and offset. Names are shown in UTF-8, read as Windows-1252.\n\n"
    "  --json   print one JSON object instead of text\n"
    "  --help   show this help\n\n"
    "Exit status: 0 on success, 2 when the file cannot be read or is malformed, or\n"
    "when the output cannot be written.\n";

// The number of characters of a UTF-8 text, for lining up columns.
std::size_t Characters(const std::string& utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string PaddedTo(std::string text, std::size_t width) {
  const std::size_t n = Characters(text);
  if (n < width) text.append(width - n, ' ');
  return text;
}

void PrintJson(const dbf::TDBFAccess& access, std::string& out) {
  const TextEncoder json(TextFormat::kJson);
  const dbf::TDBFStructure& s = access.Structure();
  out += "{\"version\":" + std::to_string(dbf::DecodeHeader(access.Header()).Version) +
         ",\"year\":" + std::to_string(s.Year) + ",\"month\":" + std::to_string(s.Month) +
         ",\"day\":" + std::to_string(s.Day) +
         ",\"header_records\":" + std::to_string(s.NumRecords) +
         ",\"records\":" + std::to_string(s.RecordList->Count()) +
         ",\"header_length\":" + std::to_string(s.HeaderLength) +
         ",\"record_length\":" + std::to_string(s.RecordLength) + ",\"fields\":[";
  bool first = true;
  for (const auto& f : *s.FieldList) {
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    json.Append(out, f.Name);
    out += ",\"letter\":";
    json.Append(out, std::string(1, dbf::LetterForFieldType(f.FieldType)));
    out += ",\"type\":";
    json.Append(out, dbf::FieldTypeName(f.FieldType));
    out += ",\"length\":" + std::to_string(f.Length) +
           ",\"decimals\":" + std::to_string(f.Decimals) +
           ",\"offset\":" + std::to_string(f.Offset) + "}";
  }
  out += "]}\n";
}

void PrintText(const std::string& path, const dbf::TDBFAccess& access, OutputBuffer& output) {
  const dbf::TDBFStructure& s = access.Structure();
  const unsigned version = dbf::DecodeHeader(access.Header()).Version;
  output.Printf("File:            %s\n", path.c_str());
  output.Printf("Version:         %u (0x%02x)\n", version, version);
  output.Printf("Last update:     year %u, month %u, day %u (as stored)\n", s.Year, s.Month, s.Day);
  output.Printf("Header records:  %d\n", s.NumRecords);
  output.Printf("Records loaded:  %zu\n", s.RecordList->Count());
  output.Printf("Header length:   %u\n", s.HeaderLength);
  output.Printf("Record length:   %u\n", s.RecordLength);
  output.Printf("Fields:          %zu\n", s.FieldList->size());
  if (s.FieldList->empty()) return;
  output.Printf("  %4s  %-10s  %-6s  %-10s  %6s  %8s  %6s\n", "#", "Name", "Letter", "Type",
                "Length", "Decimals", "Offset");
  std::size_t number = 0;
  for (const auto& f : *s.FieldList) {
    const std::string name = PaddedTo(dbf::cp1252::ToUtf8(f.Name), 10);
    const std::string type(dbf::FieldTypeName(f.FieldType));
    output.Printf("  %4zu  %s  %-6c  %-10s  %6u  %8u  %6u\n", ++number, name.c_str(),
                  dbf::LetterForFieldType(f.FieldType), type.c_str(), f.Length, f.Decimals,
                  f.Offset);
    output.WriteWhenFull();
  }
}

}  // namespace

int RunInfo(const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args, {{"--json"}});
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf info --help");
  if (line.help) {
    OutputBuffer output;
    output.Text() = kInfoUsage;
    return output.Finish(kExitOk);
  }
  if (line.operands.size() != 1)
    return UsageError("info needs one FILE", "quorvel-dbf info --help");

  const std::string& path = line.operands.front();
  dbf::TDBFAccess access;
  if (const auto error = LoadArchive(access, path)) {
    PrintError(*error);
    return kExitError;
  }
  OutputBuffer output;
  if (line.flags.count("--json")) {
    PrintJson(access, output.Text());
  } else {
    PrintText(path, access, output);
  }
  return output.Finish(kExitOk);
}

}  // namespace quorvel_dbf
