// The data source of a window: the non-visual component that binds the
// window's display controls and navigator to one data set. It is a child
// object of the window, like the window's other components, and wraps the
// engine's TDataSource; the bound controls reach it through a DataLink,
// which notices when the component is gone, so the window's controls,
// table and data source may be destroyed in any order.
//
// Usage:
//   auto* source = new ui::DBDataSource(window);  // owned by the window
//   source->SetDataSet(&table);
//   dbText->SetDataSource(source);
#pragma once

#include <QObject>

#include "dbf/data_source.h"

namespace ui {

class DBDataSource : public QObject {
  Q_OBJECT

 public:
  explicit DBDataSource(QObject* owner);
  ~DBDataSource() override;

  dbf::TDataSet* DataSet() const { return source_.DataSet(); }
  void SetDataSet(dbf::TDataSet* dataSet) { source_.SetDataSet(dataSet); }

  // The engine's data source, for observers.
  dbf::TDataSource& Source() { return source_; }

 private:
  dbf::TDataSource source_;
};

}  // namespace ui
