// libFuzzer target for the command-line tool's output: any table, dumped in
// each of its formats or searched, by the wider reading or the browser's,
// beside a .cpg of any text and on a damaged medium. The tool must end with
// its own exit status (0, 1 for a search that found nothing, 2) and never
// crash or read out of bounds (the sanitizers watch). Its output goes to
// /dev/null; its messages to standard error, which a run closes with
// -close_fd_mask=2 (libFuzzer still reports). See docs/fuzzing.md.
//
// Input: byte 0 picks the words: bits 0..1 the format (csv, tsv, json,
// json --typed), bit 2 --strict, bit 3 --in-memory (with --strict), bits 4
// and 5 a damaged medium's failing sectors (none, or one of three patterns;
// fuzz_input.h), bit 6 a search for the input's last 3 bytes instead of a
// dump, bit 7 a .cpg beside the table holding the input's last 16 bytes.
// The table's bytes follow.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "subcommands.h"

const char* const fuzz_input::kTargetName = "tool_output_fuzzer";

namespace {

using fuzz_input::Fail;
using fuzz_input::WorkFolder;
using fuzz_input::WriteInput;

// The tool's output goes nowhere: the checks are its status and the
// sanitizers.
void SilenceOutput() {
  static const bool silenced = [] {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) {
      Fail("cannot send the output to /dev/null");
    }
    close(null);
    return true;
  }();
  (void)silenced;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SilenceOutput();
  const std::uint8_t choice = data[0];
  ++data, --size;
  const std::string table = WorkFolder() + "/t.dbf";
  const std::string cpg = WorkFolder() + "/t.cpg";
  WriteInput(table, data, size);
  unlink(cpg.c_str());
  if (choice & 0x80) WriteInput(cpg, data + size - (size < 16 ? size : 16), size < 16 ? size : 16);

  static const char* const kFormats[] = {"csv", "tsv", "json", "json"};
  std::vector<std::string> words;
  const bool search = choice & 0x40;
  words.push_back(search ? "search" : "dump");
  if (choice & 4) words.push_back("--strict");
  if ((choice & 4) && (choice & 8)) words.push_back("--in-memory");
  if (search) {
    words.push_back("--all");
    words.push_back(table);
    std::string text(reinterpret_cast<const char*>(data + size - (size < 3 ? size : 3)),
                     size < 3 ? size : 3);
    words.push_back(text.empty() ? "a" : text);
  } else {
    words.push_back("--format");
    words.push_back(kFormats[choice & 3]);
    if ((choice & 3) == 3 && !(choice & 4)) words.push_back("--typed");
    words.push_back(table);
  }
  const fuzz_input::DamagedMedium damaged(static_cast<std::uint8_t>((choice >> 4) & 3));
  const int status = quorvel_dbf::RunTool(words);
  if (status != 0 && status != 2 && !(search && status == 1)) {
    Fail("exit status", std::to_string(status));
  }
  return 0;
}
