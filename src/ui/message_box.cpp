#include "ui/message_box.h"

#include <QMessageBox>
#include <utility>

namespace ui {
namespace {

MessageHandler& CurrentHandler() {
  static MessageHandler handler;
  return handler;
}

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information:
      return QMessageBox::Information;
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Error:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

void ShowPlatformBox(const MessageRequest& request) {
  QMessageBox box(IconOf(request.kind), request.caption, request.text, QMessageBox::NoButton,
                  request.owner);
  // Texts are shown as they are: archive bytes and file names may hold '<'.
  box.setTextFormat(Qt::PlainText);
  // The button reads "OK" whatever the desktop's language.
  box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
  box.exec();
}

}  // namespace

void ShowMessage(const MessageRequest& request) {
  // A copy, so that a handler which replaces itself while running stays alive.
  const MessageHandler handler = CurrentHandler();
  if (handler) {
    handler(request);
  } else {
    ShowPlatformBox(request);
  }
}

void ShowInformation(QWidget* owner, const QString& text) {
  ShowMessage({MessageKind::Information, QStringLiteral("Information"), text, owner});
}

MessageHandler SetMessageHandler(MessageHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

}  // namespace ui
