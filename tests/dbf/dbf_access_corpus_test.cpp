// Every DBF file of the real-world corpus (read in place) either loads or is
// refused with one of the loader's messages; nothing else escapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "corpus_files.h"
#include "dbf/dbf_access.h"
#include "dbf/errors.h"
#include "dbf_test_support.h"

namespace dbf::test {
namespace {

namespace fs = std::filesystem;

TEST(DbfCorpus, EveryFileLoadsOrIsRefusedWithAMessage) {
  if (!fs::is_directory(QUORVEL_CORPUS_DIR)) GTEST_SKIP() << "no corpus at " << QUORVEL_CORPUS_DIR;
  const auto files = CorpusFiles();
  // A corpus directory that exists but yields no files is a failure, not a skip; otherwise the
  // loop would pass without checking anything.
  ASSERT_FALSE(files.empty());
  std::map<std::string, int> outcomes;
  for (const auto& file : files) {
    // A new object for each file keeps one file's records and structure out of the next check.
    TDBFAccess access;
    try {
      const Reported r = LoadReported(access, file);
      // Exactly one message must accompany a refusal, and a loaded file must not have exactly one.
      // This also makes messages[0] below safe to read.
      ASSERT_EQ(r.aborted, r.messages.size() == 1) << file;
      const std::string outcome = r.aborted ? r.messages[0] : "loaded";
      EXPECT_TRUE(outcome == "loaded" || outcome == "Incorrect DBF file" ||
                  outcome == "Access out of range" || outcome == "Wrong field definition")
          << file << ": " << outcome;
      ++outcomes[outcome];
      // Runs after a refusal too, so whatever records remain in the list must still have the full
      // record length.
      const TRecordList& records = *access.Structure().RecordList;
      for (std::size_t i = 0; i < records.Count(); ++i) {
        ASSERT_EQ(records.Text(i).size(), access.Structure().RecordLength) << file;
      }
    } catch (const std::exception& e) {
      // Records the failure and goes on to the next file, unlike the ASSERT checks, which end the
      // test.
      ADD_FAILURE() << file << ": escaped: " << e.what();
    }
  }
  for (const auto& [outcome, count] : outcomes)
    std::cout << "  " << count << " x " << outcome << "\n";
  // Indexing adds a zero entry when nothing loaded, so this stays after the printing loop.
  EXPECT_GT(outcomes["loaded"], 0);
}

// Files whose writers left out the end byte keep their last record.
TEST(DbfCorpus, LastRecordWithoutEndByteIsRead) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"GeospatialPython+pyshp/tests/shapefiles/edit.dbf", 663},
      {"albfernandez+javadbf/src/test/resources/continents.dbf", 7},
      {"albfernandez+javadbf/src/test/resources/countries.dbf", 177},
  };
  for (const auto& [name, records] : cases) {
    const fs::path path = fs::path(QUORVEL_CORPUS_DIR) / name;
    // The skip ends the whole test, so files listed after a missing one are not tried.
    if (!fs::exists(path)) GTEST_SKIP() << "no corpus file " << path;
    TDBFAccess access;
    access.LoadFromFile(path.string());
    EXPECT_EQ(access.Structure().RecordList->Count(), records) << name;
    EXPECT_EQ(access.Structure().NumRecords, static_cast<std::int32_t>(records)) << name;
  }
}

}  // namespace
}  // namespace dbf::test
