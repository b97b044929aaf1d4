// TRecordList: records held by reference into a file image or as their own
// texts, with record ids.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dbf
