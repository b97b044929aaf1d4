// libFuzzer target for the tool's wider reading: a table and its memo file
// as one input. Every table either opens or is refused with a text; every
// record of an open table has the header's record length; every field
// decodes or names its problem; every memo a field points at is read or
// refused with a text, never read outside its file (the sanitizers watch).
// See docs/fuzzing.md.
//
// Input: byte 0 picks the memo file's name (even: .dbt, odd: .fpt), bytes
// 1..4 the table's size (little-endian, cut to what follows), then the
// table's bytes, then the memo file's.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "dbf/errors.h"
#include "dbf/wide/code_page.h"
#include "dbf/wide/memo_file.h"
#include "dbf/wide/wide_table.h"
#include "fuzz_input.h"

const char* const fuzz_input::kTargetName = "wide_reader_fuzzer";

namespace {

using fuzz_input::Fail;
using fuzz_input::WorkFolder;
using fuzz_input::WriteInput;

// A memo file's problem texts all say "memo"; a header's say which.
void CheckMemo(const dbf::MemoFile& memo, std::uint64_t block) {
  std::string problem;
  const auto got = memo.Read(block, problem);
  if (!got && problem.empty()) Fail("memo refused without a text");
  if (got && !problem.empty()) Fail("memo read with a problem", problem);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const bool foxPro = data[0] & 1;
  std::size_t tableSize = data[1] | (data[2] << 8) | (data[3] << 16) | (std::size_t{data[4]} << 24);
  data += 5, size -= 5;
  if (tableSize > size) tableSize = size;
  const std::string table = WorkFolder() + "/t.dbf";
  const std::string memoPath = WorkFolder() + (foxPro ? "/t.fpt" : "/t.dbt");
  unlink((WorkFolder() + (foxPro ? "/t.dbt" : "/t.fpt")).c_str());
  WriteInput(table, data, tableSize);
  WriteInput(memoPath, data + tableSize, size - tableSize);

  dbf::WideTable wide;
  if (const auto problem = wide.Open(table)) {
    if (problem->empty()) Fail("refused without a text");
    return 0;
  }
  const auto found = dbf::FindMemoFile(table);
  if (!found || *found != memoPath) Fail("memo file not found beside the table");
  const dbf::MemoFile memo = dbf::MemoFile::Open(memoPath, wide.Header().Version);
  const auto decoder = dbf::TextDecoder::Create(
      dbf::ChooseCodePage(wide.LanguageDriver(), wide.Layout().languageDriverName, table).name);
  if (!decoder) Fail("the chosen code page has no decoder");
  for (const auto& field : wide.Fields()) decoder->ToUtf8(field.Name);

  std::string error;
  std::size_t records = 0;
  while (const auto record = wide.Next(error)) {
    // The header's record length, or the fields' size where the header's cannot be right.
    if (record->size() != wide.Stream().RecordLength() || record->size() != wide.Area().stride) {
      Fail("record length");
    }
    if (++records > 2000) break;  // enough of one input
    for (const auto& field : wide.Fields()) {
      std::string problem;
      const auto value = wide.Value(field, *record, problem);
      if (!value) {
        if (problem.empty()) Fail("value refused without a text");
        continue;
      }
      if (value->kind == dbf::ValueKind::kMemo) CheckMemo(memo, value->memoBlock);
      if (value->kind == dbf::ValueKind::kText) decoder->ToUtf8(value->text);
    }
  }
  // Every record the file holds was given.
  if (error.empty() && records <= 2000 && records != wide.Area().records) Fail("records lost");
  return 0;
}
