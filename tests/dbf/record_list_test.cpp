// TRecordList: records held by reference into a file image or as their own
// texts, with record ids.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dbf/file_image.h"
#include "dbf/record_list.h"

namespace dbf {
namespace {

// Three 4-byte records after a 2-byte prefix, the second with a NUL.
TRecordList& ThreeRecords(TRecordList& list) {
  const std::string bytes("xx AAA\0BB  CCC", 14);
  list.AdoptImage(FileImage::FromBytes(bytes.data(), bytes.size()), 2, 4, 3);
  list.NumberFromOne();
  return list;
}

TEST(RecordList, AdoptedRecordsKeepEveryByte) {
  TRecordList list;
  ThreeRecords(list);
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Text(0), " AAA");
  EXPECT_EQ(list.Text(1), std::string("\0BB ", 4));
  EXPECT_EQ(list.Text(2), " CCC");
}

TEST(RecordList, ChangesKeepIdsAndCopyTexts) {
  TRecordList list;
  ThreeRecords(list);
  {
    std::string text = " new";
    list.SetText(1, text);
    text = "gone";  // the list holds its own copy
  }
  list.SetText(0, list.Text(0).substr(1));  // a view into the text it replaces
  list.Insert(3, " end", 7);
  list.Insert(0, " top", 9);
  EXPECT_EQ(list.Count(), 5u);
  const std::pair<std::string, std::int32_t> expected[] = {
      {" top", 9}, {"AAA", 1}, {" new", 2}, {" CCC", 3}, {" end", 7}};
  for (std::size_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Text(i), expected[i].first) << i;
    EXPECT_EQ(list.Id(i), expected[i].second) << i;
  }
  list.Delete(0);
  list.Delete(3);
  EXPECT_EQ(list.Text(0), "AAA");
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_THROW(list.Delete(3), std::out_of_range);
  EXPECT_THROW(list.Insert(4, "x", 1), std::out_of_range);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

// IndexOfId finds the first entry from the start with the id, and follows
// every change of ids and positions.
TEST(RecordList, IndexOfIdFollowsChanges) {
  TRecordList list;
  ThreeRecords(list);
  EXPECT_EQ(list.IndexOfId(1), 0);
  EXPECT_EQ(list.IndexOfId(3), 2);
  EXPECT_EQ(list.IndexOfId(4), -1);
  EXPECT_EQ(list.IndexOfId(0), -1);

  list.Insert(0, " new", 4);
  EXPECT_EQ(list.IndexOfId(4), 0);
  EXPECT_EQ(list.IndexOfId(3), 3);
  list.Delete(1);
  EXPECT_EQ(list.IndexOfId(1), -1);
  EXPECT_EQ(list.IndexOfId(2), 1);

  list.SetId(2, 2);  // a duplicate: the first one counts
  EXPECT_EQ(list.IndexOfId(2), 1);
  list.SetId(1, -7);
  EXPECT_EQ(list.IndexOfId(2), 2);
  EXPECT_EQ(list.IndexOfId(-7), 1);

  // Ids far apart take another way to the answer.
  list.SetId(0, 2000000000);
  list.SetId(1, -2000000000);
  EXPECT_EQ(list.IndexOfId(2000000000), 0);
  EXPECT_EQ(list.IndexOfId(-2000000000), 1);
  EXPECT_EQ(list.IndexOfId(2), 2);
  EXPECT_EQ(list.IndexOfId(5), -1);

  list.NumberFromOne();
  EXPECT_EQ(list.IndexOfId(3), 2);
  EXPECT_EQ(list.IndexOfId(2000000000), -1);
  list.Clear();
  EXPECT_EQ(list.IndexOfId(1), -1);
}

TEST(RecordList, ImageOutlivesAClearedListOnlyAsLongAsNeeded) {
  TRecordList list;
  std::weak_ptr<const FileImage> watch;
  {
    auto image = FileImage::FromBytes("abcdef", 6);
    watch = image;
    list.AdoptImage(image, 0, 3, 2);
  }
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(list.Text(1), "def");
  list.Clear();
  EXPECT_TRUE(watch.expired());
  auto image = FileImage::FromBytes("abc", 3);
  EXPECT_THROW(list.AdoptImage(image, 0, 2, 2), std::out_of_range);
}

// Loaded records are held as runs that a change splits. Random changes to
// a list loaded as two images must leave it the same as a plain vector of
// texts and ids that took the same changes.
TEST(RecordList, RandomChangesAgreeWithAPlainList) {
  struct Model {
    std::string text;
    std::int32_t id;
  };
  std::mt19937 random(7);
  const auto below = [&random](std::size_t n) {
    return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
  };
  for (int round = 0; round < 20; ++round) {
    TRecordList list;
    std::vector<Model> model;
    std::string bytes;
    for (int i = 0; i < 60; ++i) bytes += "r" + std::to_string(100 + i);
    list.AdoptImage(FileImage::FromBytes(bytes.data(), bytes.size()), 0, 4, 30);
    list.AdoptImage(FileImage::FromBytes(bytes.data(), bytes.size()), 120, 4, 30);
    for (int i = 0; i < 60; ++i) model.push_back({bytes.substr(4 * i, 4), 0});
    for (int step = 0; step < 200; ++step) {
      const std::string text = "n" + std::to_string(step);
      const auto id = static_cast<std::int32_t>(below(80));  // duplicates on purpose
      switch (below(model.empty() ? 2 : 6)) {
        case 0: {
          const std::size_t at = below(model.size() + 1);
          list.Insert(at, text, id);
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), {text, id});
          break;
        }
        case 1:
          list.NumberFromOne();
          for (std::size_t i = 0; i < model.size(); ++i)
            model[i].id = static_cast<std::int32_t>(i + 1);
          break;
        case 2: {
          const std::size_t at = below(model.size());
          list.Delete(at);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        }
        case 3: {
          const std::size_t at = below(model.size());
          list.SetText(at, text);
          model[at].text = text;
          break;
        }
        default: {
          const std::size_t at = below(model.size());
          list.SetId(at, id);
          model[at].id = id;
          break;
        }
      }
      ASSERT_EQ(list.Count(), model.size());
      for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(list.Text(i), model[i].text) << "round " << round << " step " << step;
        ASSERT_EQ(list.Id(i), model[i].id) << "round " << round << " step " << step;
      }
      for (std::int32_t want = -1; want <= 100; ++want) {
        std::ptrdiff_t first = -1;
        for (std::size_t i = 0; i < model.size() && first < 0; ++i) {
          if (model[i].id == want) first = static_cast<std::ptrdiff_t>(i);
        }
        ASSERT_EQ(list.IndexOfId(want), first) << "id " << want << " round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace dbf
