/*
 * Composes the Italian notice that explains why sample archives are on screen, and shows it once
 * per wording. The text is built from the run's ArchiveLocation, hashed, and compared with the
 * digest kept in the user's placement store; a new digest is stored only after the message call
 * returns. The folder list for other windows comes from the same location.
 */
#include "shell/archive_notice.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include "shell/placement_store.h"
#include "ui/application_title.h"
#include "ui/error_report.h"
#include "ui/message_box.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Where the notice shown is remembered.
const QString kStoreKey = QStringLiteral("Quorvel_Vt1");
const QString kSection = QStringLiteral("Archives");
const QString kNoticeValue = QStringLiteral("NoticeShown");

QString Shown(const fs::path& path) {
  return PathToQString(path);
}

// "company.dbf", "cd_demos.dbf e company.dbf", "a, b e c".
QString NamesJoined(const std::vector<std::string>& names) {
  QStringList list;
  for (const std::string& name : names) list << QString::fromStdString(name);
  // Fewer than two names leave nothing to join, and takeLast needs a non-empty list. For a, b, c
  // it removes c, joins "a, b" and appends " e c".
  if (list.size() < 2) return list.join(QString());
  const QString last = list.takeLast();
  return list.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

// The digest a notice is remembered by: a text of any length and any
// characters kept as one plain value.
QString Digest(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

bool ShownBefore(const QString& digest) {
  const std::unique_ptr<TPlacementStore> store = NewUserPlacementStore();
  store->OpenOrCreateKey(kStoreKey);
  store->OpenSection(kSection, false);
  // A digest has 32 characters, so an empty value never matches and the notice is shown.
  const bool shown = store->ReadText(kNoticeValue) == digest;
  store->Close();
  return shown;
}

void Remember(const QString& digest) {
  const std::unique_ptr<TPlacementStore> store = NewUserPlacementStore();
  store->OpenOrCreateKey(kStoreKey);
  store->OpenSection(kSection, true);
  // Only the latest digest is kept: notices A, B, then A again are each shown.
  store->WriteText(kNoticeValue, digest);
  store->Close();
}

}  // namespace

std::optional<QString> ArchiveNoticeText(const ArchiveLocation& location) {
  if (!location.SamplesForLackOfDisc()) return std::nullopt;
  // BesideProgram adds the data folder last, so back() is the samples' folder.
  const QString samples = Shown(location.Folders().back());
  QStringList lines;
  for (const IncompleteDisc& disc : location.IncompleteDiscs()) {
    // The three-argument arg substitutes in one pass, so a "%2" inside a folder name stays as it
    // is.
    lines << QStringLiteral("Il disco in %1 non \u00E8 stato letto: %2 %3.")
                 .arg(
                     Shown(disc.folder),
                     disc.missing.size() == 1 ? QStringLiteral("manca") : QStringLiteral("mancano"),
                     NamesJoined(disc.missing));
  }
  if (lines.isEmpty()) {
    lines << QStringLiteral(
                 "Nessun disco con gli archivi \u00E8 stato trovato: sono mostrati "
                 "gli archivi di esempio di %1.")
                 .arg(samples);
  } else {
    lines << QStringLiteral("Sono mostrati gli archivi di esempio di %1.").arg(samples);
  }
  lines << QStringLiteral(
      "Per leggere gli archivi di un disco, aprirne la cartella con "
      "\u00ABApri cartella\u2026\u00BB.");
  return lines.join(QLatin1Char('\n'));
}

void TellWhereArchivesComeFrom(QWidget* owner) {
  const std::optional<QString> text = ArchiveNoticeText(CurrentArchiveLocation());
  if (!text) return;
  ui::Guarded([&] {
    const QString digest = Digest(*text);
    if (ShownBefore(digest)) return;
    ui::ShowMessage({ui::MessageKind::Information, ui::ApplicationTitle(), *text, owner});
    // If this write fails, the box has already been shown and the same notice returns at the next
    // start.
    Remember(digest);
  });
}

QStringList ArchiveFoldersInUse() {
  const ArchiveLocation location = CurrentArchiveLocation();
  QStringList folders;
  for (const std::string_view name : kArchiveFiles) {
    // PathOf falls back to the first folder for an archive found nowhere, so that folder can be
    // listed without holding it.
    const QString folder = Shown(location.PathOf(name).parent_path());
    if (!folders.contains(folder)) folders << folder;
  }
  return folders;
}

}  // namespace shell
