// quorvel-dbf dump [--format csv|json|tsv] [--typed] [--deleted all|skip|only]
// [--date-format FMT] FILE: every record's field texts, as the archive
// browser shows them, or typed values, in UTF-8.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "cli_support.h"
#include "column_names.h"
#include "dbf/cp1252.h"
#include "dbf/field_values.h"
#include "dbf/record_stream.h"
#include "open_table.h"
#include "output_buffer.h"
#include "short_texts.h"
#include "subcommands.h"
#include "text_encoder.h"
#include "wide_records.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kDumpUsage =
    "Usage: quorvel-dbf dump [OPTIONS] FILE\n"
    "Print the text of every field of every record of FILE, in record order, in\n"
    "UTF-8: the texts the archive browser shows, or with --typed the values.\n"
    "FILE may be any dBASE III to 7, FoxPro or Visual FoxPro table; memo fields\n"
    "show their text from the memo file beside it (.dbt or .fpt).\n\n"
    "  --format csv          RFC 4180: a header row of column names, CRLF line ends,\n"
    "                        fields holding , \" CR or LF quoted (the default)\n"
    "  --format json         JSON Lines: one object per record, keys the column\n"
    "                        names in field order; a line feed, carriage return\n"
    "                        or tab in a text is written \\n, \\r or \\t\n"
    "  --format tsv          a header row, then tab-separated fields; a tab, line\n"
    "                        feed, carriage return or backslash in a text is\n"
    "                        written \\t, \\n, \\r or \\\\\n"
    "  --typed               JSON Lines (--format json) of the values: numbers as\n"
    "                        JSON numbers written as stored, currency with its 4\n"
    "                        decimals, logicals as true/false, dates and\n"
    "                        date-times in ISO 8601, varbinary as hexadecimal\n"
    "                        digits, blank and null values and memos that hold no\n"
    "                        readable text as null\n"
    "  --deleted all|skip|only\n"
    "                        every record (the default), those not flagged as\n"
    "                        deleted, or only those flagged\n"
    "  --date-format FMT     how dates are written without --typed: letters d dd m\n"
    "                        mm mmm mmmm yy yyyy, anything else as it is (default\n"
    "                        yyyy-mm-dd)\n"
    "%s"
    "  --in-memory           read the whole table into memory first, as the\n"
    "                        browser does (so --strict), instead of streaming the\n"
    "                        file; the output is that of --strict\n"
    "  --help                show this help\n\n"
    "The column names are the field names; a field whose name repeats an earlier\n"
    "one (letter case aside) takes the first of the suffixes _2, _3, ... that\n"
    "gives a name no other column has.\n"
    "A field whose value cannot be read (a stored date that is no date) is\n"
    "reported on standard error with its record number, and printed empty (null\n"
    "with --typed). On a terminal, a long dump shows its progress on standard\n"
    "error.\n\n"
    "Exit status: 0 on success; 2 when the file cannot be opened, on a usage\n"
    "error, when any field could not be printed, or when the output cannot be\n"
    "written.\n";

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

std::optional<TextFormat> ParseFormat(const std::string& name) {
  if (name == "csv") return TextFormat::kCsv;
  if (name == "json") return TextFormat::kJson;
  if (name == "tsv") return TextFormat::kTsv;
  return std::nullopt;
}

// The records of an open table, through its cursor, as the browser reads them.
class TableRecords {
 public:
  explicit TableRecords(dbf::TMDBFTable& table) : table_(table) {
    for (int i = 0; i < table.FieldCount(); ++i) names_.push_back(table.Fields(i)->FieldName());
  }
  const std::vector<std::string>& Names() const { return names_; }
  TextSource Source() const { return TextSource::kWindows1252; }
  std::int64_t Total() const { return table_.RecordCount(); }
  bool Next(std::string& /*error*/) {
    started_ ? table_.Next() : table_.First();
    started_ = true;
    return !table_.Eof();
  }
  void Text(int field, std::string& text) { table_.Fields(field)->GetText(text); }
  std::string_view View(int field, std::string& scratch) {
    Text(field, scratch);
    return scratch;
  }
  std::string_view Record() const { return {}; }
  const dbf::TDBFField* PlainField(int /*field*/) const { return nullptr; }
  std::size_t RecordLength() const { return 0; }
  void Report(const std::string& cause) const { PrintError(cause); }  // the browser's texts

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
  TextSource Source() const { return TextSource::kWindows1252; }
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
  std::string_view View(int field, std::string& scratch) {
    return dbf::FieldText(stream_.Fields()[static_cast<std::size_t>(field)], record_, dateFormat_,
                          scratch);
  }
  std::string_view Record() const { return record_; }
  const dbf::TDBFField* PlainField(int field) const {
    return &stream_.Fields()[static_cast<std::size_t>(field)];
  }
  std::size_t RecordLength() const { return stream_.RecordLength(); }
  void Report(const std::string& cause) const { PrintError(cause); }  // the browser's texts

 private:
  dbf::RecordStream& stream_;
  const dbf::TDateFormat& dateFormat_;
  std::vector<std::string> names_;
  std::string_view record_;
};

void AppendJson(const TextEncoder& json, const JsonValue& value, std::string& out) {
  switch (value.kind) {
    case JsonValue::kNull:
      out += "null";
      return;
    case JsonValue::kLiteral:
      out += value.text;
      return;
    case JsonValue::kString:
      json.Append(out, value.text);
      return;
  }
}

std::optional<DeletedRecords> ParseDeleted(const std::string& name) {
  if (name == "all") return DeletedRecords::kAll;
  if (name == "skip") return DeletedRecords::kSkip;
  if (name == "only") return DeletedRecords::kOnly;
  return std::nullopt;
}

// The dump's output, gathered in a block of its own that the encoder writes
// into directly. A full block goes to a writer thread, which writes it out
// while the next block fills: the copying into the pipe then costs the dump
// no time of its own.
class RecordBlock {
 public:
  explicit RecordBlock(OutputBuffer& output) : output_(output), writer_([this] { WriteBlocks(); }) {
    // A block is handed on before it would outgrow kBlock, which the pipe
    // is grown to hold: each block then goes into the pipe in one write.
    for (Buffer& buffer : buffers_) Grow(buffer, kBlock);
    OutputBuffer::GrowPipe(kBlock);
  }
  ~RecordBlock() { Finish(); }
  RecordBlock(const RecordBlock&) = delete;
  RecordBlock& operator=(const RecordBlock&) = delete;

  // Room for `size` bytes at the returned place; End says where they ended.
  char* Room(std::size_t size) {
    Buffer& buffer = buffers_[filling_];
    if (buffer.capacity - used_ < size) {
      Flush();
      if (buffers_[filling_].capacity < size) Grow(buffers_[filling_], size);
    }
    return buffers_[filling_].data.get() + used_;
  }
  void End(const char* end) {
    used_ = static_cast<std::size_t>(end - buffers_[filling_].data.get());
  }
  void Put(std::string_view bytes) {
    char* at = Room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  // Hands the block to the writer once it has gathered; false once the
  // output has failed (seen a block late: nothing is written after a failure).
  bool FlushWhenFull() { return used_ < kBlock ? ok_.load() : Flush(); }
  bool Flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    pending_ = std::string_view(buffers_[filling_].data.get(), used_);
    busy_ = true;
    changed_.notify_all();
    filling_ ^= 1;
    used_ = 0;
    return ok_;
  }
  // Writes out what is left and ends the writer; whether every write succeeded.
  bool Finish() {
    if (!writer_.joinable()) return ok_;
    Flush();
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !busy_; });
      done_ = true;
      changed_.notify_all();
    }
    writer_.join();
    return ok_;
  }

 private:
  // A quarter MiB: the blocks, the pipe's pages and the reader's buffer
  // then stay in the processor's cache with the records being read, which
  // took a tenth off the whole pipeline's CPU time against 1 MiB blocks.
  static constexpr std::size_t kBlock = 256 << 10;
  struct Buffer {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
  };

  static void Grow(Buffer& buffer, std::size_t capacity) {
    buffer.data.reset(new char[capacity]);  // left uninitialized: written before use
    buffer.capacity = capacity;
  }

  void WriteBlocks() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return busy_ || done_; });
      if (!busy_) return;
      const std::string_view bytes = pending_;
      lock.unlock();
      const bool wrote = output_.WriteDirect(bytes);
      lock.lock();
      if (!wrote) ok_ = false;
      busy_ = false;
      changed_.notify_all();
    }
  }

  OutputBuffer& output_;
  std::array<Buffer, 2> buffers_;
  int filling_ = 0;       // the buffer being filled; the other may be being written
  std::size_t used_ = 0;  // bytes of the filling buffer
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string_view pending_;     // the block the writer is to write
  bool busy_ = false;            // the writer has a block
  bool done_ = false;            // no more blocks come
  std::atomic<bool> ok_ = true;  // every write so far succeeded
  std::thread writer_;           // last: it starts once the rest is set up
};

// Writes one field's text. The encoder loads whole vectors past the text's
// end: a text that is a piece of the streamed record has that room after
// it; any other is copied into `padded` first.
// Returns what it wrote.
std::string_view WriteField(RecordBlock& block, const TextEncoder& encoder, std::string_view text,
                            std::string_view record, std::string& padded) {
  static_assert(dbf::RecordStream::kReadablePast >= TextEncoder::kReadablePast);
  const auto inside = [](std::string_view piece, std::string_view whole) {
    const auto begin = reinterpret_cast<std::uintptr_t>(whole.data());
    const auto at = reinterpret_cast<std::uintptr_t>(piece.data());
    return at >= begin && at + piece.size() <= begin + whole.size();
  };
  if (!text.empty() && !inside(text, record)) {
    padded.assign(text);
    padded.append(TextEncoder::kReadablePast, '\0');
    text = std::string_view(padded.data(), text.size());
  }
  char* const start = block.Room(TextEncoder::MaxWritten(text.size()));
  const char* const end = encoder.Write(start, text);
  block.End(end);
  return std::string_view(start, static_cast<std::size_t>(end - start));
}

// A short piece of output that comes before a field or ends a line,
// written as one copy of a fixed size (the bytes past its end are
// overwritten by what follows).
class Piece {
 public:
  explicit Piece(std::string_view text) : text_(text) {
    text.copy(fixed_.data(), std::min(text.size(), kFixed));
  }
  // The room writing it takes.
  std::size_t Room() const { return std::max(text_.size(), kFixed); }
  char* WriteAt(char* out) const {
    if (text_.size() <= kFixed) {
      std::memcpy(out, fixed_.data(), kFixed);
    } else {
      std::memcpy(out, text_.data(), text_.size());
    }
    return out + text_.size();
  }

 private:
  static constexpr std::size_t kFixed = 32;
  std::array<char, kFixed> fixed_{};
  std::string text_;
};

// How the dump writes some fields of every record, worked out once: a run
// of fields whose texts are plain bytes of the record, encoded straight
// from it in one call; or one field of another kind.
struct FieldStep {
  enum Kind {
    kPlain,  // `plain`: consecutive fields whose texts are plain bytes
    kShort,  // a short field of dbf::FieldText's: its output kept by its bytes
    kOther,  // through the records' View (or Typed)
  };
  Kind kind = kOther;
  std::vector<TextEncoder::PlainField> plain;  // kPlain
  int field = 0;                               // kShort, kOther
  std::size_t offset = 0, length = 0;          // kShort: its bytes in the record
  std::unique_ptr<ShortTexts> shortTexts;      // kShort

  // The field's bytes in `record` (fewer, or none, past a shorter record's end).
  std::string_view Bytes(std::string_view record) const {
    return offset >= record.size() ? std::string_view() : record.substr(offset, length);
  }
};

// Prints every record of `records`, their typed values when `typed` (JSON
// only, wide records only); returns the exit status.
template <typename Records>
int DumpRecords(Records& records, TextFormat format, bool typed = false) {
  const TextEncoder encoder(format, records.Source());
  const std::vector<std::string> columns = UniqueColumnNames(records.Names());
  const int fieldCount = static_cast<int>(columns.size());
  const bool json = format == TextFormat::kJson;

  OutputBuffer output;
  if (!json) {
    std::string& out = output.Text();
    for (int i = 0; i < fieldCount; ++i) {
      if (i > 0) out += encoder.Separator();
      encoder.Append(out, columns[static_cast<std::size_t>(i)]);
    }
    out += encoder.LineEnd();
  }
  // What comes before each field, made once: "{" or "," and the JSON key
  // ("NAME":), or the separator. And how each field is written.
  std::vector<Piece> before;
  std::vector<FieldStep> steps;
  const Piece lineEnd(json ? std::string_view("}\n") : encoder.LineEnd());
  // The room a record's pieces and the fields that need no View take.
  std::size_t recordRoom = lineEnd.Room();
  // Short fields whose outputs are kept (half a MiB each, at most).
  constexpr int kMaxShortFields = 4;
  int shortFields = 0;
  for (int i = 0; i < fieldCount; ++i) {
    std::string text;
    if (json) {
      text = i == 0 ? "{" : ",";
      encoder.Append(text, columns[static_cast<std::size_t>(i)]);
      text += ':';
    } else if (i > 0) {
      text = encoder.Separator();
    }
    before.emplace_back(text);
    const dbf::TDBFField* field = typed ? nullptr : records.PlainField(i);
    const dbf::PlainText plain = field ? dbf::PlainTextOf(*field) : dbf::PlainText::kMade;
    if (plain != dbf::PlainText::kMade) {
      if (steps.empty() || steps.back().kind != FieldStep::kPlain) {
        steps.emplace_back().kind = FieldStep::kPlain;
      }
      // A field past the end of the records is empty (as dbf::FieldText has it).
      const std::size_t offset = std::min<std::size_t>(field->Offset, records.RecordLength());
      const std::size_t length =
          std::min<std::size_t>(field->Length, records.RecordLength() - offset);
      steps.back().plain.emplace_back(offset, length, plain == dbf::PlainText::kBothTrimmed, text);
      recordRoom += steps.back().plain.back().Room();
      continue;
    }
    FieldStep& step = steps.emplace_back();
    step.field = i;
    recordRoom += before.back().Room();
    if (field && field->Length <= ShortTexts::kMaxBytes && shortFields < kMaxShortFields) {
      ++shortFields;
      step.kind = FieldStep::kShort;
      step.offset = field->Offset;
      step.length = field->Length;
      step.shortTexts = std::make_unique<ShortTexts>();
      recordRoom += ShortTexts::kMaxOutput;
    }
  }

  int status = kExitOk;
  Progress progress(records.Total());
  RecordBlock block(output);
  std::string scratch, padded, readError;
  JsonValue value;
  std::int64_t record = 0;
  while (records.Next(readError)) {
    ++record;
    if constexpr (std::is_same_v<Records, WideRecords>) record = records.RecordNumber();
    if (json && fieldCount == 0) block.Put("{");
    const std::string_view bytes = records.Record();
    // The short fields' keys, in their order, each asked for in its table.
    std::array<std::uint64_t, kMaxShortFields> keys;
    std::size_t shortIndex = 0;
    for (const FieldStep& step : steps) {
      if (step.kind != FieldStep::kShort) continue;
      keys[shortIndex] = ShortTexts::Key(step.Bytes(bytes));
      step.shortTexts->Prefetch(keys[shortIndex++]);
    }
    shortIndex = 0;
    char* out = block.Room(recordRoom);
    for (FieldStep& step : steps) {
      if (step.kind == FieldStep::kPlain) {
        out = encoder.WritePlainFields(out, bytes, step.plain);
        continue;
      }
      const int i = step.field;
      out = before[static_cast<std::size_t>(i)].WriteAt(out);
      std::uint64_t key = 0;
      if (step.kind == FieldStep::kShort) {
        key = keys[shortIndex++];
        if (char* end = step.shortTexts->Write(key, out)) {
          out = end;
          continue;
        }
      }
      block.End(out);
      std::string_view text;
      bool failed = false;
      try {
        if constexpr (std::is_same_v<Records, WideRecords>) {
          if (typed) {
            records.Typed(i, value);
            scratch.clear();
            AppendJson(encoder, value, scratch);
            block.Put(scratch);
            out = block.Room(recordRoom);
            continue;
          }
        }
        text = records.View(i, scratch);
      } catch (const dbf::Exception& e) {
        progress.Clear();
        const std::string& name = records.Names()[static_cast<std::size_t>(i)];
        records.Report("record " + std::to_string(record) + ", field " +
                       (records.Source() == TextSource::kUtf8 ? name : dbf::cp1252::ToUtf8(name)) +
                       ": " + e.what());
        text = {};
        status = kExitError;
        if (typed) {
          block.Put("null");
          out = block.Room(recordRoom);
          continue;
        }
        failed = true;
      }
      const std::string_view written = WriteField(block, encoder, text, bytes, padded);
      if (step.kind == FieldStep::kShort && !failed) step.shortTexts->Keep(key, written);
      out = block.Room(recordRoom);
    }
    block.End(lineEnd.WriteAt(out));
    if (!block.FlushWhenFull()) break;
    progress.Update(record);
  }
  progress.Clear();
  block.Finish();
  if (!readError.empty()) {
    records.Report(readError);
    status = kExitError;
  }
  if constexpr (std::is_same_v<Records, WideRecords>) {
    if (records.LeftBytesUnread()) status = kExitError;
  }
  return output.Finish(status);
}

}  // namespace

int RunDump(const std::vector<std::string>& args) {
  std::vector<OptionDef> defs = {{"--format", true},
                                 {"--date-format", true},
                                 {"--in-memory"},
                                 {"--typed"},
                                 {"--deleted", true}};
  defs.insert(defs.end(), ReadOptionDefs().begin(), ReadOptionDefs().end());
  const CommandLine line = ParseCommandLine(args, defs);
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf dump --help");
  if (line.help) {
    OutputBuffer output;
    output.Printf(kDumpUsage, kReadOptionsHelp);
    return output.Finish(kExitOk);
  }
  if (line.operands.size() != 1) {
    return UsageError("dump needs exactly one FILE", "quorvel-dbf dump --help");
  }
  ReadOptions read;
  if (const auto problem = ParseReadOptions(line, read)) {
    return UsageError(*problem, "quorvel-dbf dump --help");
  }
  std::optional<TextFormat> format;
  std::string datePattern = "yyyy-mm-dd";
  DeletedRecords deleted = DeletedRecords::kAll;
  for (const auto& [name, value] : line.values) {
    if (name == "--format") {
      const auto parsed = ParseFormat(value);
      if (!parsed) {
        return UsageError("unknown format '" + value + "' (csv, json or tsv)",
                          "quorvel-dbf dump --help");
      }
      format = *parsed;
    } else if (name == "--deleted") {
      const auto parsed = ParseDeleted(value);
      if (!parsed) {
        return UsageError("unknown --deleted '" + value + "' (all, skip or only)",
                          "quorvel-dbf dump --help");
      }
      deleted = *parsed;
    } else if (name == "--date-format") {
      // The pattern is UTF-8 on the command line; field texts are Windows-1252.
      const auto encoded = dbf::cp1252::FromUtf8(value);
      if (!encoded || value.empty()) {
        return UsageError("unusable date format '" + value + "'", "quorvel-dbf dump --help");
      }
      datePattern = *encoded;
    }
  }
  const bool typed = line.flags.count("--typed") > 0;
  const bool inMemory = line.flags.count("--in-memory") > 0;
  if (typed && format.value_or(TextFormat::kJson) != TextFormat::kJson) {
    return UsageError("--typed goes with --format json", "quorvel-dbf dump --help");
  }
  if (inMemory && (read.encoding || read.noMemo)) {
    return UsageError("--in-memory reads as the browser does, without --encoding or --no-memo",
                      "quorvel-dbf dump --help");
  }
  read.strict = read.strict || inMemory;  // the browser's table is the browser's reading
  if (read.strict && (typed || deleted != DeletedRecords::kAll)) {
    return UsageError("--strict reads as the browser does, without --typed or --deleted",
                      "quorvel-dbf dump --help");
  }

  const dbf::TDateFormat dateFormat(datePattern);
  const std::string& path = line.operands.front();
  if (!read.strict) {
    WideRecords records;
    if (const auto error = records.Open(path, read, dateFormat)) {
      PrintFileError(path, *error);
      return kExitError;
    }
    records.SetDeleted(deleted);
    return DumpRecords(records, format.value_or(typed ? TextFormat::kJson : TextFormat::kCsv),
                       typed);
  }
  if (inMemory) {
    dbf::TMDBFTable table;
    table.SetDateFormat(dateFormat);
    if (const auto error = OpenArchiveTable(table, path)) {
      PrintError(*error);
      return kExitError;
    }
    TableRecords records(table);
    return DumpRecords(records, format.value_or(TextFormat::kCsv));
  }
  dbf::RecordStream stream;
  if (const auto error = stream.Open(path)) {
    PrintError(*error);
    return kExitError;
  }
  StreamedRecords records(stream, dateFormat);
  return DumpRecords(records, format.value_or(TextFormat::kCsv));
}

}  // namespace quorvel_dbf
