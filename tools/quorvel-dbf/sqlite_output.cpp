#include "sqlite_output.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chosen_records.h"
#include "cli_support.h"
#include "dbf/cp1252.h"
#include "dbf/replacing_file.h"
#include "dbf/wide/column_kind.h"
#include "output_file.h"
#include "progress.h"
#include "standard_input.h"
#include "tool_records.h"

namespace quorvel_dbf {
namespace {

// The declared type of each kind's column; an unknown field type's column
// gets none and holds the dump's text.
const char* SqlType(dbf::ColumnKind kind) {
  switch (kind) {
    case dbf::ColumnKind::kInteger:
    case dbf::ColumnKind::kLogical:
      return "INTEGER";
    case dbf::ColumnKind::kReal:
      return "REAL";
    case dbf::ColumnKind::kText:
    case dbf::ColumnKind::kTextMemo:
    case dbf::ColumnKind::kDate:
    case dbf::ColumnKind::kDateTime:
      return "TEXT";
    case dbf::ColumnKind::kBytes:
    case dbf::ColumnKind::kBinaryMemo:
      return "BLOB";
    case dbf::ColumnKind::kNone:
      break;
  }
  return "";
}

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The table a FILE gives: its name without the extension.
std::string TableName(const std::string& path) {
  if (path == "-") return "stdin";
  const std::string stem = FileStem(path);
  return stem.empty() ? "table" : stem;
}

bool SameTableName(const std::string& a, const std::string& b) {
  // SQLite compares names with the ASCII letters folded.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (dbf::FoldByte(static_cast<unsigned char>(a[i])) !=
        dbf::FoldByte(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// A SQLite failure, with the library's words.
struct SqliteError {
  std::string text;
};

class SqliteWriter {
 public:
  SqliteWriter(const std::string& file, std::string shownName) : shownName_(std::move(shownName)) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) throw SqliteError{db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    // The file is new and private until it is renamed into place, and a
    // failure discards it whole: SQLite's own journal and syncs would only
    // slow the load. The rename's flush puts it on the disk. Large pages
    // suit records of many fields (a page of 4 KiB holds a few).
    Execute(
        "PRAGMA page_size=65536; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "PRAGMA locking_mode=EXCLUSIVE; BEGIN");
  }

  void Execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string text = message ? message : sqlite3_errmsg(db_.get());
      sqlite3_free(message);
      throw SqliteError{text};
    }
  }

  Statement Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw SqliteError{sqlite3_errmsg(db_.get())};
    }
    return Statement(statement);
  }

  void Check(int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw SqliteError{sqlite3_errmsg(db_.get())};
  }

  // Commits and closes the database.
  void Finish() {
    Execute("COMMIT");
    if (sqlite3_close(db_.release()) != SQLITE_OK) throw SqliteError{"cannot close the database"};
  }

 private:
  std::string shownName_;
  Database db_;
};

// One column's value, kept until the row is inserted (bound without a copy).
struct Cell {
  std::string text;
  DecodedValue value;
};

// Binds a number's text as an integer where it is a whole number that fits,
// otherwise as a real, otherwise (no number) as the text.
int BindNumber(sqlite3_stmt* statement, int at, const std::string& text, bool whole) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  if (whole) {
    std::int64_t n = 0;
    const auto [stop, error] = std::from_chars(begin, end, n);
    if (error == std::errc() && stop == end) return sqlite3_bind_int64(statement, at, n);
  }
  double d = 0;
  const auto [stop, error] = std::from_chars(begin, end, d);
  if (error == std::errc() && stop == end) return sqlite3_bind_double(statement, at, d);
  return sqlite3_bind_text(statement, at, begin, static_cast<int>(text.size()), SQLITE_STATIC);
}

// The records of one FILE into the table `name`. False after a failure
// that leaves the database incomplete (reported); `valueFailed` is set for
// a value that could not be read (reported, stored as NULL), and
// `skippedDeleted` to the deleted records left out.
bool AddTable(SqliteWriter& writer, ToolRecords& records, const std::string& name,
              const DumpOptions& options, bool& valueFailed, std::int64_t& skippedDeleted) {
  const RecordSelection& selection = options.selection;
  const bool utf8 = records.Source() == TextSource::kUtf8;
  DumpColumns columns;
  if (const auto problem = ChooseColumns(records.Names(), utf8, selection, columns)) {
    records.Report(*problem);
    return false;
  }
  RecordFilter filter;
  if (const auto problem =
          ChooseByContents(filter, columns, options.match, options.conditions, records)) {
    records.Report(*problem);
    return false;
  }
  const auto toUtf8 = [utf8](std::string& text) {
    if (!utf8) text = dbf::cp1252::ToUtf8(text);
  };
  // A SQLite table needs a column: a file without fields gives one holding
  // each record's number.
  constexpr int kRecordColumn = -2;
  if (columns.fields.empty()) {
    columns.fields.push_back(kRecordColumn);
    columns.names.push_back("_record");
  }
  std::vector<dbf::ColumnKind> kinds;
  std::string create = "CREATE TABLE " + Quoted(name) + " (";
  std::string insert = "INSERT INTO " + Quoted(name) + " VALUES (";
  for (std::size_t c = 0; c < columns.fields.size(); ++c) {
    const int field = columns.fields[c];
    dbf::ColumnKind kind = dbf::ColumnKind::kInteger;  // the record's number
    if (field == DumpColumns::kMarkColumn) {
      kind = dbf::ColumnKind::kLogical;
    } else if (field != kRecordColumn) {
      kind = dbf::ColumnKindOf(records.Table().Fields()[static_cast<std::size_t>(field)],
                               records.Table().Family());
    }
    kinds.push_back(kind);
    std::string column = columns.names[c];
    toUtf8(column);
    create += (c ? ", " : "") + Quoted(column) + (*SqlType(kind) ? " " : "") + SqlType(kind);
    insert += c ? ", ?" : "?";
  }
  writer.Execute(create + ")");
  Statement statement = writer.Prepare(insert + ")");
  sqlite3_stmt* const s = statement.get();

  std::vector<Cell> cells(columns.fields.size());
  Progress progress("dump", records.Total());
  ChosenRecords<ToolRecords> chosen(records, selection, filter);
  std::string readError;
  while (chosen.Next(readError)) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const int at = static_cast<int>(c) + 1;
      const int field = columns.fields[c];
      Cell& cell = cells[c];
      if (field == DumpColumns::kMarkColumn) {
        writer.Check(sqlite3_bind_int(s, at, IsDeletedRecord(records.Record()) ? 1 : 0));
        continue;
      }
      const auto bindText = [&](std::string& text) {  // a text of the records' encoding
        toUtf8(text);
        writer.Check(
            sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
      };
      if (field == kRecordColumn) {
        writer.Check(sqlite3_bind_int64(s, at, records.RecordNumber()));
        continue;
      }
      int rc = SQLITE_OK;
      try {
        if (kinds[c] == dbf::ColumnKind::kNone) {
          records.Text(field, cell.text);  // the dump's text of a type with no value of its own
          bindText(cell.text);
          continue;
        }
        records.Decoded(field, cell.value);
      } catch (const dbf::Exception& e) {
        progress.Clear();
        std::string fieldName = records.Names()[static_cast<std::size_t>(field)];
        toUtf8(fieldName);
        const std::string where = "record " + std::to_string(records.RecordNumber()) + ", field " +
                                  fieldName + ": " + e.what();
        // Bytes that are no value of the field's type ("1,200.00" in a
        // number) go in as the text a dump prints for them, where it has
        // one: nothing is lost, and the column's other values keep their type.
        try {
          records.Text(field, cell.text);
          bindText(cell.text);
          records.Report("warning: " + where + ": stored as the text '" + cell.text + "'");
        } catch (const dbf::Exception&) {
          records.Report(where);
          valueFailed = true;
          writer.Check(sqlite3_bind_null(s, at));
        }
        continue;
      }
      DecodedValue& v = cell.value;
      const auto size = static_cast<int>(v.text.size());
      switch (v.kind) {
        case dbf::ValueKind::kNull:
          rc = sqlite3_bind_null(s, at);
          break;
        case dbf::ValueKind::kNumber:
          rc = BindNumber(s, at, v.text, kinds[c] == dbf::ColumnKind::kInteger);
          break;
        case dbf::ValueKind::kBoolean:
          rc = sqlite3_bind_int(s, at, v.text == "true" ? 1 : 0);
          break;
        default:
          if (v.binary) {
            rc = sqlite3_bind_blob(s, at, v.text.data(), size, SQLITE_STATIC);
          } else {
            if (v.kind == dbf::ValueKind::kText || v.kind == dbf::ValueKind::kMemo) toUtf8(v.text);
            rc = sqlite3_bind_text(s, at, v.text.data(), static_cast<int>(v.text.size()),
                                   SQLITE_STATIC);
          }
          break;
      }
      writer.Check(rc);
    }
    writer.Check(sqlite3_step(s));
    writer.Check(sqlite3_reset(s));
    progress.Update(records.RecordNumber());
  }
  progress.Clear();
  if (chosen.Failed()) valueFailed = true;
  if (!readError.empty()) {
    records.Report(readError);
    return false;
  }
  // A record cut short at the file's end: those before it are in; so are
  // the records a damaged medium still gives, the others named.
  if (records.LeftBytesUnread()) valueFailed = true;
  if (records.ReportLost()) valueFailed = true;
  skippedDeleted = chosen.SkippedDeleted();
  return true;
}

}  // namespace

int DumpIntoSqlite(const DumpOptions& options) {
  const std::string& target = *options.output;
  std::vector<std::string> tables;
  for (std::size_t i = 0; i < options.paths.size(); ++i) {
    tables.push_back(TableName(options.paths[i]));
    for (std::size_t j = 0; j < i; ++j) {
      if (SameTableName(tables[i], tables[j])) {
        return UsageError(options.paths[j] + " and " + options.paths[i] + " both give the table '" +
                              tables[i] + "'",
                          "quorvel-dbf dump --help");
      }
    }
  }
  if (const auto problem = WhyNotOutputFile(target, options.paths)) {
    PrintFileError(target, *problem);
    return kExitError;
  }
  const dbf::TDateFormat dateFormat("yyyy-mm-dd");  // texts of unknown types only
  bool valueFailed = false;
  std::vector<std::int64_t> skippedDeleted(options.paths.size());
  try {
    // `file` removes the temporary database unless it is committed.
    dbf::ReplacingFile file = dbf::ReplacingFile::Create(target);
    {
      SqliteWriter writer(file.TemporaryName(), target);
      for (std::size_t i = 0; i < options.paths.size(); ++i) {
        const std::string& path = options.paths[i];
        StandardInput input(path);
        if (const auto error = input.Problem()) {
          PrintFileError(path, *error);
          return kExitError;
        }
        ToolRecords records;
        if (const auto error = records.Open(path, input, options.read, dateFormat)) {
          PrintFileError(path, *error);
          return kExitError;
        }
        if (!AddTable(writer, records, tables[i], options, valueFailed, skippedDeleted[i])) {
          return kExitError;
        }
      }
      writer.Finish();
    }
    if (const int error = file.Commit()) {
      PrintFileError(target, std::string("cannot write: ") + std::strerror(error));
      return kExitError;
    }
  } catch (const SqliteError& e) {
    PrintFileError(target, e.text);
    return kExitError;
  } catch (const dbf::Exception& e) {
    PrintError(std::string("quorvel-dbf: ") + e.what());
    return kExitError;
  }
  // Said once the database is in place.
  for (std::size_t i = 0; options.deletedNotice && i < options.paths.size(); ++i) {
    ReportSkippedDeleted(options.paths[i], skippedDeleted[i]);
  }
  return valueFailed ? kExitError : kExitOk;
}

}  // namespace quorvel_dbf
