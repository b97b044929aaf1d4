// libFuzzer target for the tool's wider reading: a table and its memo file
// as one input. Every table either opens or is refused with a text; every
// record of an open table has the header's record length; every field
// decodes or names its problem; every memo a field points at is read or
// refused with a text, never read outside its file (the sanitizers watch).
// See docs/fuzzing.md.
//
// Input: byte 0 picks the memo file's name (bit 0 clear: .dbt, set: .fpt),
// whether a .cpg lies beside the table holding the input's last 16 bytes
// (bit 1), whether the memo file ends in a hole of 8 MiB so that large
// memos are read (bit 2), and a damaged medium's failing sectors (bits 3
// and 4: none, or one of three patterns; fuzz_input.h); bytes 1..4 the
// table's size (little-endian, cut to what follows), then the table's
// bytes, then the memo file's. A damaged medium's records are read or
// named lost; its memos read, refused with a text, or named unreadable.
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

// A memo file's problem texts all say "memo"; a header's say which. A memo
// in a failing sector, or too big for memory, raises the engine's error.
void CheckMemo(const dbf::MemoFile& memo, std::uint64_t block, bool damaged) {
  std::string problem;
  try {
    const auto got = memo.Read(block, problem);
    if (!got && problem.empty()) Fail("memo refused without a text");
    if (got && !problem.empty()) Fail("memo read with a problem", problem);
  } catch (const dbf::EReadError& e) {
    if (!damaged) Fail("unreadable memo on a whole medium", e.what());
  } catch (const dbf::Exception& e) {
    if (std::string(e.what()).find("does not fit in memory") == std::string::npos) {
      Fail("memo read raised", e.what());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const bool foxPro = data[0] & 1;
  const bool cpg = data[0] & 2;
  const bool hole = data[0] & 4;
  const auto damage = static_cast<std::uint8_t>((data[0] >> 3) & 3);
  std::size_t tableSize = data[1] | (data[2] << 8) | (data[3] << 16) | (std::size_t{data[4]} << 24);
  data += 5, size -= 5;
  if (tableSize > size) tableSize = size;
  const std::string table = WorkFolder() + "/t.dbf";
  const std::string memoPath = WorkFolder() + (foxPro ? "/t.fpt" : "/t.dbt");
  const std::string cpgPath = WorkFolder() + "/t.cpg";
  unlink((WorkFolder() + (foxPro ? "/t.dbt" : "/t.fpt")).c_str());
  unlink(cpgPath.c_str());
  WriteInput(table, data, tableSize);
  WriteInput(memoPath, data + tableSize, size - tableSize);
  if (cpg) {
    const std::size_t cpgSize = size < 16 ? size : 16;
    WriteInput(cpgPath, data + size - cpgSize, cpgSize);
  }
  if (hole && truncate(memoPath.c_str(), static_cast<off_t>(size - tableSize + (8 << 20))) != 0) {
    Fail("cannot extend the memo file");
  }
  const fuzz_input::DamagedMedium damaged(damage);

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
      if (value->kind == dbf::ValueKind::kMemo) CheckMemo(memo, value->memoBlock, damage != 0);
      if (value->kind == dbf::ValueKind::kText) decoder->ToUtf8(value->text);
    }
  }
  // Every record the file holds was given, or named lost on a damaged medium.
  const std::size_t lost = wide.Stream().Lost().numbers.size();
  if (lost != 0 && damage == 0) Fail("records lost on a whole medium");
  if (error.empty() && records <= 2000 && records + lost != wide.Area().records) {
    Fail("records lost");
  }
  return 0;
}
