// quorvel-dbf dump [OPTIONS] FILE: every record's field texts, as the
// archive browser shows them, or typed values, in UTF-8, as CSV, JSON Lines
// or TSV. The options are dump_options.h's, the records chosen by
// record_selection.h, the output written by record_block.h.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "browser_records.h"
#include "chosen_records.h"
#include "cli_support.h"
#include "column_names.h"
#include "dbf/cp1252.h"
#include "dbf/field_values.h"
#include "dbf/layout_reader.h"
#include "dbf/record_stream.h"
#include "dbf/replacing_file.h"
#include "dump_options.h"
#include "open_table.h"
#include "output_buffer.h"
#include "output_file.h"
#include "progress.h"
#include "record_block.h"
#include "short_texts.h"
#include "sqlite_output.h"
#include "standard_input.h"
#include "subcommands.h"
#include "text_encoder.h"
#include "tool_records.h"

namespace quorvel_dbf {
namespace {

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
    kMark,   // the _deleted column of --deleted mark
  };
  // The most a kMark writes ("false").
  static constexpr std::size_t kMarkRoom = 5;
  Kind kind = kOther;
  std::vector<TextEncoder::PlainField> plain;  // kPlain
  int field = 0;                               // kShort, kOther
  int column = 0;                              // kShort, kOther, kMark
  std::size_t offset = 0, length = 0;          // kShort: its bytes in the record
  std::unique_ptr<ShortTexts> shortTexts;      // kShort

  // The field's bytes in `record` (fewer, or none, past a shorter record's end).
  std::string_view Bytes(std::string_view record) const {
    return offset >= record.size() ? std::string_view() : record.substr(offset, length);
  }
};

// Prints the records of `records` that `options` chooses, their typed
// values when `options.typed` (JSON only, wide records only); returns the
// exit status.
template <typename Records>
int DumpRecords(Records& records, const DumpOptions& options, OutputBuffer& output) {
  const TextFormat format = options.format;
  const bool typed = options.typed;
  const RecordSelection& selection = options.selection;
  const TextEncoder encoder(format, records.Source(), options.layout);
  DumpColumns chosen;
  const bool utf8 = records.Source() == TextSource::kUtf8;
  if (const auto problem = ChooseColumns(records.Names(), utf8, selection, chosen)) {
    records.Report(*problem);
    return kExitError;
  }
  constexpr int kMarkColumn = DumpColumns::kMarkColumn;
  const std::vector<int>& fields = chosen.fields;
  const std::vector<std::string>& columns = chosen.names;
  RecordFilter filter;
  if (const auto problem =
          ChooseByContents(filter, chosen, options.match, options.conditions, records)) {
    records.Report(*problem);
    return kExitError;
  }
  const int columnCount = static_cast<int>(columns.size());
  const bool json = format == TextFormat::kJson;

  if (options.bom) output.Text() += "\xEF\xBB\xBF";
  if (!json && options.header) {
    std::string& out = output.Text();
    for (int i = 0; i < columnCount; ++i) {
      if (i > 0) out += encoder.Separator();
      encoder.Append(out, columns[static_cast<std::size_t>(i)]);
    }
    out += encoder.LineEnd();
  }
  // What comes before each column, made once: "{" or "," and the JSON key
  // ("NAME":), or the separator. And how each field is written.
  std::vector<Piece> before;
  std::vector<FieldStep> steps;
  const Piece lineEnd(json ? "}" + std::string(encoder.LineEnd()) : std::string(encoder.LineEnd()));
  // The room a record's pieces and the fields that need no View take.
  std::size_t recordRoom = lineEnd.Room();
  // Short fields whose outputs are kept (half a MiB each, at most).
  constexpr int kMaxShortFields = 4;
  int shortFields = 0;
  for (int c = 0; c < columnCount; ++c) {
    std::string text;
    if (json) {
      text = c == 0 ? "{" : ",";
      encoder.Append(text, columns[static_cast<std::size_t>(c)]);
      text += ':';
    } else if (c > 0) {
      text = encoder.Separator();
    }
    before.emplace_back(text);
    const int i = fields[static_cast<std::size_t>(c)];
    if (i == kMarkColumn) {
      FieldStep& step = steps.emplace_back();
      step.kind = FieldStep::kMark;
      step.column = c;
      recordRoom += before.back().Room() + FieldStep::kMarkRoom;
      continue;
    }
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
    step.column = c;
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
  Progress progress("dump", records.Total());
  RecordBlock block(output);
  std::string scratch, padded, readError;
  JsonValue value;
  std::int64_t record = 0;
  // A field whose text could not be had, named; the dump goes on.
  static constexpr const char* kNoMemory = "not enough memory for its text";
  const auto ReportField = [&](int i, const std::string& cause) {
    progress.Clear();
    const std::string& name = records.Names()[static_cast<std::size_t>(i)];
    records.Report(
        "record " + std::to_string(record) + ", " +
        dbf::FieldLabel(records.Source() == TextSource::kUtf8 ? name : dbf::cp1252::ToUtf8(name),
                        static_cast<std::size_t>(i) + 1) +
        ": " + cause);
    status = kExitError;
  };
  ChosenRecords<Records> chosenRecords(records, selection, filter);
  while (chosenRecords.Next(readError)) {
    record = records.RecordNumber();
    if (json && columnCount == 0) block.Put("{");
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
      out = before[static_cast<std::size_t>(step.column)].WriteAt(out);
      if (step.kind == FieldStep::kMark) {
        const bool deleted = IsDeletedRecord(bytes);
        const std::string_view shown = json ? (deleted ? "true" : "false") : (deleted ? "*" : "");
        std::memcpy(out, shown.data(), shown.size());
        out += shown.size();
        continue;
      }
      const int i = step.field;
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
        if constexpr (std::is_same_v<Records, ToolRecords>) {
          if (typed) {
            records.Typed(i, value);
            if (value.kind == JsonValue::kString) {
              // Encoded straight from the value (a memo may be large): the
              // room the encoder reads past a text's end is added to it.
              const std::size_t size = value.text.size();
              value.text.append(TextEncoder::kReadablePast, '\0');
              WriteField(block, encoder, std::string_view(value.text).substr(0, size), value.text,
                         padded);
            } else {
              scratch.clear();
              AppendJson(encoder, value, scratch);
              block.Put(scratch);
            }
            out = block.Room(recordRoom);
            continue;
          }
        }
        text = records.View(i, scratch);
      } catch (const std::exception& e) {
        // A value that is none, a memo the medium no longer gives, or one
        // too big for memory: named, and the dump goes on.
        ReportField(i, dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? kNoMemory : e.what());
        text = {};
        if (typed) {
          block.Put("null");
          out = block.Room(recordRoom);
          continue;
        }
        failed = true;
      }
      // A long text made in `scratch` (a memo) gets the encoder's room
      // there instead of a padded copy.
      constexpr std::size_t kLongText = 4096;
      std::string_view room = bytes;
      try {
        if (text.size() > kLongText && text.data() == scratch.data()) {
          const std::size_t size = text.size();
          scratch.append(TextEncoder::kReadablePast, '\0');
          text = std::string_view(scratch).substr(0, size);
          room = scratch;
        }
        const std::string_view written = WriteField(block, encoder, text, room, padded);
        if (step.kind == FieldStep::kShort && !failed) step.shortTexts->Keep(key, written);
      } catch (const std::bad_alloc&) {
        // A text too big to be written (a memo): the field stays empty.
        const std::size_t size = text.size();
        text = {};
        std::string().swap(scratch);
        std::string().swap(padded);
        ReportField(i, "its text of " + std::to_string(size) + " bytes does not fit in memory");
        WriteField(block, encoder, {}, bytes, padded);
      }
      out = block.Room(recordRoom);
    }
    block.End(lineEnd.WriteAt(out));
    if (!block.FlushWhenFull()) break;
    progress.Update(record);
  }
  progress.Clear();
  block.Finish();
  if (chosenRecords.Failed()) status = kExitError;
  if (!readError.empty()) {
    records.Report(readError);
    status = kExitError;
    output.Abandon();  // an output file is not put in place with records missing
  }
  if (records.ReportLost()) status = kExitError;
  if constexpr (std::is_same_v<Records, ToolRecords>) {
    if (records.LeftBytesUnread()) status = kExitError;
  }
  const int finished = output.Finish(status);
  // Said once the output is in place: after a failed write it is no news.
  if constexpr (std::is_same_v<Records, ToolRecords>) {
    if (options.deletedNotice && finished == status) {
      ReportSkippedDeleted(records.Path(), chosenRecords.SkippedDeleted());
    }
  }
  return finished;
}

// The dump of the one FILE `path` into `output`; the exit status.
int DumpFile(const DumpOptions& options, const std::string& path,
             const dbf::TDateFormat& dateFormat, OutputBuffer& output) {
  StandardInput input(path);
  if (const auto error = input.Problem()) {
    PrintFileError(path, *error);
    return kExitError;
  }
  const std::string& readPath = input.Path();
  if (!options.read.strict) {
    ToolRecords records;
    if (const auto error = records.Open(path, input, options.read, dateFormat)) {
      PrintFileError(path, *error);
      return kExitError;
    }
    return DumpRecords(records, options, output);
  }
  if (options.inMemory) {
    dbf::TMDBFTable table;
    table.SetDateFormat(dateFormat);
    if (const auto error = OpenArchiveTable(table, readPath)) {
      PrintError(*error);
      return kExitError;
    }
    TableRecords records(table, path);
    return DumpRecords(records, options, output);
  }
  dbf::RecordStream stream;
  if (const auto error = stream.Open(readPath)) {
    PrintError(*error);
    return kExitError;
  }
  StreamedRecords records(stream, dateFormat, path);
  return DumpRecords(records, options, output);
}

}  // namespace

int RunDump(const std::vector<std::string>& args) {
  DumpOptions options;
  if (const auto exit = ParseDumpOptions(args, options)) return *exit;
  if (options.sqlite) return DumpIntoSqlite(options);
  const dbf::TDateFormat dateFormat(options.datePattern);
  if (!options.output && !options.outputDir) {
    OutputBuffer output;
    return DumpFile(options, options.paths.front(), dateFormat, output);
  }
  int status = kExitOk;
  for (const std::string& path : options.paths) {
    const std::string target = options.output ? *options.output : OutputFileFor(options, path);
    if (const auto problem = WhyNotOutputFile(target, options.paths)) {
      PrintFileError(target, *problem);
      status = kExitError;
      continue;
    }
    try {
      // Until the dump has finished, `target` stays as it was; a dump that
      // fails removes the temporary file with `file`.
      dbf::ReplacingFile file = dbf::ReplacingFile::Create(target);
      OutputBuffer output(file, target);
      if (DumpFile(options, path, dateFormat, output) != kExitOk) status = kExitError;
    } catch (const dbf::Exception& e) {
      PrintError(std::string("quorvel-dbf: ") + e.what());
      status = kExitError;
    }
  }
  return status;
}

}  // namespace quorvel_dbf
