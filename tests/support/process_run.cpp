/*
 * Runs a call with descriptors 1 and 2 pointed at temporary files, then reads those files back.
 */
#include "process_run.h"

#include <cstdio>

#include "dbf_test_support.h"
#include "temp_dir.h"

namespace dbf::test {

ProcessRun RunCaptured(const std::function<int()>& call) {
  TempDir dir;
  ProcessRun run;
  std::fflush(stdout);
  std::fflush(stderr);
  {
    const Redirected out(1, dir.File("out"));
    const Redirected err(2, dir.File("err"));
    run.status = call();
    // Buffered text must reach the files before the destructors restore the descriptors.
    std::fflush(stdout);
    std::fflush(stderr);
  }
  run.out = ReadFile(dir.File("out"));
  run.err = ReadFile(dir.File("err"));
  return run;
}

}  // namespace dbf::test
