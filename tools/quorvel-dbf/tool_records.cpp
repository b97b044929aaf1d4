#include "tool_records.h"

#include "base64.h"

#include "dbf/cp1252.h"
#include "dbf/dbf_codec.h"
#include "dbf/errors.h"
#include "dbf/field_values.h"

namespace quorvel_dbf {
namespace {

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// The memo blocks the records of the table at `path` use, read anew.
std::vector<std::uint64_t> MemoBlocksInUse(const std::string& path) {
  std::vector<std::uint64_t> blocks;
  dbf::WideTable table;
  if (table.Open(path)) return blocks;
  std::string error, problem;
  while (const auto record = table.Next(error)) {
    for (const dbf::TDBFField& f : table.Fields()) {
      if (!dbf::IsMemoLetter(f.Letter, f.Length, table.Family())) continue;
      const auto value = table.Value(f, *record, problem);
      if (value && value->kind == dbf::ValueKind::kMemo) blocks.push_back(value->memoBlock);
    }
  }
  return blocks;
}

}  // namespace

std::optional<std::string> ToolRecords::Open(const std::string& path, const StandardInput& input,
                                             const ReadOptions& options,
                                             const dbf::TDateFormat& dateFormat) {
  if (auto error = table_.Open(input.Path())) return error;
  path_ = path;
  dateFormat_ = &dateFormat;
  codePage_ = options.encoding
                  ? dbf::CodePageChoice{*options.encoding, "--encoding"}
                  : dbf::ChooseCodePage(table_.LanguageDriver(), table_.Layout().languageDriverName,
                                        input.Path());
  decoder_ = dbf::TextDecoder::Create(codePage_.name);
  if (!decoder_) return "unknown encoding '" + codePage_.name + "'";  // checked before: defensive
  windows1252_ = dbf::IsWindows1252Name(codePage_.name);
  for (const auto& f : table_.Fields()) names_.push_back(FromTable(f.Name));

  if (!table_.HasMemoFields()) {
    memoSource_ = "none needed";
  } else if (options.noMemo) {
    memoSource_ = "not read (--no-memo)";
  } else if (input.IsStandardInput()) {
    memoSource_ = "none for standard input";
    PrintFileError(path,
                   "warning: a table read from standard input has no memo file: memo "
                   "fields show (Memo)");
  } else if (const auto found = dbf::FindMemoFile(path)) {
    try {
      memo_.emplace(dbf::MemoFile::Open(*found, table_.Header().Version));
      memoPath_ = memoSource_ = *found;
      // The blocks the records use end a dBASE III memo that lacks its end
      // mark: learned by a second reading of the table, only once a memo
      // runs past its first block.
      memo_->SetBlocksInUse([tablePath = input.Path()] { return MemoBlocksInUse(tablePath); });
    } catch (const dbf::Exception& e) {
      memoSource_ = "not read";
      PrintFileError(path, std::string("warning: ") + e.what() + ": memo fields show (Memo)");
    }
  } else {
    memoSource_ = "not found";
    PrintFileError(path, "warning: no memo file (.dbt or .fpt) beside it: memo fields show (Memo)");
  }
  for (const dbf::Disagreement& disagreement : table_.Layout().disagreements) {
    PrintFileError(path, disagreement.text);
  }
  return std::nullopt;
}

bool ToolRecords::HasBrowserText(int field) const {
  const dbf::TDBFField& f = Field(field);
  return f.FieldType != dbf::TFieldType::ftUnknown && !dbf::IsPlaceholderType(f.FieldType);
}

bool ToolRecords::AllBrowserTexts() const {
  if (!windows1252_ || table_.HasNullFlags()) return false;
  const auto& fields = table_.Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Without a memo file, a memo field shows the browser's placeholder.
    const bool placeholder = !memo_ && dbf::IsPlaceholderType(fields[i].FieldType);
    if (!HasBrowserText(static_cast<int>(i)) && !placeholder) return false;
  }
  return fields.empty() ||
         fields.back().Offset + fields.back().Length <= table_.Header().RecordLength;
}

bool ToolRecords::Next(std::string& error) {
  while (const auto record = table_.Next(error)) {
    number_ = table_.Stream().NumberOfLast();
    const bool deleted = static_cast<std::uint8_t>(record->front()) == dbf::kDeletedFlag;
    if ((deleted_ == DeletedRecords::kSkip && deleted) ||
        (deleted_ == DeletedRecords::kOnly && !deleted)) {
      continue;
    }
    record_ = *record;
    return true;
  }
  return false;
}

std::string ToolRecords::FromTable(std::string_view bytes) const {
  return windows1252_ ? std::string(bytes) : decoder_->ToUtf8(bytes);
}

std::optional<dbf::TypedValue> ToolRecords::Value(int field) {
  std::string problem;
  auto value = table_.Value(Field(field), record_, problem);
  if (!value) throw dbf::EConvertError(problem);
  return value;
}

std::optional<dbf::Memo> ToolRecords::MemoOf(const dbf::TypedValue& value) {
  if (!memo_) return std::nullopt;
  std::string problem;
  auto memo = memo_->Read(value.memoBlock, problem);
  if (memo && memo->unterminated && !unterminatedWarned_) {
    unterminatedWarned_ = true;
    PrintFileError(path_, "warning: memo file " + memoPath_ + ": the memo at block " +
                              std::to_string(value.memoBlock) +
                              " has no end mark: such memos end at the next block in use, or "
                              "after " +
                              std::to_string(dbf::kDbase3MemoLimit) + " bytes");
  }
  if (!memo && !memoWarned_) {
    memoWarned_ = true;
    PrintFileError(path_, "warning: memo file " + memoPath_ + ": " + problem +
                              ": such memo fields show (Memo)");
  }
  return memo;
}

void ToolRecords::Text(int field, std::string& text) {
  const dbf::TDBFField& f = Field(field);
  text.clear();
  if (dbf::NullFlagSet(table_.NullFlags(record_), f.NullBit)) return;
  if (HasBrowserText(field)) {
    try {
      dbf::ReadFieldValue(f, record_, *dateFormat_, &text);
    } catch (const dbf::EConvertError&) {
      // A date that gives no date: the wide reading's words for it (Value
      // raises them), as --typed has them; a zero date is none.
      if (!NoValue(f, record_)) {
        Value(field);
        throw;
      }
      text.clear();
      return;
    }
    // A date's text is the program's own (Windows-1252); the rest are the file's bytes.
    if (!windows1252_) {
      text = f.FieldType == dbf::TFieldType::ftDate ? dbf::cp1252::ToUtf8(text) : FromTable(text);
    }
    return;
  }
  const auto value = Value(field);
  switch (value->kind) {
    case dbf::ValueKind::kNull:
      // A memo field without a memo: empty when the memo file was read,
      // otherwise what the browser shows.
      if (dbf::IsMemoLetter(f.Letter, f.Length, table_.Family()) &&
          !(memo_ && value->memoContent == dbf::MemoContent::kText)) {
        text = dbf::PlaceholderText(value->memoContent);
      }
      return;
    case dbf::ValueKind::kMemo:
      if (value->memoContent == dbf::MemoContent::kText) {
        // A FoxPro picture or object in a memo field is no text.
        if (auto memo = MemoOf(*value); memo && !memo->binary) {
          // A memo may be large: its bytes become the text without a copy.
          text = windows1252_ ? std::move(memo->bytes) : decoder_->ToUtf8(memo->bytes);
          return;
        }
      }
      text = dbf::PlaceholderText(value->memoContent);
      return;
    case dbf::ValueKind::kText:
      text = FromTable(value->text);
      return;
    case dbf::ValueKind::kBytes:
      text = Hex(value->text);
      return;
    default:
      text = value->text;  // numbers, dates and date-times: ASCII
      return;
  }
}

bool ToolRecords::NoValue(const dbf::TDBFField& field, std::string_view record) const {
  std::string problem;
  const auto value = table_.Value(field, record, problem);
  return value && value->kind == dbf::ValueKind::kNull;
}

std::string_view ToolRecords::View(int field, std::string& scratch) {
  if (const dbf::TDBFField* plain = PlainField(field)) {
    try {
      return dbf::FieldText(*plain, record_, *dateFormat_, scratch);
    } catch (const dbf::EConvertError&) {
      // Text words it as the wide reading does.
    }
  }
  Text(field, scratch);
  return scratch;
}

const dbf::TDBFField* ToolRecords::PlainField(int field) const {
  const dbf::TDBFField& f = Field(field);
  return HasBrowserText(field) && windows1252_ && f.NullBit < 0 ? &f : nullptr;
}

void ToolRecords::Decoded(int field, DecodedValue& out) {
  auto value = Value(field);
  out.kind = value->kind;
  out.binary = false;
  out.text.clear();
  switch (value->kind) {
    case dbf::ValueKind::kNull:
      return;
    case dbf::ValueKind::kText:
      out.text = FromTable(value->text);
      return;
    case dbf::ValueKind::kBytes:
      out.binary = true;
      out.text = std::move(value->text);
      return;
    case dbf::ValueKind::kMemo: {
      auto memo = MemoOf(*value);
      if (!memo) {
        out.kind = dbf::ValueKind::kNull;  // warned once by MemoOf
        return;
      }
      // A FoxPro picture or object in a memo field is no text either.
      out.binary = memo->binary || value->memoContent != dbf::MemoContent::kText;
      // A memo may be large: its bytes become the value without a copy.
      out.text =
          out.binary || windows1252_ ? std::move(memo->bytes) : decoder_->ToUtf8(memo->bytes);
      return;
    }
    default:
      out.text = std::move(value->text);  // numbers, logicals, dates, date-times: ASCII
      return;
  }
}

void ToolRecords::Typed(int field, JsonValue& out) {
  Decoded(field, decoded_);
  out.text.clear();
  switch (decoded_.kind) {
    case dbf::ValueKind::kNull:
      out.kind = JsonValue::kNull;
      return;
    case dbf::ValueKind::kNumber:
    case dbf::ValueKind::kBoolean:
      out.kind = JsonValue::kLiteral;
      break;
    default:
      out.kind = JsonValue::kString;
      break;
  }
  if (!decoded_.binary) {
    std::swap(out.text, decoded_.text);
  } else {
    out.text = decoded_.kind == dbf::ValueKind::kBytes ? Hex(decoded_.text) : Base64(decoded_.text);
  }
}

}  // namespace quorvel_dbf
