// SpokenNotice: a line a screen reader speaks as soon as it is said, where
// nothing on the screen changes focus or shows it: which record a window
// now shows after a move, a search or a jump from another window.
//
// It is a child widget that is never shown, so it draws nothing and takes
// no room; to assistive technology it is a notification
// (ui/spoken_notice_accessible.h) named by the last line said, and each line
// is announced as the notification appearing. Orca speaks such an event at
// once, whatever has the focus.
//
// Usage:
//   auto* notice = new ui::SpokenNotice(window);
//   notice->Say(QStringLiteral("Titolo Ottobit Rally 2003"));
#pragma once

#include <QString>
#include <QWidget>

namespace ui {

class SpokenNotice : public QWidget {
  Q_OBJECT

 public:
  explicit SpokenNotice(QWidget* parent);

  // The last line said; empty before the first.
  const QString& Text() const { return text_; }
  // Says `text` (also when it is the line said before).
  void Say(const QString& text);

 private:
  QString text_;
};

}  // namespace ui
