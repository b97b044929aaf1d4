// bench_cursor FILE...: for each DBF file, loads it through the table and prints
//  - walk: First, Next until Eof, every field's AsString, against a plain loop
//    over the same loaded bytes that trims each field (the limit); the ratio;
//  - jump: GotoBookmark to random record ids, and back and forth between two,
//    per jump;
//  - move: one move (random FirstThenMoveBy, and Next) plus reading every
//    field of the new record, per move.
// Give files of different sizes to see whether jump and move stay flat.
// Figures are medians over several passes; nothing here passes or fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dbf/mdbf_table.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double MedianSeconds(int passes, F&& run) {
  std::vector<double> times;
  for (int i = 0; i < passes; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Keeps the optimiser from dropping the work.
volatile std::size_t sink;

// The limit: a plain loop over every field of every held record that trims
// its trailing blanks.
std::size_t PlainLoop(const dbf::TMDBFTable& table) {
  std::size_t total = 0;
  const dbf::TRecordList& records = *table.RecordList();
  for (std::size_t r = 0; r < records.Count(); ++r) {
    const std::string_view bytes = records.Text(r);
    for (const dbf::TDBFField& field : *table.FieldList()) {
      std::size_t n = field.Length;
      while (n > 0 && static_cast<unsigned char>(bytes[field.Offset + n - 1]) <= ' ') --n;
      total += n;
    }
  }
  return total;
}

std::size_t ReadAllFields(dbf::TMDBFTable& table) {
  std::size_t total = 0;
  for (int i = 0; i < table.FieldCount(); ++i) total += table.Fields(i)->AsString().size();
  return total;
}

std::size_t CursorWalk(dbf::TMDBFTable& table) {
  std::size_t total = 0;
  for (table.First(); !table.Eof(); table.Next()) total += ReadAllFields(table);
  return total;
}

void Bench(const std::string& path) {
  dbf::TMDBFTable table;
  table.SetFileName(path);
  const auto loadStart = Clock::now();
  table.SetActive(true);
  const double load = std::chrono::duration<double>(Clock::now() - loadStart).count();
  const std::int32_t count = table.RecordCount();
  std::printf("%s: %d records, load %.3f s\n", path.c_str(), count, load);
  if (count == 0) return;

  sink = PlainLoop(table);  // warm-up: the first pass over fresh memory is slow
  sink = CursorWalk(table);
  // Plain loop and cursor walk alternate; the ratio is the median of the
  // per-pair ratios, which a busy machine disturbs far less than either time.
  // Small tables are walked several times per timing, so that each takes
  // long enough for a busy machine's scheduler to matter little.
  const int repeats = std::max(1, 1000000 / count);
  std::vector<double> plains, walks, ratios;
  for (int pair = 0; pair < 7; ++pair) {
    plains.push_back(MedianSeconds(1,
                                   [&] {
                                     for (int r = 0; r < repeats; ++r) sink = PlainLoop(table);
                                   }) /
                     repeats);
    walks.push_back(MedianSeconds(1,
                                  [&] {
                                    for (int r = 0; r < repeats; ++r) sink = CursorWalk(table);
                                  }) /
                    repeats);
    ratios.push_back(walks.back() / plains.back());
  }
  for (auto* v : {&plains, &walks, &ratios}) std::sort(v->begin(), v->end());
  std::printf(
      "  walk   plain loop %.1f ms, cursor %.1f ms (medians), ratio %.2f "
      "(min %.2f, max %.2f; limit 3)\n",
      plains[3] * 1e3, walks[3] * 1e3, ratios[3], ratios.front(), ratios.back());

  constexpr int kOps = 200000;
  std::mt19937 random(1);
  std::uniform_int_distribution<std::int32_t> pick(0, count - 1);
  std::vector<std::int32_t> targets(kOps);
  for (auto& t : targets) t = pick(random);

  std::vector<dbf::TBookmark> bookmarks;
  for (std::int32_t t : targets) {
    dbf::TBookmark b(4);
    const std::int32_t id = t + 1;  // ids are 1..n after an open
    std::memcpy(b.data(), &id, 4);
    bookmarks.push_back(b);
  }
  const double jump = MedianSeconds(5, [&] {
    for (const auto& b : bookmarks) table.GotoBookmark(b);
  });
  // The same jumps between two records only: no cache misses, so what is left
  // is the work of a jump, which must not grow with the table.
  const dbf::TBookmark ends[2] = {bookmarks.front(), bookmarks.back()};
  const double jumpWarm = MedianSeconds(5, [&] {
    for (int i = 0; i < kOps; ++i) table.GotoBookmark(ends[i & 1]);
  });
  const double seek = MedianSeconds(5, [&] {
    std::size_t total = 0;
    for (std::int32_t t : targets) {
      table.FirstThenMoveBy(t);
      total += ReadAllFields(table);
    }
    sink = total;
  });
  const double step = MedianSeconds(5, [&] {
    std::size_t total = 0;
    table.First();
    for (int i = 0; i < kOps; ++i) {
      if (table.Eof()) table.First();
      table.Next();
      total += ReadAllFields(table);
    }
    sink = total;
  });
  std::printf("  jump   GotoBookmark %.3f us to random records, %.3f us between two records\n",
              jump / kOps * 1e6, jumpWarm / kOps * 1e6);
  std::printf("  move   FirstThenMoveBy + all fields %.3f us, Next + all fields %.3f us\n",
              seek / kOps * 1e6, step / kOps * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_cursor FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) Bench(argv[i]);
  return 0;
}
