/*
 * Turns data link notifications into speech: DataChanged drops those that leave the record number
 * unchanged, and SayCurrent hands Announcement's text to the notice while the window is visible.
 */
#include "ui/record_announcer.h"

#include <QLabel>
#include <functional>

#include "dbf/dataset.h"
#include "ui/db_navigator.h"
#include "ui/db_text.h"
#include "ui/spoken_notice.h"

namespace ui {

RecordAnnouncer::RecordAnnouncer(DBText* headline, DBDataSource* source, QWidget* window)
    : QObject(window),
      link_(std::bind_front(&RecordAnnouncer::DataChanged, this)),
      headline_(headline),
      window_(window),
      notice_(new SpokenNotice(window)) {
  notice_->setObjectName(QStringLiteral("RecordNotice"));
  link_.SetDataSource(source);
}

QString RecordAnnouncer::Announcement() const {
  if (!link_.Active() || headline_.isNull()) return {};
  dbf::TDataSet* dataSet = link_.DataSet();
  QStringList parts;
  if (headline_->Caption() != nullptr) parts << headline_->Caption()->text();
  parts << link_.FieldText(headline_->DataField());
  // The navigator's own words for the two ends.
  const std::int32_t number = dataSet->RecordNumber();
  if (number == 1) parts << DBNavigator::Hint(DBNavigator::nbFirst);
  // Not an else: record 1 of 1 gets both hints.
  if (number == dataSet->RecordCount()) parts << DBNavigator::Hint(DBNavigator::nbLast);
  return parts.join(QLatin1Char(' '));
}

void RecordAnnouncer::SayCurrent() {
  if (!window_->isVisible()) return;
  const QString announcement = Announcement();
  if (!announcement.isEmpty()) notice_->Say(announcement);
}

void RecordAnnouncer::DataChanged() {
  // Zero stands for an inactive link, so a notification then resets shown_ silently and the same
  // record can be announced again.
  const std::int32_t number = link_.Active() ? link_.DataSet()->RecordNumber() : 0;
  if (number == shown_) return;
  // Stored before SayCurrent tests visibility, so a record reached while hidden stays unspoken on
  // repeat notifications.
  shown_ = number;
  if (number != 0) SayCurrent();
}

}  // namespace ui
