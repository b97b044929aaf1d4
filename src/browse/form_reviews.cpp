/*
 * Describes the reviews window as one table of controls, which the constructor hands to
 * TArchiveForm with the archive it belongs to. A data control names its table field and, apart
 * from DBText6, its label: DBText1 shows TITLE and refers to LabelTitle. The reference is a plain
 * string, so renaming a label means changing both entries.
 */
#include "browse/form_reviews.h"

#include "shell/text_ids.h"

TFormReviews* FormReviews = nullptr;

namespace {

using namespace browse;
namespace id = shell::text_id;

// Field labels and displays in their declared order.
constexpr TControlDesign kLayout[] = {
    Label("LabelTitle", {120, 62}, "Title:", id::kTitle),
    FieldText("DBText1", {120, 84}, "TITLE", "LabelTitle", {313, 69}, TTextLook::Title),
    Label("LabelRating", {456, 62}, "Rating:", id::kRating),
    FieldText("DBText2", {456, 84}, "RATING", "LabelRating", {33, 29}, TTextLook::Title),
    Label("Label4", {493, 85}, "%", 0, TTextLook::Percent),
    Label("LabelCategory", {120, 157}, "Category:", id::kCategory),
    Label("LabelIssue", {456, 157}, "Issue:", id::kIssue),
    FieldText("DBText3", {120, 176}, "CATEGORY", "LabelCategory"),
    FieldText("DBText4", {456, 176}, "ISSUE_PAGE", "LabelIssue"),
    Label("LabelPublisher", {120, 202}, "Publisher:", id::kPublisher),
    FieldText("DBText5", {120, 221}, "CONAME", "LabelPublisher"),
    Label("LabelHighs", {120, 247}, "Highs", id::kHighs, TTextLook::LabelOnWhite),
    Memo("DBMemo1", {120, 277, 160, 130}, "HIGHS", "LabelHighs"),
    Label("LabelLows", {290, 247}, "Lows", id::kLows, TTextLook::LabelOnWhite),
    Label("LabelBottomLine", {460, 247}, "BottomLine", id::kBottomLine, TTextLook::LabelOnWhite),
    Memo("DBMemo2", {290, 276, 160, 130}, "LOWS", "LabelLows"),
    Memo("DBMemo3", {460, 276, 160, 130}, "BOTTOMLINE", "LabelBottomLine"),
    FieldText("DBText6", {456, 221}, "EDITOR_S_C", nullptr),  // no label of its own
};

}  // namespace

// FormReviews is not set here; the code that creates the window has to assign it.
TFormReviews::TFormReviews() : TArchiveForm(TArchive::Reviews, kLayout) {}

// The global is cleared only if it points at this window, so destroying another instance leaves it
// alone.
TFormReviews::~TFormReviews() {
  if (FormReviews == this) FormReviews = nullptr;
}
