/*
 * Describes the companies window as a constant table of captions and field displays and hands it
 * to the shared base class, which builds the controls, opens the table and runs the behaviour.
 * Displays refer to their caption by name, so renaming a label means changing its displays too.
 * Four displays share LabelAddress; the first, DBText3, becomes its buddy.
 */
#include "browse/form_company.h"

#include "shell/text_ids.h"

TFormCompany* FormCompany = nullptr;

namespace {

using namespace browse;
namespace id = shell::text_id;

// Field labels and displays in their declared order.
constexpr TControlDesign kLayout[] = {
    Label("LabelCompany", {120, 62}, "Company:", id::kCompany),
    FieldText("DBText1", {120, 84}, "CONAME", "LabelCompany", {257, 69}, TTextLook::Title),
    Label("LabelAddress", {388, 62}, "Address:", id::kAddress),
    FieldText("DBText3", {388, 84}, "ADDRESS", "LabelAddress", {237, 36}),
    FieldText("DBText4", {388, 123}, "CITY", "LabelAddress"),
    FieldText("DBText5", {388, 143}, "STATE", "LabelAddress"),
    FieldText("DBText6", {441, 143}, "ZIP", "LabelAddress"),
    Label("LabelTechNumber", {120, 161}, "Tech Support:", id::kTechSupportNumber),
    FieldText("DBText2", {120, 178}, "TECHNUMBER", "LabelTechNumber"),
    Label("LabelOrderNumber", {120, 204}, "Order Hotline:", id::kOrderHotline),
    FieldText("DBText8", {120, 221}, "ORDERNUMBE", "LabelOrderNumber"),
    Label("LabelContactNumber", {388, 204}, "Contact Number:", id::kContactNumber),
    FieldText("DBText11", {388, 221}, "MAINCONUMB", "LabelContactNumber"),
    Label("LabelWebSite", {120, 249}, "Web Site:", id::kWebSite),
    FieldText("DBText7", {120, 266}, "URL", "LabelWebSite"),
    Label("LabelEmail", {388, 249}, "E-Mail Address:", id::kEmail),
    FieldText("DBText9", {388, 266}, "EMAIL", "LabelEmail"),
    Label("LabelNotes", {120, 290}, "Notes:", id::kNotes),
    FieldText("DBText10", {120, 312}, "NOTES", "LabelNotes",
              {505, 97}),  // a field text, not a memo
};

}  // namespace

// The base keeps only a span over kLayout, so the array must outlive the window; static storage
// ensures that.
TFormCompany::TFormCompany() : TArchiveForm(TArchive::Company, kLayout) {}

TFormCompany::~TFormCompany() {
  // Comparing with this keeps another instance's destruction from clearing a pointer that isn't
  // its own.
  if (FormCompany == this) FormCompany = nullptr;
}
