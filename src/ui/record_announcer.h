// RecordAnnouncer: tells a screen reader which record a window shows each
// time its data set's cursor lands on another record, whatever moved it (a
// key, the navigator, a search, a jump from the search dialog) and whichever
// window has the focus. It says the caption and text of the window's
// headline field ("Titolo Ottobit Rally 2003"), then "First record" or
// "Last record" when the record is the first or the last.
//
// Nothing is said while the window is hidden, nor when the cursor comes back
// to the record it stood on (a search that found nothing), unless asked.
//
// Usage:
//   new ui::RecordAnnouncer(titleText, source, window);  // owned by window
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

#include "ui/data_link.h"

namespace ui {

class DBText;
class SpokenNotice;

class RecordAnnouncer : public QObject {
  Q_OBJECT

 public:
  RecordAnnouncer(DBText* headline, DBDataSource* source, QWidget* window);

  // What is said of the current record; empty while the data set is closed.
  QString Announcement() const;
  // Says it now, also when the record has not changed (a search that found
  // the record already shown).
  void SayCurrent();

 private:
  void DataChanged();

  DataLink link_;
  QPointer<DBText> headline_;
  QWidget* window_;
  SpokenNotice* notice_;
  // The record last shown; 0: none.
  std::int32_t shown_ = 0;
};

}  // namespace ui
