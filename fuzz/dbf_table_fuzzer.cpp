// libFuzzer target for everything that reads a DBF file: any bytes open as a
// table and as a record stream alike, or are refused by both with the same
// text. What opens is then read the ways the browser and the tool read it:
// every field's text of every record (dates included), the records the
// stream gives against those the table holds, and a search by both walks.
// See docs/fuzzing.md.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbf/errors.h"
#include "dbf/field_values.h"
#include "dbf/mdbf_table.h"
#include "dbf/record_stream.h"
#include "dbf/search_table.h"
#include "fuzz_input.h"

const char* const fuzz_input::kTargetName = "dbf_table_fuzzer";

namespace {

using fuzz_input::Fail;
using fuzz_input::WorkFolder;
using fuzz_input::WriteInput;

// Opens the table as the browser does; the failure's text, or nothing.
std::optional<std::string> OpenTable(dbf::TMDBFTable& table, const std::string& path) {
  std::optional<std::string> reported;
  table.OnDBFError = [&reported](dbf::TMDBFTable&, const std::string& m) {
    if (reported) Fail("a second report:", m);
    reported = m;
  };
  table.SetFileName(path);
  try {
    table.SetActive(true);
  } catch (const dbf::EAbort&) {
    if (!reported) Fail("silent abort without a report");
    return reported;
  } catch (const dbf::Exception& e) {
    if (reported) Fail("a report and an error:", *reported);
    return std::string(e.what());
  }
  if (reported) Fail("report without abort:", *reported);
  return std::nullopt;
}

// A field's text, or the text of the error that making it raised.
std::string TextOrError(const std::function<std::string()>& read) {
  try {
    return "text:" + read();
  } catch (const dbf::EConvertError& e) {
    return std::string("error:") + e.what();
  }
}

// The stream gives the table's fields, its records byte for byte, and the
// same text for every field of every record.
void CompareStreamWithTable(dbf::RecordStream& stream, dbf::TMDBFTable& table) {
  const dbf::TDBFFieldList& fields = *table.FieldList();
  if (stream.Fields().size() != fields.size()) Fail("field count differs");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& a = stream.Fields()[i];
    const auto& b = fields[i];
    if (a.Name != b.Name || a.FieldType != b.FieldType || a.Length != b.Length ||
        a.Decimals != b.Decimals || a.Offset != b.Offset) {
      Fail("field differs:", b.Name);
    }
  }
  const dbf::TRecordList& records = *table.RecordList();
  std::string error;
  std::size_t index = 0;
  table.First();
  for (; const auto record = stream.Next(error); ++index, table.Next()) {
    if (index >= records.Count()) Fail("the stream gives more records");
    if (*record != records.Text(index)) Fail("record bytes differ");
    if (table.Eof() || table.RecordNumber() != static_cast<std::int32_t>(index + 1)) {
      Fail("the cursor lost its place");
    }
    for (int f = 0; f < table.FieldCount(); ++f) {
      const std::string held = TextOrError([&] { return table.Fields(f)->AsString(); });
      const std::string streamed = TextOrError([&] {
        std::string text;
        dbf::ReadFieldValue(stream.Fields()[static_cast<std::size_t>(f)], *record,
                            table.DateFormat(), &text);
        return text;
      });
      if (held != streamed) Fail("field text differs:", held + " / " + streamed);
    }
  }
  if (!error.empty()) Fail("stream read error:", error);
  if (index != records.Count()) Fail("the stream gives fewer records");
}

// Both walks find the same record, list the same lines, raise the same
// error and leave the cursor in the same place.
struct Outcome {
  std::int32_t found = 0;
  std::vector<std::pair<std::int32_t, std::string>> lines;
  std::string error;
  std::int32_t recordNumber = 0;
  bool eof = false;
  bool operator==(const Outcome&) const = default;
};

Outcome Walk(dbf::TMDBFTable& table, bool byCursor, const std::string& needle) {
  Outcome o;
  dbf::TControlsDisabled quiet(table);
  const std::string listField = table.FieldCount() > 0 ? table.Fields(0)->FieldName() : "X";
  const dbf::MatchSink sink = [&o](std::int32_t n, std::string_view t) {
    o.lines.emplace_back(n, std::string(t));
  };
  try {
    o.found =
        byCursor ? dbf::SearchTableByCursor(table, needle, 1) : dbf::SearchTable(table, needle, 1);
    if (byCursor) {
      dbf::ListMatchesByCursor(table, needle, listField, sink);
    } else {
      dbf::ListMatches(table, needle, listField, sink);
    }
  } catch (const dbf::Exception& e) {
    o.error = e.what();
  }
  o.recordNumber = table.RecordNumber();
  o.eof = table.Eof();
  return o;
}

void CompareSearches(dbf::TMDBFTable& table, const std::uint8_t* data, std::size_t size) {
  // A needle from the input's last bytes: often a piece of a record.
  const std::size_t length = size < 3 ? size : 3;
  const std::string needle(reinterpret_cast<const char*>(data + size - length), length);
  if (!(Walk(table, false, needle) == Walk(table, true, needle))) Fail("the walks disagree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WorkFolder() + "/input.dbf";
  WriteInput(path, data, size);
  dbf::TMDBFTable table;
  table.SetName("Fuzz");
  table.SetDateFormat(dbf::TDateFormat("dd/mm/yyyy"));
  const std::optional<std::string> tableError = OpenTable(table, path);
  dbf::RecordStream stream;
  const std::optional<std::string> streamError = stream.Open(path);
  if (tableError != streamError) {
    Fail("the table and the stream disagree:",
         tableError.value_or("opened") + " / " + streamError.value_or("opened"));
  }
  if (tableError) return 0;
  CompareStreamWithTable(stream, table);
  CompareSearches(table, data, size);
  return 0;
}
