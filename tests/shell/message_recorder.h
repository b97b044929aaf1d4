// Records the message boxes a test provokes instead of showing them.
#pragma once

#include <QList>

#include "ui/message_box.h"

class MessageRecorder {
 public:
  MessageRecorder()
      : previous_(ui::SetMessageHandler([this](const ui::MessageRequest& r) { shown << r; })) {}
  ~MessageRecorder() { ui::SetMessageHandler(previous_); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  QList<ui::MessageRequest> shown;

 private:
  ui::MessageHandler previous_;
};
