// The memory an open takes: the file's bytes and little more, whatever the
// length of its records (a table of one-byte records has as many records as
// bytes). Measured as the growth of the process's peak resident memory
// across one open, after the kernel's peak mark is reset.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "dbf/errors.h"
#include "dbf/mdbf_table.h"
#include "dbf_test_support.h"

namespace dbf::test {
namespace {

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 if missing.
long long StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1)) * 1024;
  }
  return -1;
}

// Resets the peak mark (VmHWM) to the present resident size.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// A file of `records` records of `recordLength` bytes (fields of up to 254
// bytes making up the length), written without holding its records twice.
std::string WriteTable(const TempDir& dir, std::size_t recordLength, std::size_t records) {
  DbfFixture fixture;
  for (std::size_t left = recordLength - 1; left > 0;) {
    const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(left, 254));
    fixture.fields.push_back({"F" + std::to_string(fixture.fields.size()), 'C', length, 0});
    left -= length;
  }
  fixture.numRecords = static_cast<std::int32_t>(records);
  fixture.endByte = false;
  const std::string path = dir.File("t.dbf");
  std::string bytes = BuildDbf(fixture);
  bytes.append(recordLength * records, 'x');
  bytes += static_cast<char>(kEndOfFile);
  WriteFile(path, bytes);
  return path;
}

TEST(LoadMemory, PeakStaysNearTheFileSizeWhateverTheRecordLength) {
  if (!ResetPeak() || StatusBytes("VmHWM") < 0) GTEST_SKIP() << "no peak memory mark to reset";
  constexpr std::size_t kFileBytes = std::size_t{32} << 20;
  for (const std::size_t recordLength : {std::size_t{1}, std::size_t{7}, std::size_t{4000}}) {
    TempDir dir;
    const std::string path = WriteTable(dir, recordLength, kFileBytes / recordLength);
    ASSERT_TRUE(ResetPeak());
    const long long before = StatusBytes("VmRSS");
    {
      TMDBFTable table;
      table.SetFileName(path);
      table.SetActive(true);
      table.Last();
      EXPECT_EQ(table.RecordCount(), static_cast<int>(kFileBytes / recordLength));
    }
    const double growth = static_cast<double>(StatusBytes("VmHWM") - before);
    const double bound = 1.1 * kFileBytes + (20 << 20);
    std::printf("record length %4zu: %zu records, peak growth %.1f MiB for a %.1f MiB file\n",
                recordLength, kFileBytes / recordLength, growth / (1 << 20),
                static_cast<double>(kFileBytes) / (1 << 20));
    EXPECT_LE(growth, bound) << "record length " << recordLength;
  }
}

}  // namespace
}  // namespace dbf::test
