// Where the archives come from, told when it is not what the user expects:
// an installed program that finds no disc holding all four archives shows
// its samples, and says so, naming each disc it passed over and the archive
// that disc lacks. Told once, not at every start: the notice shown is
// remembered in the user's store (the placement store's file, section
// "Archives", value "NoticeShown": a digest of the notice), and a notice
// is shown again only when it would say something else.
#pragma once

#include <QString>
#include <optional>

#include "shell/archive_location.h"

class QWidget;

namespace shell {

// What the notice says for `location`; none when the archives come from
// where the user expects them (a folder named, the program's own folder, a
// whole disc).
std::optional<QString> ArchiveNoticeText(const ArchiveLocation& location);

// Shows the notice of this run's location (CurrentArchiveLocation) in an
// information box over `owner`, unless there is none or it was shown
// before; then remembers it. A store that cannot be read or written goes to
// the standard error report.
void TellWhereArchivesComeFrom(QWidget* owner);

// The folders the archives of this run are read from, without repeats, in
// the order of kArchiveFiles: what the About box and the windows' headings
// show.
QStringList ArchiveFoldersInUse();

}  // namespace shell
