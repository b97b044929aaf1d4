// Loads one DBF file with TDBFAccess, as a table's open does, and holds every
// record until the end: the program measured against readall by
// run_load_bench.py. Prints the records counted and the in-process load time.
#include <chrono>
#include <cstdio>
#include <exception>

#include "dbf/dbf_access.h"
#include "dbf/errors.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dbf_load_bench FILE\n");
    return 2;
  }
  dbf::TDBFAccess access;
  std::string error;
  access.OnError = [&error](const void*, const std::string& message) { error = message; };
  const auto start = std::chrono::steady_clock::now();
  try {
    access.LoadFromFile(argv[1]);
  } catch (const dbf::EAbort&) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  const auto loaded = std::chrono::steady_clock::now();
  // Every record is counted and its flag byte read, so none can be skipped.
  const dbf::TRecordList& records = *access.Structure().RecordList;
  std::size_t deleted = 0;
  for (std::size_t i = 0; i < records.Count(); ++i) deleted += records.Text(i)[0] == '*';
  const auto counted = std::chrono::steady_clock::now();
  using ms = std::chrono::duration<double, std::milli>;
  std::printf("%zu records (%zu flagged deleted), load %.1f ms, count %.1f ms\n", records.Count(),
              deleted, ms(loaded - start).count(), ms(counted - loaded).count());
  return 0;
}
