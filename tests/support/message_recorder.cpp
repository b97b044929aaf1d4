/*
 * Installs a handler that stores each message request, and puts the replaced handler back on
 * destruction, so nested recorders must go in reverse order.
 */
#include "message_recorder.h"

#include <utility>

MessageRecorder::MessageRecorder(std::function<void(const ui::MessageRequest&)> onShow)
    : previous_(ui::SetMessageHandler(
          [this, onShow = std::move(onShow)](const ui::MessageRequest& request) {
            // Stored first, so onShow already finds this request in shown.
            shown << request;
            if (onShow) onShow(request);
          })) {}

MessageRecorder::~MessageRecorder() {
  ui::SetMessageHandler(std::move(previous_));
}

QStringList MessageRecorder::Texts() const {
  QStringList texts;
  for (const ui::MessageRequest& message : shown) texts << message.text;
  return texts;
}

QStringList MessageRecorder::TakeErrorReports() {
  const QStringList texts = Texts();
  // Empties shown before the loop, so even the early return leaves it cleared.
  for (const ui::MessageRequest& message : std::exchange(shown, {})) {
    if (message.kind != ui::MessageKind::Error) {
      return {QStringLiteral("<a box that is not an error>")};
    }
  }
  return texts;
}
