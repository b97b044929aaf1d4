/*
 * Sets a side-bar entry's text, then centres the entry again.
 */
#include "shell/side_bar_caption.h"

#include "shell/texts.h"
#include "ui/entry_label.h"

namespace shell {

void SetSideBarCaption(ui::EntryLabel* label, int id) {
  SetSideBarText(label, LoadText(id));
}

void SetSideBarText(ui::EntryLabel* label, const QString& text) {
  label->SetTextAutoSized(text);
  // Must follow the resize, because the new width decides the Left.
  label->move(SideBarLeft(label->width()), label->y());
}

}  // namespace shell
