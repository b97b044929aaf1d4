// quorvel-dbf info [--json] [--strict] FILE: the header and the fields of one
// archive.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli_support.h"
#include "dbf/civil_date.h"
#include "dbf/cp1252.h"
#include "dbf/dbf_codec.h"
#include "dbf/wide/column_kind.h"
#include "output_buffer.h"
#include "standard_input.h"
#include "subcommands.h"
#include "text_encoder.h"
#include "tool_records.h"

namespace quorvel_dbf {
namespace {

// A printf format like dump's: the %s takes kReadOptionsHelp, and a literal percent sign would
// have to be doubled.
constexpr const char* kInfoUsage =
    "Usage: quorvel-dbf info [OPTIONS] FILE\n"
    "Show the header and fields of FILE: the version byte and the variant it\n"
    "names, the last-update date and its bytes as stored, the header's\n"
    "record count, the records read and how many are flagged as deleted, the\n"
    "header and record lengths, the code page of the texts and why it was\n"
    "chosen, the memo file, and per field its name, type letter, length,\n"
    "decimals and offset. Names are shown in UTF-8.\n"
    "With --strict, FILE is loaded as the archive browser loads it, and each\n"
    "field also shows its type as the browser names it (the letter as a save\n"
    "writes it).\n\n"
    "FILE - reads the table from standard input.\n\n"
    "  --json                print one JSON object instead of text; without\n"
    "                        --strict each field also says whether it is\n"
    "                        nullable and whether it is binary: values that are\n"
    "                        bytes, which dump --typed gives in base64 (memos:\n"
    "                        pictures, objects, blobs) or in hexadecimal digits\n"
    "                        (varbinary)\n"
    "%s"
    "  --help                show this help\n\n"
    "Exit status: 0 on success, 2 when the file cannot be read or is malformed, or\n"
    "when the output cannot be written.\n";

// The number of characters of a UTF-8 text, for lining up columns.
std::size_t Characters(const std::string& utf8) {
  std::size_t n = 0;
  // In UTF-8 every byte after the first of a character has the form 10xxxxxx, so counting the
  // bytes that do not gives the characters. "Größe" has 7 bytes, two of them such followers, and
  // counts as 5.
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Stands in for printf's %-10s, which counts bytes and would leave names with accents short.
// "Größe" gets 5 blanks for a width of 10, where printf would add 3. A text already as wide or
// wider comes back whole, never cut.
std::string PaddedTo(std::string text, std::size_t width) {
  const std::size_t n = Characters(text);
  if (n < width) text.append(width - n, ' ');
  return text;
}

// What info shows of a table, from either reading: the browser's (under
// --strict: each field's type as the browser names it) or the wider one
// (the variant, the deleted records, the code page, the memo file, each
// field's null flag). One printer for both.
struct InfoField {
  std::string name;  // UTF-8
  char letter = 0;
  std::optional<std::string> type;  // the browser's type name (--strict)
  unsigned length = 0, decimals = 0;
  std::size_t offset = 0;
  std::optional<bool> nullable;  // the wider reading
  std::optional<bool> binary;    // the wider reading: values that are bytes, not text
};

// The optional members that a reading does not supply stay empty, and both printers then leave out
// their line or key. ArchiveInfo leaves variant, deleted, codePage and memoFile unset.
struct TableInfo {
  std::string path;  // as the file is named
  unsigned version = 0;
  std::optional<std::string> variant;
  // The three bytes as stored; year is not a calendar year until LastUpdate decodes it.
  unsigned year = 0, month = 0, day = 0;
  // What the header claims, kept apart from `records`, the number actually read, because the two
  // can differ in a damaged or unfinished file.
  std::uint32_t headerRecords = 0;
  std::int64_t records = 0;
  std::optional<std::int64_t> deleted;
  unsigned headerLength = 0, recordLength = 0;
  std::optional<dbf::CodePageChoice> codePage;
  std::optional<std::string> memoFile;
  std::vector<InfoField> fields;
};

// Needs an archive that has been loaded. It leaves `deleted` unset, by which PrintText knows to
// write "Records loaded".
TableInfo ArchiveInfo(const std::string& path, const dbf::TDBFAccess& access) {
  const dbf::TDBFStructure& s = access.Structure();
  TableInfo info;
  info.path = path;
  // The version is decoded afresh from the header, while the other header values come from the
  // structure.
  info.version = dbf::DecodeHeader(access.Header()).Version;
  info.year = s.Year;
  info.month = s.Month;
  info.day = s.Day;
  info.headerRecords = static_cast<std::uint32_t>(s.NumRecords);
  info.records = static_cast<std::int64_t>(s.RecordList->Count());
  info.headerLength = s.HeaderLength;
  info.recordLength = s.RecordLength;
  for (const auto& f : *s.FieldList) {
    // The values are given by position, so they must follow the order of InfoField's members. The
    // two empty ones at the end are nullable and binary, which this reading does not tell.
    info.fields.push_back({dbf::cp1252::ToUtf8(f.Name), dbf::LetterForFieldType(f.FieldType),
                           std::string(dbf::FieldTypeName(f.FieldType)), f.Length, f.Decimals,
                           f.Offset, std::nullopt, std::nullopt});
  }
  return info;
}

// What the wider reading learns of a file: its records counted by reading them.
struct WideSummary {
  std::int64_t records = 0, deleted = 0;
  std::string readError;
};

// Uses up the records: it steps through them to the end, so the counts are those of the file's
// content, not of its header.
WideSummary Summarize(ToolRecords& records) {
  WideSummary summary;
  // Next returns false at the end and also on a failure; only a filled readError tells the two
  // apart. The records counted before a failure stay in the summary.
  while (records.Next(summary.readError)) {
    ++summary.records;
    // The first byte of a dBASE record is its deletion flag. The comparison adds 1 or 0, and the
    // cast makes both sides unsigned.
    summary.deleted += static_cast<std::uint8_t>(records.Record().front()) == dbf::kDeletedFlag;
  }
  return summary;
}

// Takes the counts as an argument because `records` is const here and counting has to advance it;
// Summarize must have run before.
TableInfo WideInfo(const std::string& path, const ToolRecords& records,
                   const WideSummary& summary) {
  const dbf::WideTable& t = records.Table();
  const dbf::DbfHeader& h = t.Header();
  TableInfo info;
  info.path = ShownPath(path);
  info.version = h.Version;
  info.variant = std::string(t.Version().name);
  info.year = h.Year;
  info.month = h.Month;
  info.day = h.Day;
  info.headerRecords = static_cast<std::uint32_t>(h.NumRecords);
  info.records = summary.records;
  info.deleted = summary.deleted;
  info.headerLength = h.HeaderLength;
  info.recordLength = h.RecordLength;
  info.codePage = records.CodePage();
  info.memoFile = records.MemoSource();
  // Goes by index because the names are kept in a list of their own, parallel to the fields.
  for (std::size_t i = 0; i < t.Fields().size(); ++i) {
    const dbf::TDBFField& f = t.Fields()[i];
    const std::string& name = records.Names()[i];
    // Names that are UTF-8 already are taken as they are; converting them once more from
    // Windows-1252 would garble each character beyond ASCII. A NullBit of 0 or more means the
    // field has a null flag, so 0 counts as nullable.
    info.fields.push_back({records.Source() == TextSource::kUtf8 ? name : dbf::cp1252::ToUtf8(name),
                           static_cast<char>(f.Letter), std::nullopt, f.Length, f.Decimals,
                           f.Offset, f.NullBit >= 0,
                           dbf::IsBinaryKind(dbf::ColumnKindOf(f, t.Family()))});
  }
  return info;
}

// The date the last-update bytes mean, as YYYY-MM-DD; nothing when they are
// no date (a writer that left them zero, say).
std::optional<std::string> LastUpdate(const TableInfo& info) {
  const int year = dbf::DecodeYear(static_cast<std::uint8_t>(info.year));
  const int month = static_cast<int>(info.month), day = static_cast<int>(info.day);
  // The check comes after decoding the year, since whether 29 February exists depends on the full
  // year.
  if (!dbf::IsValidDate(year, month, day)) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return std::string(text);
}

// Appends one object on one line. Keys of values the reading did not supply are left out, but
// last_update is always written, as null when the bytes are no date.
void PrintJson(const TableInfo& info, std::string& out) {
  // The texts in TableInfo were converted to UTF-8 when it was filled, so the encoder must not
  // convert them again. Append also writes the quotation marks, which is why the pieces around it
  // have none.
  const TextEncoder json(TextFormat::kJson, TextSource::kUtf8);
  out += "{\"version\":" + std::to_string(info.version);
  if (info.variant) {
    out += ",\"variant\":";
    json.Append(out, *info.variant);
  }
  out += ",\"year\":" + std::to_string(info.year) + ",\"month\":" + std::to_string(info.month) +
         ",\"day\":" + std::to_string(info.day) + ",\"last_update\":";
  if (const auto date = LastUpdate(info)) {
    json.Append(out, *date);
  } else {
    out += "null";
  }
  out += ",\"header_records\":" + std::to_string(info.headerRecords) +
         ",\"records\":" + std::to_string(info.records);
  if (info.deleted) out += ",\"deleted\":" + std::to_string(*info.deleted);
  out += ",\"header_length\":" + std::to_string(info.headerLength) +
         ",\"record_length\":" + std::to_string(info.recordLength);
  if (info.codePage) {
    out += ",\"code_page\":";
    json.Append(out, info.codePage->name);
    out += ",\"code_page_from\":";
    json.Append(out, info.codePage->reason);
  }
  if (info.memoFile) {
    out += ",\"memo_file\":";
    json.Append(out, *info.memoFile);
  }
  out += ",\"fields\":[";
  // Puts the comma before each field but the first, so that an empty list gives [] and the last
  // field has none after it.
  bool first = true;
  for (const InfoField& f : info.fields) {
    if (!first) out += ',';
    first = false;
    out += "{\"name\":";
    json.Append(out, f.name);
    out += ",\"letter\":";
    json.Append(out, std::string(1, f.letter));
    if (f.type) {
      out += ",\"type\":";
      json.Append(out, *f.type);
    }
    out += ",\"length\":" + std::to_string(f.length) +
           ",\"decimals\":" + std::to_string(f.decimals) +
           ",\"offset\":" + std::to_string(f.offset);
    // Tests whether the value is known, then writes what it is: a field that is not nullable shows
    // false, while under --strict the key is missing.
    if (f.nullable) out += std::string(",\"nullable\":") + (*f.nullable ? "true" : "false");
    if (f.binary) out += std::string(",\"binary\":") + (*f.binary ? "true" : "false");
    out += "}";
  }
  out += "]}\n";
}

void PrintText(const TableInfo& info, OutputBuffer& output) {
  output.Printf("File:            %s\n", OneLine(info.path).c_str());
  if (info.variant) {
    output.Printf("Version:         %u (0x%02x), %s\n", info.version, info.version,
                  info.variant->c_str());
  } else {
    output.Printf("Version:         %u (0x%02x)\n", info.version, info.version);
  }
  output.Printf("Last update:     %s (stored as year %u, month %u, day %u)\n",
                LastUpdate(info).value_or("no date").c_str(), info.year, info.month, info.day);
  output.Printf("Header records:  %u\n", info.headerRecords);
  // Only the wider reading sets `deleted`, so its presence also chooses the label of the record
  // count.
  if (info.deleted) {
    output.Printf("Records:         %lld\n", static_cast<long long>(info.records));
    output.Printf("Deleted records: %lld\n", static_cast<long long>(*info.deleted));
  } else {
    output.Printf("Records loaded:  %lld\n", static_cast<long long>(info.records));
  }
  output.Printf("Header length:   %u\n", info.headerLength);
  output.Printf("Record length:   %u\n", info.recordLength);
  if (info.codePage) {
    output.Printf("Code page:       %s (%s)\n", info.codePage->name.c_str(),
                  info.codePage->reason.c_str());
  }
  if (info.memoFile) output.Printf("Memo file:       %s\n", info.memoFile->c_str());
  output.Printf("Fields:          %zu\n", info.fields.size());
  // Must come before front() below, which has no meaning on an empty list.
  if (info.fields.empty()) return;
  // The first field can speak for all because ArchiveInfo sets type on every field and WideInfo on
  // none. The rows rely on this when they dereference f.type.
  const bool strict = info.fields.front().type.has_value();
  if (strict) {
    output.Printf("  %4s  %-10s  %-6s  %-10s  %6s  %8s  %6s\n", "#", "Name", "Letter", "Type",
                  "Length", "Decimals", "Offset");
  } else {
    output.Printf("  %4s  %-10s  %-6s  %6s  %8s  %6s  %s\n", "#", "Name", "Letter", "Length",
                  "Decimals", "Offset", "Null");
  }
  std::size_t number = 0;
  for (const InfoField& f : info.fields) {
    // Padded here by characters, so the row formats take the name with a plain %s; giving it a
    // width there would count bytes again.
    const std::string name = PaddedTo(f.name, 10);
    if (strict) {
      output.Printf("  %4zu  %s  %-6c  %-10s  %6u  %8u  %6zu\n", ++number, name.c_str(), f.letter,
                    f.type->c_str(), f.length, f.decimals, f.offset);
    } else {
      output.Printf("  %4zu  %s  %-6c  %6u  %8u  %6zu  %s\n", ++number, name.c_str(), f.letter,
                    f.length, f.decimals, f.offset, f.nullable.value_or(false) ? "yes" : "");
    }
    output.WriteWhenFull();
  }
}

int RunWideInfo(const std::string& path, const StandardInput& input, const ReadOptions& read,
                bool asJson) {
  ToolRecords records;
  // Open asks for a date format, but info prints no field values, so the choice does not show in
  // the output.
  const dbf::TDateFormat dateFormat("yyyy-mm-dd");
  if (const auto error = records.Open(path, input, read, dateFormat)) {
    PrintFileError(path, *error);
    return kExitError;
  }
  // The whole file is read before anything is printed, because the record counts stand ahead of
  // the fields in both outputs.
  const WideSummary summary = Summarize(records);
  const TableInfo info = WideInfo(path, records, summary);
  OutputBuffer output;
  if (asJson) {
    PrintJson(info, output.Text());
  } else {
    PrintText(info, output);
  }
  // A file that could be read only in part is still described as far as it went, but the exit
  // status becomes an error. Bytes left unread count as such a case even without a read error.
  const bool whole = summary.readError.empty() && !records.LeftBytesUnread();
  const int status = output.Finish(whole ? kExitOk : kExitError);
  // Reported after Finish, so the message follows the description. The status was already settled
  // above.
  if (!summary.readError.empty()) records.Report(summary.readError);
  return status;
}

}  // namespace

int RunInfo(const std::vector<std::string>& args) {
  std::vector<OptionDef> defs = {{"--json"}};
  defs.insert(defs.end(), ReadOptionDefs().begin(), ReadOptionDefs().end());
  const CommandLine line = ParseCommandLine(args, defs);
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf info --help");
  if (line.help) {
    OutputBuffer output;
    output.Printf(kInfoUsage, kReadOptionsHelp);
    return output.Finish(kExitOk);
  }
  // Takes exactly one file, unlike dump; none and several are refused alike.
  if (line.operands.size() != 1)
    return UsageError("info needs one FILE", "quorvel-dbf info --help");
  ReadOptions read;
  if (const auto problem = ParseReadOptions(line, read)) {
    return UsageError(*problem, "quorvel-dbf info --help");
  }

  const std::string& path = line.operands.front();
  // Made for any FILE, whether - or a name, and has to outlive the reading below, which works from
  // it.
  const StandardInput input(path);
  if (const auto& problem = input.Problem()) {
    PrintFileError(path, *problem);
    return kExitError;
  }
  // The two readings part here. The default one streams the records through ToolRecords; --strict
  // goes on to load the archive whole, and any failure there ends the run without a description.
  if (!read.strict) return RunWideInfo(path, input, read, line.flags.count("--json") > 0);
  dbf::TDBFAccess access;
  if (const auto error = LoadArchive(access, input.Path())) {
    PrintError(*error);
    return kExitError;
  }
  // The file is opened by input.Path() but shown by the name the user typed.
  const TableInfo info = ArchiveInfo(path, access);
  OutputBuffer output;
  if (line.flags.count("--json")) {
    PrintJson(info, output.Text());
  } else {
    PrintText(info, output);
  }
  // The status comes from Finish and not straight from kExitOk, since output that cannot be
  // written has to turn success into an error.
  return output.Finish(kExitOk);
}

}  // namespace quorvel_dbf
