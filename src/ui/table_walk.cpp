/*
 * Binds suspending and resuming to an object's lifetime; the table is held by reference and must
 * outlive the walk.
 */
#include "ui/table_walk.h"

#include "dbf/dataset.h"
#include "ui/screen_cursor.h"

namespace ui {

TableWalk::TableWalk(dbf::TDataSet& table) : table_(table) {
  table_.DisableControls();
  SetScreenCursor(ScreenCursor::Hourglass);
}

TableWalk::~TableWalk() {
  table_.EnableControls();
  // Changes nothing if ShowDefaultCursor() has already restored the cursor.
  SetScreenCursor(ScreenCursor::Default);
}

void TableWalk::ShowDefaultCursor() {
  SetScreenCursor(ScreenCursor::Default);
}

}  // namespace ui
