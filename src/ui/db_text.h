// DBText: a field text, the display control that shows one field of the
// current record (its AsString, decoded from Windows-1252) and is redrawn
// whenever the current record changes. It never takes the focus and has a
// transparent background.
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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void DataChanged();
  void AdjustBounds();

  DataLink link_;
  std::string dataField_;
  QString text_;
  QPointer<QLabel> caption_;
  QColor textColor_;
  bool autoSize_ = false;
  bool wordWrap_ = false;
};

}  // namespace ui
