// quorvel-dbf check FILE...: whether the tool reads each file whole, with
// every disagreement of the file with its header, and whether the archive
// browser would open it.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_support.h"
#include "dbf/cp1252.h"
#include "dbf/file_io.h"
#include "dbf/wide/wide_table.h"
#include "open_table.h"
#include "output_buffer.h"
#include "standard_input.h"
#include "subcommands.h"

namespace quorvel_dbf {
namespace {

constexpr const char* kCheckUsage =
    "Usage: quorvel-dbf check FILE...\n"
    "Read each FILE (- for standard input) as dump and search read it, every\n"
    "value of every record, and print one line per file:\n"
    "  FILE: OK (N records)\n"
    "  FILE: N records read, M values are no values of their fields\n"
    "  FILE: N records read, M records could not be read (<the cause>): records ...\n"
    "  FILE: <why it cannot be read, e.g. not a DBF file (version byte 0x89)>\n"
    "then a line for each thing in the file that does not agree with its header\n"
    "or that the tool reads in its own way (a record length, header length or\n"
    "record count the file does not bear out, a field of a type or length the\n"
    "tool does not read), as dump reports them; a line for each value that is\n"
    "no value of its field (the first ten); and a line when the archive browser\n"
    "would not open the file, or reads another number of records than it holds:\n"
    "  FILE: record 4, field WHEN: invalid date '20231340'\n"
    "  FILE: the browser would not open it: <the browser's error>\n"
    "  FILE: the browser reads N records, the file holds M\n\n"
    "  --help   show this help\n\n"
    "Exit status: 0 when every file is read whole, 2 when any cannot be read or\n"
    "loses records to a read error (a damaged medium), when a record of a file\n"
    "is cut short or a value is no value of its field, or when the output cannot\n"
    "be written.\n";

std::string Records(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " record" : " records");
}

// The most value problems told of one file; the rest are counted.
constexpr std::size_t kMaxProblemsTold = 10;

// What reading every record's values found.
struct ValueCheck {
  // `problems` counts every bad value, while `told` stops at kMaxProblemsTold; RunCheck words the
  // difference as "and N more".
  std::uint64_t records = 0, problems = 0;
  std::vector<std::string> told;  // "record 1, field WHEN: invalid date '20231340'"
  std::string readError;
};

// Reads every value of every record, as dump --typed does (memo blocks
// are not followed).
ValueCheck CheckValues(dbf::WideTable& table) {
  ValueCheck check;
  std::string problem;
  // The loop ends when Next gives no record. A text left in `readError` is what tells RunCheck a
  // failed read from the plain end of the file.
  while (const auto record = table.Next(check.readError)) {
    ++check.records;
    for (std::size_t i = 0; i < table.Fields().size(); ++i) {
      const dbf::TDBFField& field = table.Fields()[i];
      // One string serves every field, so it is emptied first: no message can carry over from the
      // field before.
      problem.clear();
      if (table.Value(field, *record, problem)) continue;
      // The count goes up before the limit is tested, so values past the tenth are still counted.
      // With 12 bad values `problems` ends at 12 and `told` at 10.
      if (++check.problems <= kMaxProblemsTold) {
        // Records and fields are both numbered from 1 here: `records` has already been raised for
        // this record, and the field index gets its + 1.
        check.told.push_back("record " + std::to_string(check.records) + ", " +
                             dbf::FieldLabel(dbf::cp1252::ToUtf8(field.Name), i + 1) + ": " +
                             problem);
      }
    }
  }
  return check;
}

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
  // With no options defined, a word such as "--all" is a usage error, while a lone "-" is an
  // operand and so reaches StandardInput.
  const CommandLine line = ParseCommandLine(args, {});
  // Tested before `help`, so a command line with both --help and an unknown option ends in the
  // usage error.
  if (!line.error.empty()) return UsageError(line.error, "quorvel-dbf check --help");
  if (line.help) {
    OutputBuffer output;
    output.Text() = kCheckUsage;
    return output.Finish(kExitOk);
  }
  if (line.operands.empty()) return UsageError("check needs a FILE", "quorvel-dbf check --help");

  OutputBuffer output;
  // Goes from kExitOk to kExitError and never back: one bad file settles the exit status, and the
  // files after it are still checked.
  int status = kExitOk;
  for (const auto& path : line.operands) {
    const std::string shownPath = ShownPath(path);
    // Points into `shownPath`, which therefore has to stay alive and unchanged until the end of
    // this pass of the loop.
    const char* shown = shownPath.c_str();
    // Both readings below open input.Path(), while the messages keep naming the operand through
    // `shown`.
    const StandardInput input(path);
    if (const auto& problem = input.Problem()) {
      output.Printf("%s: %s\n", shown, OneLine(*problem).c_str());
      status = kExitError;
      continue;
    }
    // The tool's own reading: its verdict, then each disagreement.
    dbf::WideTable wide;
    // Kept apart from `refused` because the two lead to different ends: an unreadable path is
    // opened by neither reading, but a file that only wide.Open refuses is still tried with the
    // browser's table.
    const auto unreadable = dbf::WhyNotReadable(input.Path());
    const auto refused = unreadable ? unreadable : wide.Open(input.Path());
    if (refused) {
      output.Printf("%s: %s\n", shown, OneLine(*refused).c_str());
      status = kExitError;
    } else {
      const ValueCheck values = CheckValues(wide);
      const dbf::LostRecords& lost = wide.Stream().Lost();
      // A file gets one verdict line, and lost records come first in it. Bad values are then
      // missing from that line's count, but they are still listed one by one further down.
      if (!lost.Empty()) {
        // A damaged medium: the readable records are read, the others named.
        output.Printf("%s: %s read, %s\n", shown, Records(values.records).c_str(),
                      lost.Text().c_str());
        status = kExitError;
      } else if (values.problems == 0 && values.readError.empty()) {
        // OK speaks of records and values only; lines on disagreements with the header may still
        // follow it.
        output.Printf("%s: OK (%s)\n", shown, Records(values.records).c_str());
      } else {
        output.Printf("%s: %s read, %llu %s\n", shown, Records(values.records).c_str(),
                      static_cast<unsigned long long>(values.problems),
                      values.problems == 1 ? "value is no value of its field"
                                           : "values are no values of their fields");
        status = kExitError;
      }
      // Told for information: a disagreement alone leaves `status` as it is.
      for (const dbf::Disagreement& disagreement : wide.Layout().disagreements) {
        output.Printf("%s: %s\n", shown, OneLine(disagreement.text).c_str());
      }
      for (const std::string& told : values.told) output.Printf("%s: %s\n", shown, told.c_str());
      // The subtraction cannot wrap, as `told` never holds more entries than `problems` counts.
      // For 12 and 10 the line says "and 2 more".
      if (values.problems > values.told.size()) {
        output.Printf("%s: and %llu more such values\n", shown,
                      static_cast<unsigned long long>(values.problems - values.told.size()));
      }
      // No status is set here because a non-empty `readError` rules out the OK branch, and both
      // other branches have already set kExitError.
      if (!values.readError.empty()) {
        output.Printf("%s: %s\n", shown, values.readError.c_str());
      }
      // Tested apart from the verdict: a cut record makes the exit status 2 even when every value
      // read was a value of its field.
      if (wide.Area().recordCut) status = kExitError;
    }
    // The browser's verdict, where the file is there to be opened.
    if (!unreadable) {
      dbf::TMDBFTable table;
      if (const auto error = OpenArchiveTable(table, input.Path())) {
        // The browser's refusal is printed but does not touch `status`, which answers only for the
        // tool's own reading.
        output.Printf("%s: the browser would not open it: %s\n", shown, OneLine(*error).c_str());
      } else if (!refused &&
                 static_cast<std::uint64_t>(table.RecordCount()) != wide.Area().records) {
        // Reached only when both readings opened the file, since the comparison needs the count
        // from wide.Area(). Like the refusal, a difference leaves `status` alone.
        output.Printf("%s: the browser reads %s, the file holds %llu\n", shown,
                      Records(static_cast<std::uint64_t>(table.RecordCount())).c_str(),
                      static_cast<unsigned long long>(wide.Area().records));
      }
    }
    // Gives the text a chance to go out after each file; on false the remaining files are not
    // read.
    if (!output.WriteWhenFull()) break;
  }
  return output.Finish(status);
}

}  // namespace quorvel_dbf
