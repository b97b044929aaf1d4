/*
 * Builds one widget from one layout row. MakeControl picks the builder by kind; the builder takes
 * its font from LookFont and its colours from the two look tests, so a look is defined in those
 * three functions together. Labels ignore the data source, while field texts and memos are bound
 * to it. The parent given to each widget owns it.
 */
#include "browse/archive_controls.h"

#include <QLabel>

#include "ui/auto_size_label.h"
#include "ui/db_memo.h"
#include "ui/db_text.h"
#include "ui/fonts.h"
#include "ui/widget_color.h"

namespace browse {
namespace {

// Percent passes this test and the next one, which makes it red on white.
bool LookIsRed(TTextLook look) {
  return look == TTextLook::Percent || look == TTextLook::Title;
}
bool LookIsOnWhite(TTextLook look) {
  return look == TTextLook::LabelOnWhite || look == TTextLook::Percent;
}

QWidget* MakeLabel(QWidget* parent, const TControlDesign& design) {
  QLabel* label = ui::MakeAutoSizedLabel(parent, QString::fromLatin1(design.designText),
                                         design.bounds.topLeft(), LookFont(design.look));
  if (LookIsRed(design.look)) ui::SetColor(label, QPalette::WindowText, kArchiveRed);
  if (LookIsOnWhite(design.look)) {
    // Without this a child label does not paint its Window colour, and the white would not show.
    label->setAutoFillBackground(true);
    ui::SetColor(label, QPalette::Window, Qt::white);
  }
  return label;
}

QWidget* MakeFieldText(QWidget* parent, const TControlDesign& design, ui::DBDataSource* source) {
  auto* text = new ui::DBText(parent);
  text->setFont(LookFont(design.look));
  if (LookIsRed(design.look)) text->SetTextColor(kArchiveRed);
  // A fixed size wraps the text within it; otherwise the text sizes the control.
  const bool fixed = !design.bounds.size().isEmpty();
  // A FieldText row without a fixedSize carries QSize(), which is -1 by -1 and counts as empty, so
  // fixed is false and the text sets the size.
  text->setGeometry(design.bounds);
  text->SetWordWrap(fixed);
  text->SetAutoSize(!fixed);
  text->SetDataField(design.field);
  text->SetDataSource(source);
  return text;
}

QWidget* MakeMemo(QWidget* parent, const TControlDesign& design, ui::DBDataSource* source) {
  auto* memo = new ui::DBMemo(parent);
  memo->setFont(LookFont(design.look));
  memo->setGeometry(design.bounds);
  memo->SetDataField(design.field);
  memo->SetDataSource(source);
  return memo;
}

}  // namespace

QFont ArchiveFormFont() {
  return ui::DesignFont(ui::kArial, 15);
}

QFont LookFont(TTextLook look) {
  switch (look) {
    case TTextLook::Label:
    case TTextLook::Memo:
      return ArchiveFormFont();
    case TTextLook::LabelOnWhite:
      return ui::DesignFont(ui::kArial, 20);
    case TTextLook::Percent:
      return ui::DesignFont(ui::kArial, 20, ui::FontStyle::Bold);
    case TTextLook::Field:
      return ui::DesignFont(ui::kArial, 15, ui::FontStyle::Bold);
    case TTextLook::Title:
      return ui::DesignFont(ui::kArial, 23, ui::FontStyle::Bold);
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // about a look left out.
  return ArchiveFormFont();
}

QWidget* MakeControl(QWidget* parent, const TControlDesign& design, ui::DBDataSource* source) {
  QWidget* control = nullptr;
  switch (design.kind) {
    case TControlKind::Label:
      control = MakeLabel(parent, design);
      break;
    case TControlKind::FieldText:
      control = MakeFieldText(parent, design, source);
      break;
    case TControlKind::Memo:
      control = MakeMemo(parent, design, source);
      break;
  }
  // Each kind needs a case above, or control is still null here.
  control->setObjectName(QString::fromLatin1(design.name));
  return control;
}

}  // namespace browse
