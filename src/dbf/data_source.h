// TDataSource connects a data set to the controls that show it. The controls
// are plain C++ observers (TDataObserver); the Qt layer adapts them to widgets.
//
// Usage:
//   class TitleLabel : public dbf::TDataObserver {
//     void RecordChanged() override { setText(table.FieldByName("TITLE")->AsString()); }
//   };
//   dbf::TDataSource source(&table);   // or source.SetDataSet(&table)
//   source.AddObserver(&label);        // label.RecordChanged() after every move
//   ...
//   source.RemoveObserver(&label);     // before the label goes away
//
// A data source detaches itself from its data set when destroyed, and a data
// set detaches its data sources when it is destroyed (they then have none).
// Observers must not throw from their notifications: a notification may come
// from a destructor (TControlsDisabled) or from the middle of a cursor move.
#pragma once

#include <vector>

#include "dbf/dataset.h"

namespace dbf {

class TDataObserver {
 public:
  virtual ~TDataObserver() = default;
  // The data set was opened or closed (or the source got another data set).
  virtual void ActiveChanged() {}
  // The data set's state (browse, edit, insert) changed.
  virtual void StateChanged() {}
  // The cursor moved to another record: show the current record.
  virtual void RecordChanged() {}
  // Records were posted, deleted or refetched; by default the same as RecordChanged.
  virtual void DataSetChanged() { RecordChanged(); }
  // One field of the active record got a new value.
  virtual void FieldChanged(TField* /*field*/) {}
};

class TDataSource {
 public:
  TDataSource() = default;
  explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  // Binds to another data set (or none); observers hear ActiveChanged.
  void SetDataSet(TDataSet* dataSet);

  // A disabled source passes nothing on to its observers.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // dsInactive without a data set.
  TDataSetState State() const;

  void AddObserver(TDataObserver* observer);
  void RemoveObserver(TDataObserver* observer);

 private:
  friend class TDataSet;
  // Called by the data set; passes the event to every observer.
  void Notify(TDataEvent event, TField* field);
  void DataSetGone() { dataSet_ = nullptr; }

  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  std::vector<TDataObserver*> observers_;
};

}  // namespace dbf
