// The differences between the four archive windows, one row per window.
#include <iterator>

#include "browse/archive_design.h"
#include "shell/text_ids.h"

namespace browse {
namespace {

namespace id = shell::text_id;

// The rows hold spans over these arrays, not copies, so the arrays must have static storage as
// they do here. The names must match the controls' object names letter for letter; the first is
// also the row's navigatorName. Here the three memos come before the search row.
constexpr const char* kReviewsTabOrder[] = {"ReviewsNavigator", "DBMemo1",    "DBMemo2",
                                            "DBMemo3",          "EditSearch", "BtnSearch",
                                            "BtnSearchAgain"};
// No memo is listed, so focus goes from the navigator straight to the search row.
constexpr const char* kDemosTabOrder[] = {"DemosNavigator", "EditSearch", "BtnSearch",
                                          "BtnSearchAgain"};
// Unlike in the reviews, the memo comes last, after the search buttons.
constexpr const char* kPatchesTabOrder[] = {"PatchesNavigator", "EditSearch", "BtnSearch",
                                            "BtnSearchAgain", "DBMemo1"};
// The same four stops as for the demos, with this window's own navigator.
constexpr const char* kCompanyTabOrder[] = {"CompanyNavigator", "EditSearch", "BtnSearch",
                                            "BtnSearchAgain"};

// In the order of TArchive: ArchiveDifferences indexes the table by it.
constexpr TArchiveDifferences kDifferences[] = {
    {
        .archive = TArchive::Reviews,
        .tableFile = "reviews.dbf",
        .tableName = "ReviewsTable",
        .dataSourceName = "ReviewsDataSource",
        .navigatorName = "ReviewsNavigator",
        .headingName = "LabelReviewsDatabase",
        .headingDesignText = "Reviews Database",
        .headingTextId = id::kReviewsDatabase,
        .placementSection = "FormReviews",
        .dialogCaptionId = id::kSearchReviewsCaption,
        .dialogListField = "TITLE",
        .dialogSection = "SearchReview",
        .pictureHovers = true,
        .buttonTooltips = true,
        .redLine = QPoint(120, 271),
        .searchRowTop = 422,
        .tabOrder = kReviewsTabOrder,
    },
    {
        .archive = TArchive::Demos,
        .tableFile = "cd_demos.dbf",
        .tableName = "DemosTable",
        .dataSourceName = "DemosDataSource",
        .navigatorName = "DemosNavigator",
        .headingName = "LabelDemoDatabase",
        .headingDesignText = "Demos Database",
        .headingTextId = id::kDemosDatabase,
        .placementSection = "FormDemo",
        .dialogCaptionId = id::kSearchDemoCaption,
        .dialogListField = "TITLE",
        .dialogSection = "SearchDemo",
        .pictureHovers = true,
        .buttonTooltips = false,
        .redLine = QPoint(121, 158),
        .searchRowTop = 419,
        .tabOrder = kDemosTabOrder,
    },
    {
        .archive = TArchive::Patches,
        .tableFile = "patches.dbf",
        .tableName = "PatchesTable",
        .dataSourceName = "PatchesDataSource",
        .navigatorName = "PatchesNavigator",
        .headingName = "LabelPatchesDatabase",
        .headingDesignText = "Patches Database",
        .headingTextId = id::kPatchesDatabase,
        .placementSection = "FormPatches",
        .dialogCaptionId = id::kSearchPatchCaption,
        .dialogListField = "TITLE",
        .dialogSection = "SearchPatches",
        .pictureHovers = false,  // its picture has no hover handler
        .buttonTooltips = true,
        .redLine = QPoint(121, 158),
        .searchRowTop = 420,
        .tabOrder = kPatchesTabOrder,
    },
    {
        .archive = TArchive::Company,
        .tableFile = "company.dbf",
        .tableName = "CompanyTable",
        .dataSourceName = "CompanyDataSource",
        .navigatorName = "CompanyNavigator",
        .headingName = "LabelCompanyDatabase",
        .headingDesignText = "Company Information Database",
        .headingTextId = id::kCompanyDatabase,
        .placementSection = "FormCompany",
        .dialogCaptionId = id::kSearchCompanyCaption,
        .dialogListField = "CONAME",
        .dialogSection = "SearchCompany",
        .pictureHovers = true,
        .buttonTooltips = false,
        .redLine = std::nullopt,  // no line under the heading
        .searchRowTop = 421,
        .tabOrder = kCompanyTabOrder,
    },
};

// Evaluated by the compiler alone, so a misplaced row stops the build instead of giving a window
// another archive's table and texts.
constexpr bool RowsFollowTheEnum() {
  // Company is 3, so kArchiveCount is 4 and four rows are needed. This comes before the loop,
  // which would otherwise index past a table that is too short.
  if (static_cast<int>(std::size(kDifferences)) != kArchiveCount) return false;
  for (int i = 0; i < kArchiveCount; ++i) {
    // With the Demos and Patches rows swapped, i = 1 would find Patches where TArchive has Demos,
    // and the check would fail.
    if (kDifferences[i].archive != static_cast<TArchive>(i)) return false;
  }
  return true;
}
// The count is taken from Company, so a new archive placed after it in the enum must also replace
// it in kArchiveCount; otherwise its row makes the count differ and this fails.
static_assert(RowsFollowTheEnum(), "one row per archive window, in the order of TArchive");

}  // namespace

// The reference leads into the constant table and stays valid for the whole run, so callers can
// keep it.
const TArchiveDifferences& ArchiveDifferences(TArchive archive) {
  // Patches is 2 and gives the third row. There is no range check: the argument must be one of the
  // enum's named values.
  return kDifferences[static_cast<int>(archive)];
}

}  // namespace browse
