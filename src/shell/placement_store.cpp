#include "shell/placement_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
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

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name read from a line (already trimmed) that a write could have made.
bool IsStoredName(QByteArrayView name) {
  return !name.isEmpty() && !name.contains('\r');
}

// Part of the file's bytes without a copy: valid while they are unchanged.
QByteArray Slice(QByteArrayView part) {
  return QByteArray::fromRawData(part.data(), part.size());
}

}  // namespace

// Section and value names are compared without regard to the case of
// ASCII letters, as registry names are (the program's own names are all
// ASCII; other bytes are compared as they are).
bool operator==(const TPlacementFile::Name& a, const TPlacementFile::Name& b) {
  return std::equal(a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

size_t qHash(const TPlacementFile::Name& name, size_t seed) {
  size_t hash = seed;
  for (const char c : name.bytes) hash = hash * 31 + static_cast<unsigned char>(AsciiLower(c));
  // Qt's integer hash mixes the bits: names that differ in one character
  // must not land in neighbouring buckets.
  return ::qHash(hash, seed);
}

EPlacementStoreError FailedToCreateKey(const QString& key) {
  return StoreError(QStringLiteral("Failed to create key %1").arg(key));
}

EPlacementStoreError FailedToSetData(const QString& value) {
  return StoreError(QStringLiteral("Failed to set data for '%1'").arg(value));
}

EPlacementStoreError InvalidDataType(const QString& value) {
  return StoreError(QStringLiteral("Invalid data type for '%1'").arg(value));
}

TPlacementFile::TPlacementFile(QString folder) : folder_(std::move(folder)) {}

QString TPlacementFile::FilePath(const QString& folder, const QString& key) {
  return folder + QLatin1Char('/') + key + QStringLiteral(".ini");
}

void TPlacementFile::OpenOrCreateKey(const QString& key) {
  path_.clear();
  sectionIndex_.clear();
  sections_.clear();
  content_.clear();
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
    content_ = file.readAll();
    Parse();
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
  sections_.push_back({section.toUtf8(), {}});
  current_ = static_cast<int>(sections_.size()) - 1;
  sectionIndex_.insert({sections_.back().name}, sections_.size() - 1);
  return true;
}

bool TPlacementFile::ValueExists(const QString& name) const {
  return FindValue(name) != nullptr;
}

QString TPlacementFile::ReadText(const QString& name) const {
  const Value* value = FindValue(name);
  return value != nullptr ? QString::fromUtf8(value->text) : QString();
}

void TPlacementFile::WriteText(const QString& name, const QString& text) {
  if (current_ < 0 || !IsValidValueName(name) || !SurvivesLine(text)) throw FailedToSetData(name);
  Value written{name.toUtf8(), text.toUtf8()};
  if (Value* value = const_cast<Value*>(FindValue(name))) {
    *value = std::move(written);
  } else {
    sections_[static_cast<size_t>(current_)].values.push_back(std::move(written));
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

void TPlacementFile::Parse() {
  // One pass over the bytes; a value line costs two slices, no copy and no
  // lookup, so that any content reads in time proportional to its size.
  Section* section = nullptr;
  const QByteArrayView content(content_);
  qsizetype lineStart = 0;
  while (lineStart < content.size()) {
    qsizetype lineEnd = content.indexOf('\n', lineStart);
    if (lineEnd < 0) lineEnd = content.size();
    const QByteArrayView line = content.sliced(lineStart, lineEnd - lineStart).trimmed();
    lineStart = lineEnd + 1;
    if (line.isEmpty()) continue;
    if (line.startsWith('[')) {
      // Whatever follows a damaged header belongs to no section.
      section = nullptr;
      if (line.size() < 2 || !line.endsWith(']')) continue;
      const QByteArrayView name = line.sliced(1, line.size() - 2).trimmed();
      if (!IsStoredName(name) || name.contains(']')) continue;
      const Name key{Slice(name)};
      const auto found = sectionIndex_.constFind(key);
      if (found != sectionIndex_.constEnd()) {
        section = &sections_[*found];
      } else {
        sectionIndex_.insert(key, sections_.size());
        section = &sections_.emplace_back(Section{key.bytes, {}});
      }
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (section == nullptr || equals <= 0) continue;  // damage
    const QByteArrayView name = line.first(equals).trimmed();
    if (!IsStoredName(name)) continue;
    section->values.push_back({Slice(name), Slice(line.sliced(equals + 1).trimmed())});
  }
}

QByteArray TPlacementFile::Serialize() const {
  QByteArray text;
  text.reserve(content_.size() + 4096);
  for (const Section& section : sections_) {
    if (section.values.empty()) continue;
    if (!text.isEmpty()) text += '\n';
    text += '[' + section.name + "]\n";
    // A name given twice: the first counts, the later ones are dropped.
    QSet<Name> written;
    written.reserve(static_cast<qsizetype>(section.values.size()));
    for (const Value& value : section.values) {
      const qsizetype before = written.size();
      written.insert({value.name});
      if (written.size() == before) continue;
      text += value.name;
      text += '=';
      text += value.text;
      text += '\n';
    }
  }
  return text;
}

TPlacementFile::Section* TPlacementFile::FindSection(const QString& name) {
  const auto it = sectionIndex_.constFind({name.toUtf8()});
  return it != sectionIndex_.constEnd() ? &sections_[*it] : nullptr;
}

const TPlacementFile::Value* TPlacementFile::FindValue(const QString& name) const {
  if (current_ < 0) return nullptr;
  const Name wanted{name.toUtf8()};
  for (const Value& value : sections_[static_cast<size_t>(current_)].values) {
    if (Name{value.name} == wanted) return &value;
  }
  return nullptr;
}

}  // namespace shell
