// DBText: a field text, the display control that shows one field of the
// current record (its AsString, decoded from Windows-1252) and is redrawn
// whenever the current record changes. It has a transparent background.
//
// Its text can be selected and copied, as a read-only label's can: a click
// gives it the focus (it takes no tab stop and draws no focus cue), a drag
// selects, a double click selects a word; with the focus, Shift with the
// arrow keys, Home and End extends the selection (Ctrl with the arrows by
// words) and Ctrl+A selects the whole text. Ctrl+C (or Ctrl+Insert) and the
// context menu's "Copia" put the selection, or the whole text when nothing
// is selected, on the clipboard; a selection made with the mouse also goes
// to the X11 primary selection. The selection ends with the record's text
// and when the focus leaves. Without a selection the control is drawn
// exactly as before; the other keys go on to the window.
//
// To assistive technology it is a read-only label labelled by its caption
// (the window's label above it), named by and holding the text shown; each
// new text is announced as a change of that text and of the name.
//
// Two sizings, as the window layouts use them:
//  - auto-size: the control takes the width and height of its text on one
//    line (an empty text measures as one blank); Left and Top stay;
//  - fixed: the control keeps its size and wraps its text at word
//    boundaries; what does not fit is not shown.
//
// Usage:
//   auto* title = new ui::DBText(window);
//   title->setGeometry(120, 84, 313, 69);
//   title->setFont(ui::DesignFont(ui::kArial, 23, ui::FontStyle::Bold));
//   title->SetTextColor(Qt::red);
//   title->SetWordWrap(true);
//   title->SetDataField("TITLE");
//   title->SetDataSource(source);
#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "ui/data_link.h"

namespace ui {

class DBText : public QWidget {
  Q_OBJECT

 public:
  explicit DBText(QWidget* parent);

  void SetDataSource(DBDataSource* source) { link_.SetDataSource(source); }
  const std::string& DataField() const { return dataField_; }
  void SetDataField(const std::string& fieldName);

  // Auto-size (one line, sized to the text) or fixed size with word wrap.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);

  QColor TextColor() const { return textColor_; }
  void SetTextColor(const QColor& color);

  // The text shown.
  const QString& Text() const { return text_; }

  // The caption that names the control; none: it is named by its text.
  QLabel* Caption() const { return caption_; }
  void SetCaption(QLabel* caption) { caption_ = caption; }

  // The part of the text selected (empty when none), its start and length.
  QString SelectedText() const;
  int SelectionStart() const;
  int SelectionLength() const;
  void SelectAll();
  // Copies the selection, or the whole text when nothing is selected.
  void Copy() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void DataChanged();
  void AdjustBounds();
  // Selection from `anchor` to `cursor` (positions between characters).
  void Select(int anchor, int cursor);
  // The text position nearest to `point`, as drawn.
  int PositionAt(QPoint point) const;
  void ShareWithPrimarySelection() const;

  DataLink link_;
  std::string dataField_;
  QString text_;
  QPointer<QLabel> caption_;
  QColor textColor_;
  bool autoSize_ = false;
  bool wordWrap_ = false;
  int anchor_ = 0;
  int cursor_ = 0;
  bool dragging_ = false;
};

}  // namespace ui
