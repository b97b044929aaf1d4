// The companies window: software houses, from company.dbf.
#pragma once

#include "browse/archive_form.h"

class TFormCompany : public TArchiveForm {
  Q_OBJECT

 public:
  // Builds the window completely and hidden; its table is open unless it
  // failed to (the error was reported).
  TFormCompany();
  ~TFormCompany() override;

  // The window's own names for the family's parts.
  dbf::TMDBFTable& CompanyTable = Table;
  ui::DBDataSource*& CompanyDataSource = DataSource;
  ui::DBNavigator*& CompanyNavigator = Navigator;
  QLabel*& LabelCompanyDatabase = Heading;
};

// The one instance, created at start-up; null before and after.
extern TFormCompany* FormCompany;
