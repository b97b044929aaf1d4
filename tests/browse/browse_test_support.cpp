#include "browse_test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

namespace browse::test {
namespace {

void PutLittleEndian(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string DbfBytes(const TableSpec& table) {
  constexpr std::size_t kHeaderSize = 32;
  constexpr std::size_t kDescriptorSize = 32;
  std::size_t recordLength = 1;
  for (const FieldSpec& field : table.fields) recordLength += static_cast<std::size_t>(field.length);
  const std::size_t headerLength = kHeaderSize + kDescriptorSize * table.fields.size() + 1;

  std::string out(headerLength, '\0');
  out[0] = 0x03;                           // dBASE III
  out[1] = 103, out[2] = 7, out[3] = 15;  // last update 2003-07-15
  PutLittleEndian(out, 4, static_cast<std::uint32_t>(table.records.size()), 4);
  PutLittleEndian(out, 8, static_cast<std::uint32_t>(headerLength), 2);
  PutLittleEndian(out, 10, static_cast<std::uint32_t>(recordLength), 2);
  std::size_t at = kHeaderSize;
  for (const FieldSpec& field : table.fields) {
    out.replace(at, field.name.size(), field.name);
    out[at + 11] = field.type;
    out[at + 16] = static_cast<char>(field.length);
    at += kDescriptorSize;
  }
  out[at] = 0x0D;

  for (const auto& cells : table.records) {
    if (cells.size() > table.fields.size()) throw std::invalid_argument("too many cells");
    std::string record = " ";
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      std::string cell = i < cells.size() ? cells[i] : std::string();
      const auto length = static_cast<std::size_t>(table.fields[i].length);
      if (cell.size() > length) throw std::invalid_argument("cell longer than its field: " + cell);
      cell.resize(length, ' ');
      record += cell;
    }
    out += record;
  }
  out += '\x1A';
  return out;
}

QString ExecutableFolder() { return QCoreApplication::applicationDirPath(); }

FileBesideExecutable::FileBesideExecutable(const QString& name, const std::string& bytes)
    : path_(ExecutableFolder() + QLatin1Char('/') + name) {
  QFile file(path_);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    throw std::runtime_error("cannot write " + path_.toStdString());
  }
}

FileBesideExecutable::~FileBesideExecutable() { QFile::remove(path_); }

MessageLog::MessageLog(std::function<void(const ui::MessageRequest&)> onShow) {
  previous_ = ui::SetMessageHandler([this, onShow](const ui::MessageRequest& request) {
    messages_.push_back(request);
    if (onShow) onShow(request);
  });
}

MessageLog::~MessageLog() { ui::SetMessageHandler(previous_); }

QStringList MessageLog::Texts() const {
  QStringList texts;
  for (const ui::MessageRequest& message : messages_) texts << message.text;
  return texts;
}

}  // namespace browse::test
