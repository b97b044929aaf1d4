// What assistive technology is told about a SpokenNotice: a notification
// named by the line last said, never showing.
#pragma once

#include <QAccessibleWidget>

namespace ui {

class SpokenNotice;

class SpokenNoticeAccessible : public QAccessibleWidget {
 public:
  explicit SpokenNoticeAccessible(SpokenNotice* notice);

  QString text(QAccessible::Text t) const override;
};

}  // namespace ui
