// quorvel-dbf dump [--format csv|json|tsv] [--date-format FMT] FILE: every
// record's field texts, as the archive browser shows them, in UTF-8.
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli_support.h"
#include "dbf/cp1252.h"
#include "dbf/field_values.h"
#include "dbf/record_stream.h"
#include "open_table.h"
#include "subcommands.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kDumpUsage =
    "Usage: quorvel-dbf dump [--format csv|json|tsv] [--date-format FMT] [--in-memory] FILE\n"
    "Open FILE as the archive browser does and print the text of every field of\n"
    "every record, in record order, records flagged as deleted included. Texts\n"
    "are read as Windows-1252 and printed in UTF-8.\n\n"
    "  --format csv          RFC 4180: a header row of field names, CRLF line ends,\n"
    "                        fields holding , \" CR or LF quoted (the default)\n"
    "  --format json         JSON Lines: one object per record, keys the field\n"
    "                        names in field order\n"
    "  --format tsv          a header row, then tab-separated fields; a tab, line\n"
    "                        feed, carriage return or backslash in a text is\n"
    "                        written \\t, \\n, \\r or \\\\\n"
    "  --date-format FMT     how dates are written: letters d dd m mm mmm mmmm yy\n"
    "                        yyyy, anything else as it is (default yyyy-mm-dd)\n"
    "  --in-memory           read the whole table into memory first, as the\n"
    "                        browser does, instead of streaming the file; the\n"
    "                        output is the same\n"
    "  --help                show this help\n\n"
    "A field whose text cannot be made (a stored date that is no date) is reported\n"
    "on standard error with its record number, and printed empty. On a terminal,\n"
    "a long dump shows its progress on standard error.\n\n"
    "Exit status: 0 on success; 2 when the file cannot be opened, on a usage\n"
    "error, or when any field could not be printed.\n";

enum class Format { kCsv, kJson, kTsv };

// The UTF-8 bytes of each Windows-1252 byte.
struct Utf8Table {
  std::array<std::array<char, 3>, 256> bytes{};
  std::array<unsigned char, 256> length{};
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      const std::string utf8 = dbf::cp1252::ToUtf8(std::string(1, static_cast<char>(b)));
      length[b] = static_cast<unsigned char>(utf8.size());
      for (std::size_t i = 0; i < utf8.size(); ++i) bytes[b][i] = utf8[i];
    }
  }
};
const Utf8Table kUtf8;

// Finds the bytes a format must treat specially: every byte above 0x7F (to
// UTF-8), up to four ASCII characters, and for JSON the control characters.
// Sixteen bytes at a time where the processor has SSE2, since nearly every
// byte of a dump is plain ASCII copied as it is.
class SpecialBytes {
 public:
  SpecialBytes(std::string_view chars, bool controls) : controls_(controls) {
    for (int b = 0x80; b < 256; ++b) table_[b] = true;
    if (controls) {
      for (int b = 0; b < 0x20; ++b) table_[b] = true;
    }
    for (std::size_t i = 0; i < chars_.size(); ++i) {
      // Unused slots repeat the first character, which changes nothing.
      chars_[i] = i < chars.size() ? chars[i] : chars.front();
      table_[static_cast<unsigned char>(chars_[i])] = true;
    }
  }

  // The index of the first special byte of `p[i..n)`, or n.
  std::size_t Next(const unsigned char* p, std::size_t i, std::size_t n) const {
#if defined(__SSE2__)
    const __m128i c0 = _mm_set1_epi8(chars_[0]), c1 = _mm_set1_epi8(chars_[1]),
                  c2 = _mm_set1_epi8(chars_[2]), c3 = _mm_set1_epi8(chars_[3]);
    const __m128i space = _mm_set1_epi8(0x20);
    for (; i + 16 <= n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, c0), _mm_cmpeq_epi8(v, c1)),
                                  _mm_or_si128(_mm_cmpeq_epi8(v, c2), _mm_cmpeq_epi8(v, c3)));
      // A signed compare: bytes above 0x7F count as negative, special anyway.
      if (controls_) hits = _mm_or_si128(hits, _mm_cmplt_epi8(v, space));
      const int mask = _mm_movemask_epi8(hits) | _mm_movemask_epi8(v);
      if (mask != 0)
        return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && !table_[p[i]]) ++i;
    return i;
  }

 private:
  std::array<char, 4> chars_{};
  bool controls_;
  std::array<bool, 256> table_{};
};

// Writes field texts in a format: plain bytes as they are, the format's
// special characters escaped or quoted, bytes above 0x7F in UTF-8.
class Encoder {
 public:
  explicit Encoder(Format format)
      : format_(format),
        special_(format == Format::kCsv   ? std::string_view("\",\r\n")
                 : format == Format::kTsv ? std::string_view("\t\n\r\\")
                                          : std::string_view("\"\\"),
                 format == Format::kJson) {}

  // Appends one field's text.
  void Field(std::string& out, std::string_view text) const {
    if (format_ == Format::kJson) out += '"';
    const std::size_t start = out.size();
    bool quoted = false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
      const std::size_t run = special_.Next(p, i, n);
      out.append(text.data() + i, run - i);
      if (run == n) break;
      const unsigned char byte = p[run];
      i = run + 1;
      if (byte >= 0x80) {
        out.append(kUtf8.bytes[byte].data(), kUtf8.length[byte]);
      } else if (format_ == Format::kCsv) {
        // A CSV field holding one of these is quoted, its quotes doubled.
        if (!quoted) out.insert(start, 1, '"');
        quoted = true;
        out += static_cast<char>(byte);
        if (byte == '"') out += '"';
      } else if (format_ == Format::kTsv) {
        out += '\\';
        out += byte == '\t' ? 't' : byte == '\n' ? 'n' : byte == '\r' ? 'r' : '\\';
      } else if (byte == '"' || byte == '\\') {
        out += '\\';
        out += static_cast<char>(byte);
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
    }
    if (quoted || format_ == Format::kJson) out += '"';
  }

  std::string_view Separator() const { return format_ == Format::kTsv ? "\t" : ","; }
  std::string_view LineEnd() const { return format_ == Format::kCsv ? "\r\n" : "\n"; }

 private:
  Format format_;
  SpecialBytes special_;
};

// Standard output through one large buffer.
class Output {
 public:
  Output() { buffer_.reserve(kFlushAt + 64 * 1024); }
  std::string& Buffer() { return buffer_; }
  // Writes out when the buffer is full; false when the output failed.
  bool MaybeFlush() { return buffer_.size() < kFlushAt || Flush(); }
  bool Flush() {
    const bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) == buffer_.size();
    buffer_.clear();
    return ok && std::fflush(stdout) == 0;
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  std::string buffer_;
};

// "dump: 120000 of 1000000 records" on a terminal's standard error.
class Progress {
 public:
  explicit Progress(std::int64_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
  void Update(std::int64_t done) {
    if (shown_ && done % kEvery == 0) {
      std::fprintf(stderr, "\rdump: %lld of %lld records", static_cast<long long>(done),
                   static_cast<long long>(total_));
      visible_ = true;
    }
  }
  // Clears the line, before an error message and at the end.
  void Clear() {
    if (visible_) std::fputs("\r\033[K", stderr);
    visible_ = false;
  }

 private:
  static constexpr std::int64_t kEvery = 1 << 16;
  std::int64_t total_;
  bool shown_;
  bool visible_ = false;
};

std::optional<Format> ParseFormat(const std::string& name) {
  if (name == "csv") return Format::kCsv;
  if (name == "json") return Format::kJson;
  if (name == "tsv") return Format::kTsv;
  return std::nullopt;
}

// The records of an open table, through its cursor, as the browser reads them.
class TableRecords {
 public:
  explicit TableRecords(dbf::TMDBFTable& table) : table_(table) {
    for (int i = 0; i < table.FieldCount(); ++i) names_.push_back(table.Fields(i)->FieldName());
  }
  const std::vector<std::string>& Names() const { return names_; }
  std::int64_t Total() const { return table_.RecordCount(); }
  bool Next(std::string& /*error*/) {
    started_ ? table_.Next() : table_.First();
    started_ = true;
    return !table_.Eof();
  }
  void Text(int field, std::string& text) { table_.Fields(field)->GetText(text); }

 private:
  dbf::TMDBFTable& table_;
  std::vector<std::string> names_;
  bool started_ = false;
};

// The records of a file read front to back, each field's text as the table
// would give it.
class StreamedRecords {
 public:
  StreamedRecords(dbf::RecordStream& stream, const dbf::TDateFormat& dateFormat)
      : stream_(stream), dateFormat_(dateFormat) {
    for (const dbf::TDBFField& field : stream.Fields()) names_.push_back(field.Name);
  }
  const std::vector<std::string>& Names() const { return names_; }
  std::int64_t Total() const { return stream_.Capacity(); }
  bool Next(std::string& error) {
    const auto record = stream_.Next(error);
    if (record) record_ = *record;
    return record.has_value();
  }
  void Text(int field, std::string& text) {
    dbf::ReadFieldValue(stream_.Fields()[static_cast<std::size_t>(field)], record_, dateFormat_,
                        &text);
  }

 private:
  dbf::RecordStream& stream_;
  const dbf::TDateFormat& dateFormat_;
  std::vector<std::string> names_;
  std::string_view record_;
};

// Prints every record of `records`; returns the exit status.
template <typename Records>
int DumpRecords(Records& records, const Encoder& encoder, Format format) {
  const std::vector<std::string>& names = records.Names();
  const int fieldCount = static_cast<int>(names.size());

  Output output;
  std::string& out = output.Buffer();
  if (format != Format::kJson) {
    for (int i = 0; i < fieldCount; ++i) {
      if (i > 0) out += encoder.Separator();
      encoder.Field(out, names[static_cast<std::size_t>(i)]);
    }
    out += encoder.LineEnd();
  }
  // JSON keys, made once: "NAME":
  std::vector<std::string> keys;
  for (const std::string& name : names) {
    keys.push_back(JsonQuoted(dbf::cp1252::ToUtf8(name)) + ":");
  }

  int status = kExitOk;
  Progress progress(records.Total());
  std::string text, readError;
  std::int64_t record = 0;
  while (records.Next(readError)) {
    ++record;
    if (format == Format::kJson) out += '{';
    for (int i = 0; i < fieldCount; ++i) {
      if (format == Format::kJson) {
        if (i > 0) out += ',';
        out += keys[static_cast<std::size_t>(i)];
      } else if (i > 0) {
        out += encoder.Separator();
      }
      try {
        records.Text(i, text);
      } catch (const dbf::Exception& e) {
        progress.Clear();
        PrintError("record " + std::to_string(record) + ", field " +
                   dbf::cp1252::ToUtf8(names[static_cast<std::size_t>(i)]) + ": " + e.what());
        text.clear();
        status = kExitError;
      }
      encoder.Field(out, text);
    }
    out += format == Format::kJson ? std::string_view("}\n") : encoder.LineEnd();
    if (!output.MaybeFlush()) break;
    progress.Update(record);
  }
  progress.Clear();
  if (!output.Flush()) {
    PrintError("cannot write the output");
    return kExitError;
  }
  if (!readError.empty()) {
    PrintError(readError);
    return kExitError;
  }
  return status;
}

}  // namespace

int RunDump(const std::vector<std::string>& args) {
  const CommandLine line =
      ParseCommandLine(args, {{"--format", true}, {"--date-format", true}, {"--in-memory"}});
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf dump --help");
  if (line.help) {
    std::fputs(kDumpUsage, stdout);
    return kExitOk;
  }
  if (line.operands.size() != 1) {
    return UsageError("dump needs exactly one FILE", "quorvel-dbf dump --help");
  }
  Format format = Format::kCsv;
  std::string datePattern = "yyyy-mm-dd";
  for (const auto& [name, value] : line.values) {
    if (name == "--format") {
      const auto parsed = ParseFormat(value);
      if (!parsed) {
        return UsageError("unknown format '" + value + "' (csv, json or tsv)",
                          "quorvel-dbf dump --help");
      }
      format = *parsed;
    } else {
      // The pattern is UTF-8 on the command line; field texts are Windows-1252.
      const auto encoded = dbf::cp1252::FromUtf8(value);
      if (!encoded || value.empty()) {
        return UsageError("unusable date format '" + value + "'", "quorvel-dbf dump --help");
      }
      datePattern = *encoded;
    }
  }

  const dbf::TDateFormat dateFormat(datePattern);
  const Encoder encoder(format);
  const std::string& path = line.operands.front();
  if (line.flags.count("--in-memory")) {
    dbf::TMDBFTable table;
    table.SetDateFormat(dateFormat);
    if (const auto error = OpenArchiveTable(table, path)) {
      PrintError(*error);
      return kExitError;
    }
    TableRecords records(table);
    return DumpRecords(records, encoder, format);
  }
  dbf::RecordStream stream;
  if (const auto error = stream.Open(path)) {
    PrintError(*error);
    return kExitError;
  }
  StreamedRecords records(stream, dateFormat);
  return DumpRecords(records, encoder, format);
}

}  // namespace quorvel_dbf
