// A damaged medium made by the read-fault seam (file_io.h): the load (from
// the medium, or from the start-up's read into memory) and the record stream
// (on one thread and read ahead) keep every record outside the failing
// sectors and name the lost ones. The same on a real file system of the
// tests' own, with the memo file: tests/damaged.
#include "dbf/salvage_read.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dbf/dbf_access.h"
#include "dbf/file_io.h"
#include "dbf/file_preread.h"
#include "dbf/record_list.h"
#include "dbf/record_stream.h"
#include "dbf_test_support.h"

namespace dbf::test {
namespace {

// Sets QUORVEL_DBF_READ_AHEAD to `value`, or removes it for null.
void SetReadAhead(const char* value) {
#if defined(_WIN32)
  ::_putenv_s("QUORVEL_DBF_READ_AHEAD", value ? value : "");
#else
  if (value) {
    ::setenv("QUORVEL_DBF_READ_AHEAD", value, 1);
  } else {
    ::unsetenv("QUORVEL_DBF_READ_AHEAD");
  }
#endif
}

// Sectors that fail for one scope.
class FailingSectors {
 public:
  explicit FailingSectors(std::set<std::uint64_t> sectors) {
    SetFailingSectorsForTesting(
        [sectors = std::move(sectors)](std::uint64_t s) { return sectors.count(s) > 0; });
  }
  ~FailingSectors() { SetFailingSectorsForTesting({}); }
};

// `count` records of 100 bytes, each telling its number.
std::string Numbered(int count, std::uint16_t& headerLength) {
  DbfFixture fixture;
  fixture.fields = {{"TEXT", 'C', 99}};
  for (int i = 1; i <= count; ++i) {
    std::string text = "record " + std::to_string(i);
    fixture.records.push_back(" " + text + std::string(99 - text.size(), '.'));
  }
  headerLength = 32 + 32 + 1;
  return BuildDbf(fixture);
}

// The numbers of the records (100 bytes from `headerLength` on) that touch a sector.
std::vector<std::uint64_t> Touching(const std::set<std::uint64_t>& sectors, int count,
                                    std::uint16_t headerLength) {
  std::vector<std::uint64_t> numbers;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t begin = headerLength + std::uint64_t{100} * i, end = begin + 100;
    for (const std::uint64_t s : sectors) {
      if (begin < (s + 1) * kSectorSize && end > s * kSectorSize) {
        numbers.push_back(static_cast<std::uint64_t>(i) + 1);
        break;
      }
    }
  }
  return numbers;
}

std::vector<std::uint64_t> NumbersOf(const std::vector<std::string>& records) {
  std::vector<std::uint64_t> numbers;
  for (const std::string& r : records) numbers.push_back(std::stoull(r.substr(8)));
  return numbers;
}

TEST(Salvage, OnlyTheRecordsInUnreadableSectorsAreLost) {
  const struct Case {
    const char* what;
    int records;
    std::set<std::uint64_t> sectors;
  } cases[] = {
      {"one sector amid the records", 200, {5}},
      {"two sectors apart", 200, {2, 7}},
      {"two sectors side by side", 200, {3, 4}},
      {"the last sector", 200, {9}},
      {"one sector inside a later quarter-MiB block", 10000, {300}},
      {"a run past the hopeless limit",
       10000,
       {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211}},
      {"a sector in every block", 12000, {1, 140, 280, 420, 560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::uint16_t headerLength = 0;
    WriteFile(dir.File("t.dbf"), Numbered(c.records, headerLength));
    const std::vector<std::uint64_t> lost = Touching(c.sectors, c.records, headerLength);
    std::vector<std::uint64_t> kept;
    for (int i = 1; i <= c.records; ++i) {
      if (std::find(lost.begin(), lost.end(), std::uint64_t(i)) == lost.end()) kept.push_back(i);
    }
    const FailingSectors failing(c.sectors);

    TDBFAccess access;
    access.LoadFromFile(dir.File("t.dbf"));
    std::vector<std::string> loaded;
    for (std::size_t i = 0; i < access.Structure().RecordList->Count(); ++i) {
      loaded.emplace_back(access.Structure().RecordList->Text(i));
    }
    EXPECT_EQ(NumbersOf(loaded), kept) << "load";
    EXPECT_EQ(access.Structure().Lost.numbers, lost) << "load";
    EXPECT_EQ(access.Structure().Lost.error, EIO);

    {
      // The same load from the start-up's read of the file into memory.
      FilePreread preread({dir.File("t.dbf")});
      FilePreread::SetCurrent(&preread);
      while (!preread.Finished()) std::this_thread::yield();
      TDBFAccess fromMemory;
      fromMemory.LoadFromFile(dir.File("t.dbf"));
      std::vector<std::string> texts;
      for (std::size_t i = 0; i < fromMemory.Structure().RecordList->Count(); ++i) {
        texts.emplace_back(fromMemory.Structure().RecordList->Text(i));
      }
      EXPECT_EQ(texts, loaded) << "load from the start-up's read";
      EXPECT_EQ(fromMemory.Structure().Lost.numbers, lost) << "load from the start-up's read";
      EXPECT_FALSE(preread.TakeFile(dir.File("t.dbf"))) << "taken once";
    }

    for (const char* ahead : {"0", "1"}) {
      SetReadAhead(ahead);
      RecordStream stream;
      stream.ReadAheadWhereWorthwhile();
      ASSERT_FALSE(stream.Open(dir.File("t.dbf")));
      std::vector<std::string> streamed;
      std::vector<std::uint64_t> numbers;
      std::string error;
      // Runs of 1 to 5 records: a run ends before a lost record.
      for (std::size_t run = 1;; run = run % 5 + 1) {
        const auto records = stream.NextRun(run, error);
        if (!records) break;
        for (std::size_t at = 0; at < records->size(); at += 100) {
          streamed.emplace_back(records->substr(at, 100));
          numbers.push_back(static_cast<std::uint64_t>(stream.NumberOfLast()) + at / 100);
        }
      }
      SetReadAhead(nullptr);
      EXPECT_EQ(error, "") << "read-ahead " << ahead;
      EXPECT_EQ(NumbersOf(streamed), kept) << "read-ahead " << ahead;
      EXPECT_EQ(numbers, kept) << "NumberOfLast, read-ahead " << ahead;
      EXPECT_EQ(stream.Lost().numbers, lost) << "read-ahead " << ahead;
    }
  }
}

// A read that meets no failure is one read, as before: nothing is salvaged.
TEST(Salvage, AWholeReadIsOneRead) {
  TempDir dir;
  std::uint16_t headerLength = 0;
  WriteFile(dir.File("t.dbf"), Numbered(50, headerLength));
  const ReadableFile file = ReadableFile::Open(dir.File("t.dbf"));
  std::string bytes(file.Size() + 100, '\0');
  const SalvagedRead read = ReadSalvaging(file, 0, bytes.data(), bytes.size());
  EXPECT_EQ(read.bytes, file.Size());  // the end of the file
  EXPECT_EQ(read.error, 0);
  EXPECT_TRUE(read.unreadable.empty());
}

TEST(Salvage, LostRecordsInWords) {
  const struct {
    std::vector<std::uint64_t> numbers;
    const char* text;
  } cases[] = {
      {{7}, "1 record could not be read (Input/output error): record 7"},
      {{21, 22, 23, 40}, "4 records could not be read (Input/output error): records 21-23, 40"},
  };
  for (const auto& c : cases) EXPECT_EQ((LostRecords{c.numbers, EIO}.Text()), c.text);
  // A long list names its first twenty ranges.
  LostRecords many{{}, EIO};
  for (std::uint64_t n = 1; n <= 60; n += 2) many.numbers.push_back(n);
  std::string first20;
  for (std::uint64_t n = 1; n <= 39; n += 2) first20 += (n > 1 ? ", " : "") + std::to_string(n);
  EXPECT_EQ(many.Text(),
            "30 records could not be read (Input/output error): records " + first20 + ", ...");
}

}  // namespace
}  // namespace dbf::test
