/*
 * Turns table fixtures into bytes, bytes into files, and loads or saves into plain results a test
 * can compare. BuildDbf makes the bytes, WriteFile puts them at a path, and a TDBFAccess then
 * loads them, either directly in LoadedFile or through Run, which gathers the OnError texts and
 * the silent abort. The file helpers throw when they cannot open a file, so a broken set-up does
 * not pass for a load result.
 */
#include "dbf_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "dbf/dbf_codec.h"
#include "dbf/errors.h"

namespace dbf::test {

std::string BuildDbf(const DbfFixture& fixture) {
  std::vector<FieldDescriptor> descriptors;
  for (const auto& f : fixture.fields) {
    descriptors.push_back({f.name, static_cast<std::uint8_t>(f.letter), f.length, f.decimals});
  }
  DbfHeader header =
      HeaderForFields(descriptors, static_cast<std::int32_t>(fixture.records.size()));
  header.Version = fixture.version;
  header.Year = fixture.year;
  header.Month = fixture.month;
  header.Day = fixture.day;
  // The overrides change the header's numbers, not the records written below: numRecords 5 with
  // three records gives a file that claims five and holds three.
  if (fixture.numRecords) header.NumRecords = *fixture.numRecords;
  if (fixture.headerLength) header.HeaderLength = *fixture.headerLength;
  if (fixture.recordLength) header.RecordLength = *fixture.recordLength;

  std::string out = EncodeHeaderArea(header, descriptors);
  // Records are appended as they stand, so each must bring its own flag byte and padding.
  for (const auto& r : fixture.records) out += r;
  if (fixture.endByte) out += static_cast<char>(kEndOfFile);
  out += fixture.trailer;
  return out;
}

DbfFixture SmallTable() {
  DbfFixture fixture;
  // A record takes 1 + 5 + 3 = 9 bytes; the second starts with '*', the mark of a deleted record.
  fixture.fields = {{"NAME", 'C', 5, 0}, {"QTY", 'N', 3, 0}};
  fixture.records = {" Alpha  1", "*Beta   2", " Gamma 33"};
  return fixture;
}

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers it too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void WriteFile(const std::string& path, const std::string& bytes) {
  WriteBytes(path, bytes);
  // Every file the tests build is a good fuzzing seed (docs/fuzzing.md):
  // with QUORVEL_DBF_SEED_DIR set, a copy goes there too.
  if (const char* seeds = std::getenv("QUORVEL_DBF_SEED_DIR"); seeds && bytes.size() < 65536) {
    // The name is a hash of the content, so writing the same bytes again reuses one seed file.
    WriteBytes(
        std::string(seeds) + "/test-" + std::to_string(std::hash<std::string>{}(bytes)) + ".dbf",
        bytes);
  }
}

std::string InCurrentFolder(const std::string& relative) {
  return (std::filesystem::current_path() / std::filesystem::path(relative).make_preferred())
      .string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// dir is declared before path, so it is constructed by the time path is formed from it.
LoadedFile::LoadedFile(const std::string& bytes, const std::string& name) : path(dir.File(name)) {
  WriteFile(path, bytes);
  access.LoadFromFile(path);
}

namespace {

template <typename Call>
Reported Run(TDBFAccess& access, Call call) {
  Reported r;
  // The handler holds a reference to the local r, so it is removed again before r is returned.
  access.OnError = [&r](const void*, const std::string& message) { r.messages.push_back(message); };
  try {
    call();
  } catch (const EAbort&) {
    r.aborted = true;
  }
  access.OnError = nullptr;
  return r;
}

}  // namespace

Reported LoadReported(TDBFAccess& access, const std::string& path) {
  return Run(access, [&] { access.LoadFromFile(path); });
}

Reported SaveReported(TDBFAccess& access, const std::string& path) {
  return Run(access, [&] { access.SaveToFile(path); });
}

std::string LoadMessage(const std::string& bytes) {
  TempDir dir;
  const std::string path = dir.File("t.dbf");
  WriteFile(path, bytes);
  TDBFAccess access;
  const Reported r = LoadReported(access, path);
  // A failed load must both report and abort. A message without an abort, or an abort without a
  // message, yields the marker text instead.
  if (r.aborted != !r.messages.empty()) return "<abort and message disagree>";
  return r.messages.empty() ? "" : r.messages.front();
}

}  // namespace dbf::test
