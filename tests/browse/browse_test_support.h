// Helpers for the archive window tests: DBF files written in code beside the
// test executable (where the archive windows look for their tables), and a
// log of the message boxes that would have been shown.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "ui/message_box.h"

namespace browse::test {

struct FieldSpec {
  std::string name;
  char type = 'C';
  int length = 10;
};

// A dBASE III table: every record is a live record whose cells are written
// left-aligned and blank-padded (bytes as given, Windows-1252).
struct TableSpec {
  std::vector<FieldSpec> fields;
  std::vector<std::vector<std::string>> records;
};

std::string DbfBytes(const TableSpec& table);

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

// Records every message box instead of showing it; `onShow` (optional) runs
// while the box would be open.
class MessageLog {
 public:
  explicit MessageLog(std::function<void(const ui::MessageRequest&)> onShow = {});
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  const std::vector<ui::MessageRequest>& Messages() const { return messages_; }
  // The texts, in order.
  QStringList Texts() const;
  void Clear() { messages_.clear(); }

 private:
  std::vector<ui::MessageRequest> messages_;
  ui::MessageHandler previous_;
};

}  // namespace browse::test
