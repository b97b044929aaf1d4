// DBMemo: a memo bound to one field of the current record: a multi-line box
// without border and without scroll bars that shows the field's text
// (decoded from Windows-1252) wrapped at word boundaries, a word wider than
// the memo broken at the line's end. It takes the focus
// (Tab or a click); its text can be selected and scrolled with the keyboard
// (a caret, arrows, Home, End, page keys) but never changed.
//
// Usage:
//   auto* highs = new ui::DBMemo(window);
//   highs->setGeometry(120, 277, 160, 130);
//   highs->SetDataField("HIGHS");
//   highs->SetDataSource(source);
#pragma once

#include <QPlainTextEdit>
#include <string>

#include "ui/data_link.h"

namespace ui {

class DBMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit DBMemo(QWidget* parent);

  void SetDataSource(DBDataSource* source) { link_.SetDataSource(source); }
  const std::string& DataField() const { return dataField_; }
  void SetDataField(const std::string& fieldName);

 private:
  void DataChanged();

  DataLink link_;
  std::string dataField_;
};

}  // namespace ui
