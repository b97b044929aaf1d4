#include "shell/placement_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <utility>

namespace shell {
namespace {

EPlacementStoreError StoreError(const QString& text) {
  return EPlacementStoreError(text.toStdString());
}

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Text that reads back unchanged from a name=value line: the reader trims
// blanks around names and values and ends a value at the line's end.
bool SurvivesLine(const QString& text) {
  return !HasLineBreak(text) && text.trimmed() == text;
}

bool IsValidKeyName(const QString& key) {
  return !key.isEmpty() && SurvivesLine(key) && !key.contains(QLatin1Char('/')) &&
         key != QLatin1String(".") && key != QLatin1String("..");
}

bool IsValidSectionName(const QString& section) {
  return !section.isEmpty() && SurvivesLine(section) && !section.contains(QLatin1Char(']'));
}

bool IsValidValueName(const QString& name) {
  return !name.isEmpty() && SurvivesLine(name) && !name.contains(QLatin1Char('=')) &&
         !name.startsWith(QLatin1Char('['));
}

bool IsHeaderLine(const QString& line) {
  return line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}

}  // namespace

EPlacementStoreError FailedToCreateKey(const QString& key) {
  return StoreError(QStringLiteral("Failed to create key %1").arg(key));
}

EPlacementStoreError FailedToSetData(const QString& value) {
  return StoreError(QStringLiteral("Failed to set data for '%1'").arg(value));
}

EPlacementStoreError InvalidDataType(const QString& value) {
  return StoreError(QStringLiteral("Invalid data type for '%1'").arg(value));
}

QString UserConfigFolder() {
  // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base
  // directory rules say.
  const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) return QDir::cleanPath(configHome);
  return QDir::homePath() + QStringLiteral("/.config");
}

std::unique_ptr<TPlacementStore> NewUserPlacementStore() {
  return std::make_unique<TPlacementFile>(UserConfigFolder());
}

TPlacementFile::TPlacementFile(QString folder) : folder_(std::move(folder)) {}

QString TPlacementFile::FilePath(const QString& folder, const QString& key) {
  return folder + QLatin1Char('/') + key + QStringLiteral(".ini");
}

void TPlacementFile::OpenOrCreateKey(const QString& key) {
  path_.clear();
  sections_.clear();
  current_ = -1;
  firstUnsavedValue_.clear();
  if (!IsValidKeyName(key) || !QDir().mkpath(folder_)) throw FailedToCreateKey(key);

  const QString path = FilePath(folder_, key);
  const QFileInfo info(path);
  if (!info.exists()) {
    // An empty file: there is nothing that could be left half-written.
    QFile created(path);
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw FailedToCreateKey(key);
  } else {
    // Only a regular file is read: a folder, a pipe or a device in the
    // file's place is a key that cannot be opened (a pipe would block).
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) throw FailedToCreateKey(key);
    Parse(file.readAll());
  }
  path_ = path;
}

bool TPlacementFile::OpenSection(const QString& section, bool create) {
  current_ = -1;
  if (path_.isEmpty() || !IsValidSectionName(section)) throw FailedToCreateKey(section);
  if (Section* found = FindSection(section)) {
    current_ = static_cast<int>(found - sections_.data());
    return true;
  }
  if (!create) return false;
  // Kept in memory only: a section reaches the file with its first value.
  sections_.push_back({section, {}});
  current_ = static_cast<int>(sections_.size()) - 1;
  return true;
}

bool TPlacementFile::ValueExists(const QString& name) const {
  return FindValue(name) != nullptr;
}

QString TPlacementFile::ReadText(const QString& name) const {
  const Value* value = FindValue(name);
  return value != nullptr ? value->text : QString();
}

void TPlacementFile::WriteText(const QString& name, const QString& text) {
  if (current_ < 0 || !IsValidValueName(name) || !SurvivesLine(text)) throw FailedToSetData(name);
  std::vector<Value>& values = sections_[static_cast<size_t>(current_)].values;
  auto it = std::find_if(values.begin(), values.end(), [&](const Value& value) {
    return value.name.compare(name, Qt::CaseInsensitive) == 0;
  });
  if (it != values.end()) {
    *it = {name, text};
  } else {
    values.push_back({name, text});
  }
  if (firstUnsavedValue_.isEmpty()) firstUnsavedValue_ = name;
}

void TPlacementFile::Close() {
  const QString firstUnsaved = std::exchange(firstUnsavedValue_, QString());
  const QString path = std::exchange(path_, QString());
  current_ = -1;
  if (firstUnsaved.isEmpty()) return;
  // QSaveFile writes a temporary file beside the target and renames it over
  // the target on commit: readers see the old file or the new one, never a part.
  QSaveFile file(path);
  const QByteArray content = Serialize();
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
    throw FailedToSetData(firstUnsaved);
  }
}

void TPlacementFile::Parse(const QByteArray& content) {
  Section* section = nullptr;
  for (const QByteArray& rawLine : content.split('\n')) {
    const QString line = QString::fromUtf8(rawLine).trimmed();
    if (line.isEmpty()) continue;
    if (IsHeaderLine(line)) {
      const QString name = line.mid(1, line.size() - 2).trimmed();
      section = nullptr;
      if (!IsValidSectionName(name)) continue;  // damage: its values have no home
      section = FindSection(name);
      if (section == nullptr) {
        sections_.push_back({name, {}});
        section = &sections_.back();
      }
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (section == nullptr || equals <= 0) continue;  // damage
    const QString name = line.left(equals).trimmed();
    if (!IsValidValueName(name)) continue;
    const bool known = std::any_of(
        section->values.begin(), section->values.end(),
        [&](const Value& value) { return value.name.compare(name, Qt::CaseInsensitive) == 0; });
    // A name given twice in one section: the first one counts.
    if (!known) section->values.push_back({name, line.mid(equals + 1).trimmed()});
  }
}

QByteArray TPlacementFile::Serialize() const {
  QString text;
  for (const Section& section : sections_) {
    if (section.values.empty()) continue;
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += QLatin1Char('[') + section.name + QStringLiteral("]\n");
    for (const Value& value : section.values) {
      text += value.name + QLatin1Char('=') + value.text + QLatin1Char('\n');
    }
  }
  return text.toUtf8();
}

TPlacementFile::Section* TPlacementFile::FindSection(const QString& name) {
  for (Section& section : sections_) {
    if (section.name.compare(name, Qt::CaseInsensitive) == 0) return &section;
  }
  return nullptr;
}

const TPlacementFile::Value* TPlacementFile::FindValue(const QString& name) const {
  if (current_ < 0) return nullptr;
  for (const Value& value : sections_[static_cast<size_t>(current_)].values) {
    if (value.name.compare(name, Qt::CaseInsensitive) == 0) return &value;
  }
  return nullptr;
}

}  // namespace shell
