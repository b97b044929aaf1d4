// Every real DBF file of the corpus either opens through the table and gives
// the text of every field of every record, or is refused with one of the
// engine's errors. Run under the sanitizers, this also shows that no file
// makes the engine read out of bounds or leak.
#include <gtest/gtest.h>

#include "corpus_files.h"
#include "table_test_support.h"

namespace dbf::test {
namespace {

TEST(TableCorpus, EveryFileOpensOrIsRefusedCleanly) {
  const std::vector<std::string> files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << QUORVEL_CORPUS_DIR;
  int opened = 0, refused = 0, badDates = 0;
  for (const std::string& file : files) {
    ProbeTable table;
    table.SetFileName(file);
    try {
      table.SetActive(true);
    } catch (const EAbort&) {
      EXPECT_EQ(table.reported.size(), 1u) << file << ": a load failure is reported once";
      ++refused;
      continue;
    } catch (const Exception& e) {
      EXPECT_TRUE(table.reported.empty()) << file;
      EXPECT_FALSE(std::string(e.what()).empty()) << file;
      ++refused;
      continue;
    }
    ++opened;
    std::int32_t walked = 0;
    std::string text;
    for (table.First(); !table.Eof(); table.Next()) {
      ++walked;
      EXPECT_EQ(table.RecordNumber(), walked) << file;
      for (int i = 0; i < table.FieldCount(); ++i) {
        try {
          table.Fields(i)->GetText(text);
        } catch (const EConvertError&) {
          ++badDates;  // a stored date that is no date
        }
      }
    }
    EXPECT_EQ(walked, table.RecordCount()) << file;
    EXPECT_FALSE(table.Active() && !table.reported.empty()) << file;
  }
  std::printf("corpus: %zu files, %d opened, %d refused, %d unreadable dates\n", files.size(),
              opened, refused, badDates);
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace dbf::test
