// DBF files built in code for the tests, written and read back, and a load
// or save that records what was reported.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbf/dbf_access.h"
#include "temp_dir.h"

namespace dbf::test {

// One field descriptor. `name` is written verbatim into bytes 0..10 (up to
// 11 bytes, NUL-filled), so a test can fill all ten name bytes and byte 10.
struct FieldDef {
  std::string name;
  char letter = 'C';
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
};

// A DBF file. Unset lengths and counts are the ones that agree with the
// fields and records; set them to make a file that disagrees.
struct DbfFixture {
  std::uint8_t version = 0x03;
  std::uint8_t year = 98, month = 6, day = 19;
  std::optional<std::int32_t> numRecords;
  std::optional<std::uint16_t> headerLength;
  std::optional<std::uint16_t> recordLength;
  std::vector<FieldDef> fields;
  std::vector<std::string> records;  // each with its deletion flag
  bool endByte = true;               // 0x1A after the last record
  std::string trailer;               // bytes after everything else
};

std::string BuildDbf(const DbfFixture& fixture);

// A small valid table: NAME C5 and QTY N3, records " Alpha  1" etc.
DbfFixture SmallTable();

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// `bytes` written as `name` into a fresh folder and loaded (a load that
// fails throws, as LoadFromFile does).
struct LoadedFile {
  explicit LoadedFile(const std::string& bytes, const std::string& name = "t.dbf");
  TempDir dir;
  std::string path;
  TDBFAccess access;
  const TRecordList& Records() const { return *access.Structure().RecordList; }
};

// The outcome of a load or a save: the texts OnError received and whether
// the call ended with the silent abort.
// `relative` made absolute against the current folder, with the system's
// own separators, as the full paths of messages are.
std::string InCurrentFolder(const std::string& relative);

struct Reported {
  std::vector<std::string> messages;
  bool aborted = false;
};
Reported LoadReported(TDBFAccess& access, const std::string& path);
Reported SaveReported(TDBFAccess& access, const std::string& path);

// The message of a load that is expected to fail ("" when it succeeded).
std::string LoadMessage(const std::string& bytes);

}  // namespace dbf::test
