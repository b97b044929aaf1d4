// The demos window: the demos on the cover disc, from cd_demos.dbf.
#pragma once

#include "browse/archive_form.h"

class TFormDemo : public TArchiveForm {
  Q_OBJECT

 public:
  // Builds the window completely and hidden; its table is open unless it
  // failed to (the error was reported).
  TFormDemo();
  ~TFormDemo() override;

  // The window's own names for the family's parts.
  dbf::TMDBFTable& DemosTable = Table;
  ui::DBDataSource*& DemosDataSource = DataSource;
  ui::DBNavigator*& DemosNavigator = Navigator;
  QLabel*& LabelDemoDatabase = Heading;
};

// The one instance, created at start-up; null before and after.
extern TFormDemo* FormDemo;
