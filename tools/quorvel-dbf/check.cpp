// quorvel-dbf check FILE...: whether each archive loads, one line per file.
#include <cstdio>
#include <string>

#include "cli_support.h"
#include "dbf/wide/wide_table.h"
#include "open_table.h"
#include "output_buffer.h"
#include "standard_input.h"
#include "subcommands.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kCheckUsage =
    "Usage: quorvel-dbf check FILE...\n"
    "Load each FILE (- for standard input) as the archive browser does and print\n"
    "one line per file:\n"
    "  FILE: OK (N records)\n"
    "  FILE: N records read, M records could not be read (<the cause>): records ...\n"
    "  FILE: <the error, e.g. Incorrect DBF file>\n"
    "then a line for each thing in the header that does not agree with the file\n"
    "(its record length, header length or record count), as dump reports them,\n"
    "and a line when the browser reads another number of records than the file\n"
    "holds:\n"
    "  FILE: the browser reads N records, the file holds M\n\n"
    "  --help   show this help\n\n"
    "Exit status: 0 when every file loads whole, 2 when any does not load or loses\n"
    "records to a read error, when the\n"
    "browser reads fewer records than a file holds, when a record of a file is cut\n"
    "short, or when the output cannot be written.\n";

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args, {});
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf check --help");
  if (line.help) {
    OutputBuffer output;
    output.Text() = kCheckUsage;
    return output.Finish(kExitOk);
  }
  if (line.operands.empty()) return UsageError("check needs a FILE", "quorvel-dbf check --help");

  OutputBuffer output;
  int status = kExitOk;
  for (const auto& path : line.operands) {
    const std::string shownPath = ShownPath(path);
    const char* shown = shownPath.c_str();
    const StandardInput input(path);
    if (const auto& problem = input.Problem()) {
      output.Printf("%s: %s\n", shown, OneLine(*problem).c_str());
      status = kExitError;
      continue;
    }
    dbf::TMDBFTable table;
    std::optional<std::int64_t> loaded;
    if (const auto error = OpenArchiveTable(table, input.Path())) {
      output.Printf("%s: %s\n", shown, OneLine(*error).c_str());
      status = kExitError;
    } else {
      loaded = table.RecordCount();
      const dbf::LostRecords& lost = table.Structure().Lost;
      if (lost.Empty()) {
        output.Printf("%s: OK (%lld records)\n", shown, static_cast<long long>(*loaded));
      } else {
        // A damaged medium: the readable records load, the others are named.
        output.Printf("%s: %lld records read, %s\n", shown, static_cast<long long>(*loaded),
                      lost.Text().c_str());
        status = kExitError;
      }
    }
    // What the wider reading finds in the header and the file.
    dbf::WideTable wide;
    if (!wide.Open(input.Path())) {
      const dbf::RecordArea& area = wide.Area();
      for (const dbf::Disagreement& disagreement : wide.Layout().disagreements) {
        output.Printf("%s: %s\n", shown, OneLine(disagreement.text).c_str());
      }
      if (loaded && static_cast<std::uint64_t>(*loaded) != area.records) {
        output.Printf("%s: the browser reads %lld records, the file holds %llu\n", shown,
                      static_cast<long long>(*loaded),
                      static_cast<unsigned long long>(area.records));
      }
      if (area.recordCut || (loaded && static_cast<std::uint64_t>(*loaded) < area.records)) {
        status = kExitError;
      }
    }
    if (!output.WriteWhenFull()) break;
  }
  return output.Finish(status);
}

}  // namespace quorvel_dbf
