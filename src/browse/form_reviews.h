// The reviews window: game reviews from reviews.dbf.
#pragma once

#include "browse/archive_form.h"

class TFormReviews : public TArchiveForm {
  Q_OBJECT

 public:
  // Builds the window completely and hidden; its table is open unless it
  // failed to (the error was reported).
  TFormReviews();
  ~TFormReviews() override;

  // The window's own names for the family's parts.
  dbf::TMDBFTable& ReviewsTable = Table;
  ui::DBDataSource*& ReviewsDataSource = DataSource;
  ui::DBNavigator*& ReviewsNavigator = Navigator;
  QLabel*& LabelReviewsDatabase = Heading;
};

// The one instance, created at start-up; null before and after.
extern TFormReviews* FormReviews;
