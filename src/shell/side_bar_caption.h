// Setting the text of a side-bar entry: the entry sizes itself to the text
// and is centred in the 80-pixel side bar at the window's left edge.
#pragma once

#include <QString>

namespace ui {
class EntryLabel;
}

namespace shell {

// The side bar's width, from x = 0.
constexpr int kSideBarWidth = 80;

// The Left that centres an entry `width` pixels wide in the side bar; the
// division truncates toward zero, so an 83-pixel entry gets -1.
constexpr int SideBarLeft(int width) {
  return (kSideBarWidth - width) / 2;
}

// Loads text `id` into the entry, which sizes itself to it (Top unchanged),
// and centres the entry in the side bar.
void SetSideBarCaption(ui::EntryLabel* label, int id);

// The same with a text at hand.
void SetSideBarText(ui::EntryLabel* label, const QString& text);

}  // namespace shell
