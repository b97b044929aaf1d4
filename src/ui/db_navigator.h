// DBNavigator: the four-button data navigator. Left to right First, Prior,
// Next and Last move the bound data set's cursor to the first, previous,
// next and last record. First and Prior are enabled only while the data set
// is open and Bof is false, Next and Last only while it is open and Eof is
// false; the tooltips are "First record", "Prior record", "Next record" and
// "Last record".
//
// The navigator is one focusable control (a tab stop) holding a focused
// button: with the focus on it, Left and Right move that button focus and
// Space presses the focused button; a click gives it the focus and makes
// the clicked button the focused one. The buttons share the width equally.
//
// Assistive technology sees a tool bar of four named buttons
// (ui/db_navigator_accessible.h); the navigator tells it when a button is
// enabled or disabled and which button has the focus.
//
// Usage:
//   auto* navigator = new ui::DBNavigator(window);
//   navigator->setGeometry(432, 37, 188, 20);
//   navigator->SetDataSource(source);
#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "ui/data_link.h"

namespace ui {

class DBNavigator : public QWidget {
  Q_OBJECT

 public:
  enum Button { nbFirst, nbPrior, nbNext, nbLast };
  static constexpr int kButtonCount = 4;

  explicit DBNavigator(QWidget* parent);

  void SetDataSource(DBDataSource* source) { link_.SetDataSource(source); }

  bool ButtonEnabled(Button button) const { return enabled_[button]; }
  static QString Hint(Button button);
  Button FocusedButton() const { return focused_; }
  // Where each button lies in the navigator.
  QRect ButtonRect(Button button) const;

  // Moves the data set's cursor as the button does (when the button is enabled).
  void BtnClick(Button button);
  // A click on the button: BtnClick, an error going to the standard report.
  void Press(Button button);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void DataChanged();
  // The button under `pos`, or -1.
  int ButtonAt(const QPoint& pos) const;
  void PaintButton(QPainter& painter, Button button) const;
  // Tells assistive technology which button has the focus.
  void AnnounceFocusedButton();

  DataLink link_;
  std::array<bool, kButtonCount> enabled_{};
  Button focused_ = nbFirst;
  int pressed_ = -1;            // the button held down by the mouse, -1: none
  bool pressedInside_ = false;  // the mouse is still over the held button
};

}  // namespace ui
