/*
 * Passes a data set's events on to the observers bound to a source. The source registers itself
 * with the data set, which calls Notify; Notify turns each event into the matching observer call.
 * Both ends hold plain pointers, so each side has to unbind before it goes away.
 */
#include "dbf/data_source.h"

#include <algorithm>

namespace dbf {

TDataSource::~TDataSource() {
  if (dataSet_) dataSet_->DetachSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  // The old data set must drop its pointer to this source before the new one is bound. Observers
  // are told last, so DataSet() already returns the new one.
  if (dataSet_) dataSet_->DetachSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AttachSource(this);
  Notify(TDataEvent::deActiveChanged, nullptr);
}

void TDataSource::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = true;  // let the observers hear the change itself
  Notify(TDataEvent::deActiveChanged, nullptr);
  enabled_ = enabled;
}

TDataSetState TDataSource::State() const {
  return dataSet_ && enabled_ ? dataSet_->State() : TDataSetState::dsInactive;
}

void TDataSource::AddObserver(TDataObserver* observer) {
  // A second registration is ignored, so an observer is called once per event.
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void TDataSource::RemoveObserver(TDataObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TDataSource::Notify(TDataEvent event, TField* field) {
  if (!enabled_) return;
  // A handler may remove observers (itself included): call only those still bound.
  const std::vector<TDataObserver*> snapshot = observers_;
  // Observers added by a handler are not in the snapshot and first hear the next event.
  for (TDataObserver* observer : snapshot) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) continue;
    switch (event) {
      case TDataEvent::deActiveChanged:
        observer->ActiveChanged();
        break;
      case TDataEvent::deStateChanged:
        observer->StateChanged();
        break;
      case TDataEvent::deRecordChanged:
        observer->RecordChanged();
        break;
      case TDataEvent::deDataSetChanged:
        observer->DataSetChanged();
        break;
      case TDataEvent::deFieldChanged:
        observer->FieldChanged(field);
        break;
    }
  }
}

}  // namespace dbf
