// Every message box of the program goes through here, so that tests can
// see and answer them (a modal box would block an offscreen test forever).
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ui {

enum class MessageKind { Information, Warning, Error };

struct MessageRequest {
  MessageKind kind;
  QString caption;  // the title bar text
  QString text;
  QWidget* owner;  // nullptr: a box with no owner window
};

// Shows one box with a single OK button and waits until it is closed.
void ShowMessage(const MessageRequest& request);

// "Information" box with one "OK" button (notices such as "Nessun record trovato").
void ShowInformation(QWidget* owner, const QString& text);

// Replaces how boxes are shown (tests record them instead); returns the
// previous handler. An empty handler restores the real message boxes.
using MessageHandler = std::function<void(const MessageRequest&)>;
MessageHandler SetMessageHandler(MessageHandler handler);

}  // namespace ui
