/*
 * Registers a control as observer of one data source at a time and funnels its notifications into
 * a single callback. The source is held weakly, so each use tests it first.
 */
#include "ui/data_link.h"

#include <utility>

#include "dbf/errors.h"
#include "ui/cp1252_text.h"

namespace ui {

DataLink::DataLink(std::function<void()> changed) : changed_(std::move(changed)) {}

DataLink::~DataLink() {
  if (source_) source_->Source().RemoveObserver(this);
}

void DataLink::SetDataSource(DBDataSource* source) {
  // Setting the same source again does not register the observer twice, but the callback still
  // runs.
  if (source_ != source) {
    if (source_) source_->Source().RemoveObserver(this);
    source_ = source;
    if (source_) source_->Source().AddObserver(this);
  }
  changed_();
}

dbf::TDataSet* DataLink::DataSet() const {
  return source_ ? source_->DataSet() : nullptr;
}

bool DataLink::Active() const {
  const dbf::TDataSet* dataSet = DataSet();
  // A data set that is not null implies a source, so source_ needs no test here.
  return dataSet != nullptr && dataSet->Active() && source_->Source().Enabled();
}

QString DataLink::FieldText(const std::string& fieldName) const {
  if (!Active()) return {};
  try {
    const dbf::TField* field = DataSet()->FindField(fieldName);
    return field != nullptr ? FromCp1252(field->AsString()) : QString();
  } catch (const dbf::Exception&) {
    return {};
  }
}

}  // namespace ui
