// DataLink: what a display control keeps to hear about its data source. It
// adapts the engine's TDataObserver to one callback, run after every change
// the control may have to show: the data set opened or closed, the cursor
// moved, records or a field changed. The link unbinds itself when destroyed
// and holds no dangling source when the data source goes first.
//
// Usage (inside a control):
//   link_(std::bind_front(&DBText::DataChanged, this))
//   link_.SetDataSource(source);            // runs the callback once
//   if (link_.Active()) ... link_.DataSet()->FindField(name) ...
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "dbf/data_source.h"
#include "ui/db_data_source.h"

namespace ui {

class DataLink : public dbf::TDataObserver {
 public:
  explicit DataLink(std::function<void()> changed);
  ~DataLink() override;
  DataLink(const DataLink&) = delete;
  DataLink& operator=(const DataLink&) = delete;

  DBDataSource* DataSource() const { return source_; }
  // Binds to another source (or none) and runs the callback.
  void SetDataSource(DBDataSource* source);

  // The bound data set; null without a source or data set.
  dbf::TDataSet* DataSet() const;
  // Whether the bound data set is open and its source passes events on.
  bool Active() const;
  // The text of field `fieldName` in the current record, decoded from
  // Windows-1252; empty while the link is not active, when the data set has
  // no such field, or when the field's bytes give no text (a stored date
  // that is no date): a display control shows nothing rather than fail in
  // the middle of a cursor move.
  QString FieldText(const std::string& fieldName) const;

  void ActiveChanged() override { changed_(); }
  void RecordChanged() override { changed_(); }
  void DataSetChanged() override { changed_(); }
  void FieldChanged(dbf::TField*) override { changed_(); }

 private:
  std::function<void()> changed_;
  QPointer<DBDataSource> source_;
};

}  // namespace ui
