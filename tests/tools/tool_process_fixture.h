// The tool run as a process over a folder holding a good and a bad table,
// shared by the process tests of every system.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/dbf_format.h"
#include "dbf_test_support.h"
#include "process_run.h"
#include "temp_dir.h"

namespace dbf::test {

using ToolRun = ProcessRun;

inline ToolRun RunTool(const std::vector<std::string>& args) {
  return RunProcess(QUORVEL_DBF_TOOL, args);
}

// Runs the tool with its standard output sent where `redirection` says
// ("> /dev/full", ">&-"); stdout is then not read.
inline ToolRun RunToolInto(const std::string& redirection, const std::vector<std::string>& args) {
  return RunProcess(QUORVEL_DBF_TOOL, args, redirection);
}

// `file` with another header length in its header (its descriptors and
// records where they are).
inline std::string WithHeaderLength(std::string file, std::uint16_t headerLength) {
  EncodeFixed16(reinterpret_cast<std::uint8_t*>(file.data()) + kHeaderHeaderLength, headerLength);
  return file;
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DbfFixture good = SmallTable();
    good.fields.push_back({"PREZZO\xe0", 'N', 6, 2});  // a Windows-1252 letter
    good.fields.push_back({"A\"B\\C", 'D', 8});        // JSON must escape these
    for (auto& r : good.records) r += " 12.50        ";
    WriteFile(dir_.File("good.dbf"), BuildDbf(good));
    DbfFixture bad = SmallTable();
    bad.version = 2;
    WriteFile(dir_.File("bad.dbf"), BuildDbf(bad));
  }
  TempDir dir_;
};

}  // namespace dbf::test
