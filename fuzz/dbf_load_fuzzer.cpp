// libFuzzer target for the DBF loader: any bytes either load or are refused
// with one of the loader's messages. A loaded table is also saved and read
// back, which must give the same fields and records (cut or NUL-padded to
// the size of the fields, as a save writes them). See docs/fuzzing.md.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/dbf_access.h"
#include "dbf/dbf_format.h"
#include "dbf/errors.h"
#include "fuzz_input.h"

const char* const fuzz_input::kTargetName = "dbf_load_fuzzer";

namespace {

using fuzz_input::Fail;
using fuzz_input::WorkFolder;
using fuzz_input::WriteInput;

bool IsLoaderMessage(const std::string& m) {
  return m == "Incorrect DBF file" || m == "Access out of range" || m == "Wrong field definition";
}

// Loads `path`; true when it loaded, false when refused with a loader message.
bool Load(dbf::TDBFAccess& access, const std::string& path) {
  std::string message;
  int calls = 0;
  access.OnError = [&](const void*, const std::string& m) {
    message = m;
    ++calls;
  };
  try {
    access.LoadFromFile(path);
  } catch (const dbf::EAbort&) {
    if (calls != 1 || !IsLoaderMessage(message)) Fail("unexpected report:", message);
    if (access.Structure().RecordList->Count() != 0) Fail("records kept after a failed load");
    return false;
  }
  if (calls != 0) Fail("report without abort:", message);
  return true;
}

// The records a file holds: every whole record from the header length on,
// up to the first whose flag is the end byte at or after the header's
// count, less the last when it begins with the end byte and nothing follows
// it.
std::size_t RecordsHeld(const std::uint8_t* data, std::size_t size, std::size_t headerLength,
                        std::size_t recordLength, std::uint32_t statedRecords) {
  if (recordLength == 0 || headerLength >= size) return 0;
  const std::size_t whole = (size - headerLength) / recordLength;
  for (std::size_t i = statedRecords; i < whole; ++i) {
    if (data[headerLength + i * recordLength] == 0x1a) return i;
  }
  const bool lastIsEnd = whole > 0 && headerLength + whole * recordLength == size &&
                         data[headerLength + (whole - 1) * recordLength] == 0x1a;
  return lastIsEnd ? whole - 1 : whole;
}

void CheckLoaded(const dbf::TDBFAccess& access, const std::uint8_t* data, std::size_t size) {
  const auto& s = access.Structure();
  dbf::TDBFFieldList before;
  for (const auto& f : *s.FieldList) {
    if (f.Offset != dbf::RecordSizeOf(before) || f.Name.size() > 10) Fail("bad field");
    before.push_back(f);
  }
  if (s.FieldList->size() != s.NumFields) Fail("field count");
  for (std::size_t i = 0; i < s.RecordList->Count(); ++i) {
    if (s.RecordList->Text(i).size() != s.RecordLength) Fail("record length");
  }
  // An end byte in a flag's place ends the records at the file's end, and
  // at or after the header's count.
  if (s.RecordList->Count() != RecordsHeld(data, size, s.HeaderLength, s.RecordLength,
                                           static_cast<std::uint32_t>(s.NumRecords))) {
    Fail("records lost or made up");
  }
}

void CheckRoundTrip(dbf::TDBFAccess& access) {
  const std::string saved = WorkFolder() + "/saved.dbf";
  ::unlink(saved.c_str());
  // Fields longer in total than a record may be would make a file that
  // cannot load: the save is refused, and writes nothing.
  if (dbf::RecordSizeOf(*access.Structure().FieldList) > dbf::kMaxRecordLength) {
    std::string message;
    access.OnError = [&message](const void*, const std::string& m) { message = m; };
    try {
      access.SaveToFile(saved);
      Fail("a table that cannot load again was saved");
    } catch (const dbf::EAbort&) {
    }
    if (message.rfind("Cannot save file ", 0) != 0) Fail("unexpected save refusal:", message);
    if (::access(saved.c_str(), F_OK) == 0) Fail("a refused save wrote a file");
    return;
  }
  access.OnError = [](const void*, const std::string& m) { Fail("save failed:", m); };
  access.SaveToFile(saved);
  dbf::TDBFAccess again;
  if (!Load(again, saved)) Fail("a saved table does not load");
  const auto& a = access.Structure();
  const auto& b = again.Structure();
  if (a.FieldList->size() != b.FieldList->size()) Fail("fields lost in a save");
  for (std::size_t i = 0; i < a.FieldList->size(); ++i) {
    const auto& x = (*a.FieldList)[i];
    const auto& y = (*b.FieldList)[i];
    if (x.Name != y.Name || x.FieldType != y.FieldType || x.Length != y.Length ||
        x.Decimals != y.Decimals || x.Offset != y.Offset) {
      Fail("field changed in a save");
    }
  }
  if (a.RecordList->Count() != b.RecordList->Count()) Fail("record count changed in a save");
  for (std::size_t i = 0; i < b.RecordList->Count(); ++i) {
    std::string expected(a.RecordList->Text(i).substr(0, b.RecordLength));
    expected.resize(b.RecordLength, '\0');
    if (b.RecordList->Text(i) != expected) Fail("record changed in a save");
  }
}

// The same file on a damaged medium: sectors chosen by its last byte fail.
// The load is refused with a loader message or the read error of its
// header, or it keeps every record outside the failing sectors, the same as
// the whole load's, and names the others: none made up, none lost unnamed.
void CheckDamaged(const dbf::TDBFAccess* whole, const std::uint8_t* data, std::size_t size,
                  const std::string& path) {
  const fuzz_input::DamagedMedium damaged(static_cast<std::uint8_t>(1 + data[size - 1] % 2));
  dbf::TDBFAccess access;
  std::string message;
  access.OnError = [&](const void*, const std::string& m) { message = m; };
  try {
    access.LoadFromFile(path);
  } catch (const dbf::EAbort&) {
    if (!IsLoaderMessage(message) && message != dbf::ReadFailureMessage(EIO, "the header")) {
      Fail("unexpected report on a damaged medium:", message);
    }
    return;
  }
  const auto& s = access.Structure();
  const std::vector<std::uint64_t>& lost = s.Lost.numbers;
  for (std::size_t i = 1; i < lost.size(); ++i) {
    if (lost[i] <= lost[i - 1]) Fail("lost records out of order");
  }
  if (!whole) return;  // the whole file was refused: a damaged one may load
  const dbf::TRecordList& all = *whole->Structure().RecordList;
  // Zeros stand for unreadable bytes: an end byte there is gone, so the
  // damaged load may count more records, never fewer.
  if (s.RecordList->Count() + lost.size() < all.Count()) Fail("records lost unnamed");
  std::size_t kept = 0, next = 0;
  for (std::uint64_t number = 1; number <= all.Count(); ++number) {
    if (next < lost.size() && lost[next] == number) {
      ++next;
      continue;
    }
    if (kept >= s.RecordList->Count() || s.RecordList->Text(kept) != all.Text(number - 1)) {
      Fail("a readable record changed on a damaged medium");
    }
    ++kept;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WorkFolder() + "/input.dbf";
  WriteInput(path, data, size);
  dbf::TDBFAccess access;
  const bool loaded = Load(access, path);
  if (loaded) CheckLoaded(access, data, size);
  if (size > 0) CheckDamaged(loaded ? &access : nullptr, data, size, path);
  if (loaded) CheckRoundTrip(access);
  return 0;
}
