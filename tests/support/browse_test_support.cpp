/*
 * Turns rows of cell texts into the bytes of a DBF file, and keeps a file beside the running test
 * program for as long as an object lives. DbfBytes checks and pads the cells, then leaves the file
 * layout to BuildDbf; its result can be passed to FileBesideExecutable.
 */
#include "browse_test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <stdexcept>

#include "dbf/dbf_codec.h"

namespace browse::test {

std::string DbfBytes(const TableFixture& table) {
  dbf::test::DbfFixture fixture;
  fixture.year = 103, fixture.month = 7, fixture.day = 15;  // last update 2003-07-15
  fixture.fields = table.fields;
  for (const auto& cells : table.records) {
    if (cells.size() > table.fields.size()) throw std::invalid_argument("too many cells");
    std::string record(1, static_cast<char>(dbf::kLiveFlag));
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      // A row may have fewer cells than fields; the missing ones become all blanks.
      std::string cell = i < cells.size() ? cells[i] : std::string();
      const std::size_t length = table.fields[i].length;
      if (cell.size() > length) throw std::invalid_argument("cell longer than its field: " + cell);
      // Gives every record the same length: "ab" in a field of 5 becomes "ab" and three blanks.
      cell.resize(length, ' ');
      record += cell;
    }
    fixture.records.push_back(record);
  }
  return dbf::test::BuildDbf(fixture);
}

QString ExecutableFolder() {
  return QCoreApplication::applicationDirPath();
}

FileBesideExecutable::FileBesideExecutable(const QString& name, const std::string& bytes)
    : path_(ExecutableFolder() + QLatin1Char('/') + name) {
  QFile file(path_);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size())) {
    throw std::runtime_error("cannot write " + path_.toStdString());
  }
}

FileBesideExecutable::~FileBesideExecutable() {
  QFile::remove(path_);
}

}  // namespace browse::test
