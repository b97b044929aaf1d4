// A walk over a table as the archive windows run it: the table's bound
// display controls are suspended (DisableControls) and then the hourglass is
// shown; when the scope ends, on every path, the controls are resumed
// (EnableControls, which draws the current record once) and then the default
// cursor comes back.
//
// Usage:
//   {
//     ui::TableWalk walk(table);
//     ... SearchTable(table, ...) ...
//     walk.ShowDefaultCursor();   // before a message box, controls still suspended
//     ui::ShowInformation(...);
//   }
#pragma once

namespace dbf {
class TDataSet;
}

namespace ui {

class TableWalk {
 public:
  explicit TableWalk(dbf::TDataSet& table);
  ~TableWalk();
  TableWalk(const TableWalk&) = delete;
  TableWalk& operator=(const TableWalk&) = delete;

  // The default cursor while the controls stay suspended.
  void ShowDefaultCursor();

 private:
  dbf::TDataSet& table_;
};

}  // namespace ui
