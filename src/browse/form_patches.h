// The patches window: game patches, from patches.dbf.
#pragma once

#include "browse/archive_form.h"

class TFormPatches : public TArchiveForm {
  Q_OBJECT

 public:
  // Builds the window completely and hidden; its table is open unless it
  // failed to (the error was reported).
  TFormPatches();
  ~TFormPatches() override;

  // The window's own names for the family's parts.
  dbf::TMDBFTable& PatchesTable = Table;
  ui::DBDataSource*& PatchesDataSource = DataSource;
  ui::DBNavigator*& PatchesNavigator = Navigator;
  QLabel*& LabelPatchesDatabase = Heading;
};

// The one instance, created at start-up; null before and after.
extern TFormPatches* FormPatches;
