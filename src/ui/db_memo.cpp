#include "ui/db_memo.h"

#include <functional>

namespace ui {
namespace {

// The gap between the memo's edge and its text.
constexpr qreal kTextMargin = 1;

}  // namespace

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent), link_(std::bind_front(&DBMemo::DataChanged, this)) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Words wrap at their boundaries; a word wider than the memo is broken
  // where the line ends, so that all of a field can be read.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setReadOnly(true);
  // Read-only, yet with a caret: the text can be selected and scrolled by keyboard.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setTabChangesFocus(true);
  setContextMenuPolicy(Qt::NoContextMenu);
  document()->setDocumentMargin(kTextMargin);
  QPalette white = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    white.setColor(group, QPalette::Base, Qt::white);
  }
  setPalette(white);
}

void DBMemo::SetDataField(const std::string& fieldName) {
  dataField_ = fieldName;
  DataChanged();
}

void DBMemo::DataChanged() {
  // Every change shows the record afresh: caret and view back at the top.
  setPlainText(link_.FieldText(dataField_));
}

}  // namespace ui
