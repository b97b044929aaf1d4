// bench_search FILE NEEDLE... [--passes N] [--cursor]: loads FILE through the
// table once, then for each needle prints the median over N passes (default 9)
// of the in-memory work only, with the bound controls suspended as the
// archive windows and the search dialog suspend them:
//   find_ms  SearchTable from start 0, then from each match, until -1
//            (every find-next a user could make; one walk over the table);
//   list_ms  ListMatches over the whole table (the search dialog's walk),
//            the TITLE text of every match copied out;
//   cursor_ms (with --cursor, one pass) the same listing through First, Next
//            and every field's AsString, for comparison.
// Nothing here passes or fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/mdbf_table.h"
#include "dbf/search_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

template <typename F>
double MedianMillis(int passes, F&& run) {
  std::vector<double> times;
  for (int i = 0; i < passes; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(Millis(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int passes = 9;
  bool cursor = false;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--passes" && i + 1 < args.size()) {
      passes = std::max(1, std::stoi(args[++i]));
    } else if (args[i] == "--cursor") {
      cursor = true;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() < 2) {
    std::fprintf(stderr, "usage: bench_search FILE NEEDLE... [--passes N] [--cursor]\n");
    return 2;
  }

  dbf::TMDBFTable table;
  table.SetName("Table");
  table.SetFileName(positional[0]);
  const auto loadStart = Clock::now();
  table.SetActive(true);
  std::printf("loaded %d records in %.0f ms\n", table.RecordCount(), Millis(loadStart));
  const std::string listField = table.Fields(0)->FieldName();

  for (std::size_t n = 1; n < positional.size(); ++n) {
    const std::string& needle = positional[n];
    int found = 0;
    const double findMs = MedianMillis(passes, [&] {
      dbf::TControlsDisabled quiet(table);
      found = 0;
      for (std::int32_t at = 0; (at = dbf::SearchTable(table, needle, at)) != -1;) ++found;
    });
    std::size_t listed = 0, bytes = 0;
    const double listMs = MedianMillis(passes, [&] {
      dbf::TControlsDisabled quiet(table);
      std::vector<std::pair<std::int32_t, std::string>> lines;
      dbf::ListMatches(table, needle, listField, [&](std::int32_t number, std::string_view text) {
        lines.emplace_back(number, std::string(text));
      });
      listed = lines.size();
      bytes = 0;
      for (const auto& line : lines) bytes += line.second.size();
    });
    std::printf("%s: %d found, %zu listed (%zu bytes); find_ms %.3f list_ms %.3f (median of %d)",
                needle.c_str(), found, listed, bytes, findMs, listMs, passes);
    if (cursor) {
      std::size_t byCursor = 0;
      const double cursorMs = MedianMillis(1, [&] {
        dbf::TControlsDisabled quiet(table);
        dbf::ListMatchesByCursor(table, needle, listField,
                                 [&](std::int32_t, std::string_view) { ++byCursor; });
      });
      std::printf(" cursor_ms %.1f (%zu listed)", cursorMs, byCursor);
    }
    std::printf("\n");
  }
  return 0;
}
