// Helpers for the archive window tests: DBF files written in code beside the
// test executable, where the archive windows look for their tables.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "dbf_test_support.h"

namespace browse::test {

using dbf::test::FieldDef;

// A dBASE III table: every record is a live record whose cells are written
// left-aligned and blank-padded (bytes as given, Windows-1252).
struct TableFixture {
  std::vector<FieldDef> fields;
  std::vector<std::vector<std::string>> records;
};

std::string DbfBytes(const TableFixture& table);

// The folder of the test executable.
QString ExecutableFolder();

// A file beside the test executable for the life of the object.
class FileBesideExecutable {
 public:
  FileBesideExecutable(const QString& name, const std::string& bytes);
  ~FileBesideExecutable();
  FileBesideExecutable(const FileBesideExecutable&) = delete;
  FileBesideExecutable& operator=(const FileBesideExecutable&) = delete;
  const QString& Path() const { return path_; }

 private:
  QString path_;
};

}  // namespace browse::test
