// Shared by the placement tests: a fresh configuration folder per case, the
// store file's text as a person would read it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "message_recorder.h"
#include "shell/placement_store.h"

namespace placement_test {

// Points XDG_CONFIG_HOME at a new empty temporary folder for one case.
class ConfigFolder {
 public:
  ConfigFolder() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_.path() + "/config")); }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;

  QString Path() const { return root_.path() + "/config"; }
  QString StorePath(const QString& key = QStringLiteral("Quorvel_Vt1")) const {
    return shell::TPlacementFile::FilePath(Path(), key);
  }
  bool StoreExists() const { return QFile::exists(StorePath()); }

  QByteArray StoreBytes() const {
    QFile file(StorePath());
    if (!file.open(QIODevice::ReadOnly)) return "<no store file>";
    return file.readAll();
  }
  QString StoreText() const { return QString::fromUtf8(StoreBytes()); }

  void WriteStore(const QByteArray& content) const {
    QDir().mkpath(Path());
    QFile file(StorePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
  }

  // The text of value `name` in `section` of the store file, read line by
  // line as a person would; "<missing>" when there is none.
  QString StoredValue(const QString& section, const QString& name) const {
    const QStringList lines = StoreText().split(QLatin1Char('\n'));
    bool inSection = false;
    for (const QString& line : lines) {
      if (line.startsWith(QLatin1Char('['))) {
        inSection = line == QLatin1Char('[') + section + QLatin1Char(']');
      } else if (inSection && line.startsWith(name + QLatin1Char('='))) {
        return line.mid(name.size() + 1);
      }
    }
    return QStringLiteral("<missing>");
  }

 private:
  QTemporaryDir root_;
};

}  // namespace placement_test
