/*
 * Turns table descriptions into raw file bytes, puts them in throwaway directories, and runs loads
 * and saves while recording what they report. A DbfSpec passes through BuildDbf to become a byte
 * string, WriteFile stores it, and Run wraps the TDBFAccess call so that messages and an abort
 * come back as a Reported value.
 */
#include "dbf_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "dbf/dbf_format.h"
#include "dbf/errors.h"

namespace dbf::test {

std::string BuildDbf(const DbfSpec& spec) {
  // Starts at 1 for the deletion flag before the fields: lengths 5 and 3 give 9.
  std::size_t recordSize = 1;
  for (const auto& f : spec.fields) recordSize += f.length;
  const auto headerLength = spec.headerLength.value_or(
      static_cast<std::uint16_t>(HeaderLengthForFields(spec.fields.size())));

  std::string out(kHeaderSize, '\0');
  auto* h = reinterpret_cast<std::uint8_t*>(out.data());
  h[kHeaderVersion] = spec.version;
  h[kHeaderYear] = spec.year;
  h[kHeaderMonth] = spec.month;
  h[kHeaderDay] = spec.day;
  // An explicit count replaces the real one, so header and data can disagree; a count of -1 is
  // stored as FF FF FF FF.
  EncodeFixed32(h + kHeaderNumRecords, static_cast<std::uint32_t>(spec.numRecords.value_or(
                                           static_cast<std::int32_t>(spec.records.size()))));
  EncodeFixed16(h + kHeaderHeaderLength, headerLength);
  EncodeFixed16(h + kHeaderRecordLength,
                spec.recordLength.value_or(static_cast<std::uint16_t>(recordSize)));
  // Appending can move the string's buffer, so h must not be used from here on.
  for (const auto& f : spec.fields) {
    std::string d(kDescriptorSize, '\0');
    // Replaces as many bytes as it inserts, which keeps the descriptor at its full size and leaves
    // NULs after a short name.
    d.replace(0, std::min<std::size_t>(f.name.size(), 11), f.name.substr(0, 11));
    d[kDescriptorType] = f.letter;
    d[kDescriptorLength] = static_cast<char>(f.length);
    d[kDescriptorDecimals] = static_cast<char>(f.decimals);
    out += d;
  }
  out += static_cast<char>(kHeaderTerminator);
  // Extra header bytes (or fewer) as the header length says.
  out.resize(std::max<std::size_t>(headerLength, kHeaderSize), '\0');
  // Records go in as given, neither padded nor checked against the record length.
  for (const auto& r : spec.records) out += r;
  if (spec.endByte) out += static_cast<char>(kEndOfFile);
  out += spec.trailer;
  return out;
}

DbfSpec SmallTable() {
  DbfSpec spec;
  spec.fields = {{"NAME", 'C', 5, 0}, {"QTY", 'N', 3, 0}};
  // Padded by hand to flag + 5 + 3 = 9 bytes, so a changed field length means new literals; the
  // star marks the second record as deleted.
  spec.records = {" Alpha  1", "*Beta   2", " Gamma 33"};
  return spec;
}

TempDir::TempDir() {
  std::string pattern = ::testing::TempDir() + "dbf_access_XXXXXX";
  // Overwrites the X characters in place, so pattern holds the real name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Entries cannot be removed from a directory without write permission; the error code overloads
  // keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) {
    names.push_back(e.path().filename().string());
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void WriteFile(const std::string& path, const std::string& bytes) {
  WriteBytes(path, bytes);
  // Every file the tests build is a good fuzzing seed (docs/fuzzing.md):
  // with QUORVEL_DBF_SEED_DIR set, a copy goes there too.
  if (const char* seeds = std::getenv("QUORVEL_DBF_SEED_DIR"); seeds && bytes.size() < 65536) {
    // Named by content hash, so writing the same bytes again reuses one seed file.
    WriteBytes(std::string(seeds) + "/test-" + std::to_string(std::hash<std::string>{}(bytes)) +
                   ".dbf",
               bytes);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

LoadedFile::LoadedFile(const std::string& bytes, const std::string& name) : path(dir.File(name)) {
  WriteFile(path, bytes);
  access.LoadFromFile(path);
}

namespace {

template <typename Call>
Reported Run(TDBFAccess& access, Call call) {
  Reported r;
  access.OnError = [&r](const void*, const std::string& message) { r.messages.push_back(message); };
  try {
    call();
  } catch (const EAbort&) {
    r.aborted = true;
  }
  // The handler holds a reference to the local r and must not outlive this call.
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
  // An abort without a message, or a message without an abort, yields a marker text instead of
  // passing for a normal result.
  if (r.aborted != !r.messages.empty()) return "<abort and message disagree>";
  return r.messages.empty() ? "" : r.messages.front();
}

}  // namespace dbf::test
