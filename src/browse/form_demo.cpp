/*
 * Supplies the demos window's captions and field displays as constant data; the shared base class
 * turns them into controls and does the rest. Label2 has text id 0, so set-up loads no text for it
 * and it stays "Demo:" while the other captions are replaced.
 */
#include "browse/form_demo.h"

#include "shell/text_ids.h"

TFormDemo* FormDemo = nullptr;

namespace {

using namespace browse;
namespace id = shell::text_id;

// Field labels and displays in their declared order.
constexpr TControlDesign kLayout[] = {
    Label("Label2", {120, 62}, "Demo:", 0),  // fixed
    FieldText("DBText1", {120, 84}, "TITLE", "Label2", {489, 69}, TTextLook::Title),
    Label("LabelCategory", {120, 172}, "Category:", id::kCategory),
    FieldText("DBText3", {120, 191}, "CATEGORY", "LabelCategory"),
    Label("LabelInstallCmd", {391, 172}, "Install Command:", id::kInstallCommand),
    FieldText("DBText2", {391, 191}, "INSTALL", "LabelInstallCmd"),
    Label("LabelPublisher", {120, 227}, "Publisher:", id::kPublisher),
    FieldText("DBText5", {120, 246}, "CONAME", "LabelPublisher"),
    Label("LabelTechNumber", {391, 227}, "Tech Support Number:", id::kTechSupportNumber),
    FieldText("DBText6", {391, 246}, "TECHNUMBER", "LabelTechNumber"),
    Label("LabelIssue", {120, 284}, "Issue:", id::kIssue),
    FieldText("DBText4", {120, 303}, "ISSUE", "LabelIssue"),
    Label("LabelOpSys", {391, 284}, "Operating System:", id::kOperatingSystem),
    FieldText("DBText7", {391, 303}, "OS", "LabelOpSys"),
};

}  // namespace

// FormCreate runs inside this base constructor, before the header's reference members such as
// DemosTable are bound, so set-up code must use Table itself.
TFormDemo::TFormDemo() : TArchiveForm(TArchive::Demos, kLayout) {}

TFormDemo::~TFormDemo() {
  if (FormDemo == this) FormDemo = nullptr;
}
