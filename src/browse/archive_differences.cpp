// The differences between the four archive windows, one row per window.
#include "browse/archive_design.h"

#include "shell/text_ids.h"

namespace browse {
namespace {

namespace id = shell::text_id;

constexpr const char* kReviewsTabOrder[] = {"ReviewsNavigator", "DBMemo1",   "DBMemo2",
                                            "DBMemo3",          "EditSearch", "BtnSearch",
                                            "BtnSearchAgain"};
constexpr const char* kDemosTabOrder[] = {"DemosNavigator", "EditSearch", "BtnSearch",
                                          "BtnSearchAgain"};
constexpr const char* kPatchesTabOrder[] = {"PatchesNavigator", "EditSearch", "BtnSearch",
                                            "BtnSearchAgain", "DBMemo1"};
constexpr const char* kCompanyTabOrder[] = {"CompanyNavigator", "EditSearch", "BtnSearch",
                                            "BtnSearchAgain"};

const TArchiveDifferences kDifferences[] = {
    // TFormReviews
    {"reviews.dbf", "ReviewsTable", "ReviewsDataSource", "ReviewsNavigator",
     "LabelReviewsDatabase", "Reviews Database", id::kReviewsDatabase, "FormReviews",
     id::kSearchReviewsCaption, "TITLE", "SearchReview",
     /*pictureHovers=*/true, /*buttonTooltips=*/true, QPoint(120, 271), 422, kReviewsTabOrder},
    // TFormDemo
    {"cd_demos.dbf", "DemosTable", "DemosDataSource", "DemosNavigator",
     "LabelDemoDatabase", "Demos Database", id::kDemosDatabase, "FormDemo",
     id::kSearchDemoCaption, "TITLE", "SearchDemo",
     /*pictureHovers=*/true, /*buttonTooltips=*/false, QPoint(121, 158), 419, kDemosTabOrder},
    // TFormPatches: its picture has no hover handler
    {"patches.dbf", "PatchesTable", "PatchesDataSource", "PatchesNavigator",
     "LabelPatchesDatabase", "Patches Database", id::kPatchesDatabase, "FormPatches",
     id::kSearchPatchCaption, "TITLE", "SearchPatches",
     /*pictureHovers=*/false, /*buttonTooltips=*/true, QPoint(121, 158), 420, kPatchesTabOrder},
    // TFormCompany
    {"company.dbf", "CompanyTable", "CompanyDataSource", "CompanyNavigator",
     "LabelCompanyDatabase", "Company Information Database", id::kCompanyDatabase, "FormCompany",
     id::kSearchCompanyCaption, "CONAME", "SearchCompany",
     /*pictureHovers=*/true, /*buttonTooltips=*/false, std::nullopt, 421, kCompanyTabOrder},
};

}  // namespace

const TArchiveDifferences& ArchiveDifferences(TArchive archive) {
  return kDifferences[static_cast<int>(archive)];
}

}  // namespace browse
