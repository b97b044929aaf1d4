/*
 * Builds DBF table images in memory, puts files beside the test executable and captures message
 * box requests. A test passes the bytes from DbfBytes to FileBesideExecutable, whose lifetime
 * bounds the file's. MessageLog likewise swaps the message handler for its own lifetime, so both
 * undo their effect on destruction.
 */
#include "browse_test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

#include "dbf/dbf_codec.h"

namespace browse::test {

std::string DbfBytes(const TableSpec& table) {
  std::vector<dbf::FieldDescriptor> descriptors;
  for (const FieldSpec& field : table.fields) {
    descriptors.push_back({field.name, static_cast<std::uint8_t>(field.type),
                           static_cast<std::uint8_t>(field.length), 0});
  }
  dbf::DbfHeader header =
      dbf::HeaderForFields(descriptors, static_cast<std::int32_t>(table.records.size()));
  header.Year = 103, header.Month = 7, header.Day = 15;  // last update 2003-07-15
  std::string out = dbf::EncodeHeaderArea(header, descriptors);

  for (const auto& cells : table.records) {
    // A row may have fewer cells than fields, and the missing ones become blanks; extra cells have
    // no field to go in.
    if (cells.size() > table.fields.size()) throw std::invalid_argument("too many cells");
    std::string record(1, static_cast<char>(dbf::kLiveFlag));
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      std::string cell = i < cells.size() ? cells[i] : std::string();
      const auto length = static_cast<std::size_t>(table.fields[i].length);
      // Checked before resize, which would silently cut the cell. "Doom" in a field of length 10
      // gains six blanks.
      if (cell.size() > length) throw std::invalid_argument("cell longer than its field: " + cell);
      cell.resize(length, ' ');
      record += cell;
    }
    out += record;
  }
  out += static_cast<char>(dbf::kEndOfFile);
  return out;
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

MessageLog::MessageLog(std::function<void(const ui::MessageRequest&)> onShow) {
  // The handler captures this, so the log must stay at one address while installed.
  previous_ = ui::SetMessageHandler([this, onShow](const ui::MessageRequest& request) {
    // Stored first, so onShow already finds the request in Messages().
    messages_.push_back(request);
    if (onShow) onShow(request);
  });
}

MessageLog::~MessageLog() {
  // Nested logs must end in reverse order of creation, or a stale handler is put back.
  ui::SetMessageHandler(previous_);
}

QStringList MessageLog::Texts() const {
  QStringList texts;
  for (const ui::MessageRequest& message : messages_) texts << message.text;
  return texts;
}

}  // namespace browse::test
