/*
 * Lays out the patches window as constant data for the shared base class, which creates each
 * control in array order and then links displays to captions by name. The notes use a memo, with
 * LabelNotes as its caption.
 */
#include "browse/form_patches.h"

#include "shell/text_ids.h"

TFormPatches* FormPatches = nullptr;

namespace {

using namespace browse;
namespace id = shell::text_id;

// Field labels and displays in their declared order.
constexpr TControlDesign kLayout[] = {
    Label("LabelGamePatch", {120, 62}, "Game Patch:", id::kGamePatch),
    FieldText("DBText1", {120, 84}, "TITLE", "LabelGamePatch", {497, 69}, TTextLook::Title),
    Label("LabelPublisher", {120, 172}, "Publisher:", id::kPublisher),
    FieldText("DBText3", {120, 191}, "CONAME", "LabelPublisher"),
    Label("LabelFileName", {391, 172}, "File Name:", id::kFileName),
    FieldText("DBText2", {391, 191}, "FILENAME", "LabelFileName"),
    Label("LabelIssue", {120, 219}, "Issue:", id::kIssue),
    FieldText("DBText4", {120, 238}, "ISSUE", "LabelIssue"),
    Label("LabelWebSite", {391, 219}, "Web Site:", id::kWebSite),
    FieldText("DBText6", {391, 238}, "URL", "LabelWebSite"),
    Label("LabelNotes", {120, 268}, "Notes:", id::kNotes),
    Memo("DBMemo1", {120, 288, 497, 121}, "NOTES", "LabelNotes"),
};

}  // namespace

TFormPatches::TFormPatches() : TArchiveForm(TArchive::Patches, kLayout) {}

// This body runs before the base destructor, so the global is already null when the base deletes
// the search dialog.
TFormPatches::~TFormPatches() {
  if (FormPatches == this) FormPatches = nullptr;
}
