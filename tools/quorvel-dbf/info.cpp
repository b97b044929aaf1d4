// quorvel-dbf info [--json] [--strict] FILE: the header and the fields of one
// archive.
#include <cstdio>
#include <string>

#include "cli_support.h"
#include "dbf/cp1252.h"
#include "dbf/dbf_codec.h"
#include "output_buffer.h"
#include "standard_input.h"
#include "subcommands.h"
#include "text_encoder.h"
#include "wide_records.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kInfoUsage =
    "Usage: quorvel-dbf info [OPTIONS] FILE\n"
    "Show the header and fields of FILE: the version byte and the variant it\n"
    "names, the last-update bytes (year, month, day as stored), the header's\n"
    "record count, the records read and how many are flagged as deleted, the\n"
    "header and record lengths, the code page of the texts and why it was\n"
    "chosen, the memo file, and per field its name, type letter, length,\n"
    "decimals and offset. Names are shown in UTF-8.\n"
    "With --strict, FILE is loaded as the archive browser loads it, and each\n"
    "field also shows its type as the browser names it (the letter as a save\n"
    "writes it).\n\n"
    "FILE - reads the table from standard input.\n\n"
    "  --json                print one JSON object instead of text\n"
    "%s"
    "  --help                show this help\n\n"
    "Exit status: 0 on success, 2 when the file cannot be read or is malformed, or\n"
    "when the output cannot be written.\n";

// The number of characters of a UTF-8 text, for lining up columns.
std::size_t Characters(const std::string& utf8) {
  std::size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), one for each character. For
  // é, bytes C3 A9, C3 masks to C0 and counts, A9 masks to 80 and does not: one character.
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Pads by characters because printf's %-10s counts bytes: AÑO is 3 characters in 4 bytes, so a
// width of 10 adds 7 spaces here where printf would add 6. A text at or over the width comes back
// whole, which shifts the rest of its row but loses nothing.
std::string PaddedTo(std::string text, std::size_t width) {
  const std::size_t n = Characters(text);
  if (n < width) text.append(width - n, ' ');
  return text;
}

// Describes a strictly loaded table as one JSON line. Keys and numbers are written by hand, while
// texts go through the encoder, which also has to supply their quotes, as none are written here.
void PrintJson(const dbf::TDBFAccess& access, std::string& out) {
  const TextEncoder json(TextFormat::kJson);
  const dbf::TDBFStructure& s = access.Structure();
  // The cast shows the header's count as an unsigned 32-bit number: -1 would appear as 4294967295.
  // `records` counts the records in the loaded list, so the two may differ.
  out += "{\"version\":" + std::to_string(dbf::DecodeHeader(access.Header()).Version) +
         ",\"year\":" + std::to_string(s.Year) + ",\"month\":" + std::to_string(s.Month) +
         ",\"day\":" + std::to_string(s.Day) +
         ",\"header_records\":" + std::to_string(static_cast<std::uint32_t>(s.NumRecords)) +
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

// The text form of PrintJson, for --strict. A table without fields ends after the count, with no
// column headings.
void PrintText(const std::string& path, const dbf::TDBFAccess& access, OutputBuffer& output) {
  const dbf::TDBFStructure& s = access.Structure();
  const unsigned version = dbf::DecodeHeader(access.Header()).Version;
  output.Printf("File:            %s\n", path.c_str());
  output.Printf("Version:         %u (0x%02x)\n", version, version);
  output.Printf("Last update:     year %u, month %u, day %u (as stored)\n", s.Year, s.Month, s.Day);
  output.Printf("Header records:  %u\n", static_cast<std::uint32_t>(s.NumRecords));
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
    // The result may be ignored: after a failed write the buffer is still emptied whenever it
    // fills, and Finish reports the failure.
    output.WriteWhenFull();
  }
}

// What the wider reading learns of a file: its records counted by reading them.
struct WideSummary {
  // `records` includes the deleted ones; `readError` stays empty when the reading met no error.
  std::int64_t records = 0, deleted = 0;
  std::string readError;
};

// Reads the records to their end or to the first error, which Next leaves in `readError`; the
// counts then cover what was read before it. Each record begins with its deletion flag, and the
// comparison adds 1 or 0: three records, one flagged, give 3 and 1.
WideSummary Summarize(WideRecords& records) {
  WideSummary summary;
  while (records.Next(summary.readError)) {
    ++summary.records;
    summary.deleted += static_cast<std::uint8_t>(records.Record().front()) == dbf::kDeletedFlag;
  }
  return summary;
}

// Names follow the encoding of the texts. One already in UTF-8 must not be converted again: é,
// bytes C3 A9, read as Windows-1252 would turn into Ã©.
std::string Utf8Name(const WideRecords& records, std::size_t i) {
  const std::string& name = records.Names()[i];
  return records.Source() == TextSource::kUtf8 ? name : dbf::cp1252::ToUtf8(name);
}

// Takes its counts from `summary`, so Summarize has to run first. The encoder is told its source
// is UTF-8 because Utf8Name has already converted the names.
void PrintWideJson(const WideRecords& records, const WideSummary& summary, std::string& out) {
  const TextEncoder json(TextFormat::kJson, TextSource::kUtf8);
  const dbf::WideTable& t = records.Table();
  const dbf::DbfHeader& h = t.Header();
  out += "{\"version\":" + std::to_string(h.Version) + ",\"variant\":";
  json.Append(out, t.Version().name);
  out += ",\"year\":" + std::to_string(h.Year) + ",\"month\":" + std::to_string(h.Month) +
         ",\"day\":" + std::to_string(h.Day) +
         ",\"header_records\":" + std::to_string(static_cast<std::uint32_t>(h.NumRecords)) +
         ",\"records\":" + std::to_string(summary.records) +
         ",\"deleted\":" + std::to_string(summary.deleted) +
         ",\"header_length\":" + std::to_string(h.HeaderLength) +
         ",\"record_length\":" + std::to_string(h.RecordLength) + ",\"code_page\":";
  json.Append(out, records.CodePage().name);
  out += ",\"code_page_from\":";
  json.Append(out, records.CodePage().reason);
  out += ",\"memo_file\":";
  json.Append(out, records.MemoSource());
  out += ",\"fields\":[";
  for (std::size_t i = 0; i < t.Fields().size(); ++i) {
    const dbf::WideField& f = t.Fields()[i];
    if (i > 0) out += ',';
    out += "{\"name\":";
    json.Append(out, Utf8Name(records, i));
    out += ",\"letter\":";
    json.Append(out, std::string(1, f.letter));
    // A negative nullBit means the field has no null flag, and it is shown as not nullable.
    out += ",\"length\":" + std::to_string(f.length) +
           ",\"decimals\":" + std::to_string(f.decimals) +
           ",\"offset\":" + std::to_string(f.offset) +
           ",\"nullable\":" + (f.nullBit >= 0 ? "true" : "false") + "}";
  }
  out += "]}\n";
}

void PrintWideText(const std::string& path, const WideRecords& records, const WideSummary& summary,
                   OutputBuffer& output) {
  const dbf::WideTable& t = records.Table();
  const dbf::DbfHeader& h = t.Header();
  const std::string variant(t.Version().name);
  output.Printf("File:            %s\n", ShownPath(path).c_str());
  output.Printf("Version:         %u (0x%02x), %s\n", h.Version, h.Version, variant.c_str());
  output.Printf("Last update:     year %u, month %u, day %u (as stored)\n", h.Year, h.Month, h.Day);
  output.Printf("Header records:  %u\n", static_cast<std::uint32_t>(h.NumRecords));
  output.Printf("Records:         %lld\n", static_cast<long long>(summary.records));
  output.Printf("Deleted records: %lld\n", static_cast<long long>(summary.deleted));
  output.Printf("Header length:   %u\n", h.HeaderLength);
  output.Printf("Record length:   %u\n", h.RecordLength);
  output.Printf("Code page:       %s (%s)\n", records.CodePage().name.c_str(),
                records.CodePage().reason.c_str());
  output.Printf("Memo file:       %s\n", records.MemoSource().c_str());
  output.Printf("Fields:          %zu\n", t.Fields().size());
  if (t.Fields().empty()) return;
  // These widths mirror those of the row format below; change both together. The name is the
  // exception there: it arrives already padded to 10.
  output.Printf("  %4s  %-10s  %-6s  %6s  %8s  %6s  %s\n", "#", "Name", "Letter", "Length",
                "Decimals", "Offset", "Null");
  for (std::size_t i = 0; i < t.Fields().size(); ++i) {
    const dbf::WideField& f = t.Fields()[i];
    const std::string name = PaddedTo(Utf8Name(records, i), 10);
    output.Printf("  %4zu  %s  %-6c  %6u  %8u  %6zu  %s\n", i + 1, name.c_str(), f.letter, f.length,
                  f.decimals, f.offset, f.nullBit >= 0 ? "yes" : "");
    output.WriteWhenFull();
  }
}

// The reading without --strict. A table that opens but fails partway still gets its description,
// with the counts reached, and an error status.
int RunWideInfo(const std::string& path, const StandardInput& input, const ReadOptions& read,
                bool asJson) {
  WideRecords records;
  const dbf::TDateFormat dateFormat("yyyy-mm-dd");
  if (const auto error = records.Open(path, input, read, dateFormat)) {
    PrintFileError(path, *error);
    return kExitError;
  }
  const WideSummary summary = Summarize(records);
  OutputBuffer output;
  if (asJson) {
    PrintWideJson(records, summary, output.Text());
  } else {
    PrintWideText(path, records, summary, output);
  }
  // Bytes left unread also make the status an error, even if no record failed.
  const bool whole = summary.readError.empty() && !records.LeftBytesUnread();
  // Finish comes before Report, so the description is written out before the message about the
  // broken reading appears. It returns kExitError itself when the output fails.
  const int status = output.Finish(whole ? kExitOk : kExitError);
  if (!summary.readError.empty()) records.Report(summary.readError);
  return status;
}

}  // namespace

// Runs the subcommand: options, then the input, then one of two readings. The plain one goes
// through WideRecords; --strict loads the file into a TDBFAccess, whose output has other members.
int RunInfo(const std::vector<std::string>& args) {
  std::vector<OptionDef> defs = {{"--json"}};
  // begin() and end() come from separate calls, so ReadOptionDefs() must return a reference to one
  // lasting container, not a copy.
  defs.insert(defs.end(), ReadOptionDefs().begin(), ReadOptionDefs().end());
  const CommandLine line = ParseCommandLine(args, defs);
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf info --help");
  if (line.help) {
    OutputBuffer output;
    output.Printf(kInfoUsage, kReadOptionsHelp);
    return output.Finish(kExitOk);
  }
  if (line.operands.size() != 1)
    return UsageError("info needs one FILE", "quorvel-dbf info --help");
  ReadOptions read;
  if (const auto problem = ParseReadOptions(line, read)) {
    return UsageError(*problem, "quorvel-dbf info --help");
  }

  const std::string& path = line.operands.front();
  // `path` remains the name given by the user, for messages and output; input.Path() is the one
  // the strict load opens.
  const StandardInput input(path);
  if (const auto& problem = input.Problem()) {
    PrintFileError(path, *problem);
    return kExitError;
  }
  if (!read.strict) return RunWideInfo(path, input, read, line.flags.count("--json") > 0);
  dbf::TDBFAccess access;
  if (const auto error = LoadArchive(access, input.Path())) {
    PrintError(*error);
    return kExitError;
  }
  OutputBuffer output;
  if (line.flags.count("--json")) {
    PrintJson(access, output.Text());
  } else {
    PrintText(path, access, output);
  }
  // A failed load has already returned, so only the writing can still turn this into an error.
  return output.Finish(kExitOk);
}

}  // namespace quorvel_dbf
