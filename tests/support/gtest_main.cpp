// The main of every GoogleTest program. GoogleTest exits 0 when every case it
// ran was skipped, which ctest would count as a pass: here such a run exits
// kSkippedStatus, the status ctest is told means "skipped". A run that selects
// no case at all (a filter that matches nothing) fails, so that a test entry
// never passes without running anything.
#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr int kSkippedStatus = 77;

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (GTEST_FLAG_GET(list_tests)) return status;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  if (unit.test_to_run_count() == 0) {
    std::fprintf(stderr, "no test case matches the filter '%s'\n", GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  if (status == 0 && unit.skipped_test_count() == unit.test_to_run_count()) return kSkippedStatus;
  return status;
}
