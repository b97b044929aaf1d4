// Records the message boxes a test provokes instead of showing them, and
// restores the previous handler when it goes.
#pragma once

#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

#include "ui/message_box.h"

class MessageRecorder {
 public:
  // `onShow` (optional) runs while the box would be open.
  explicit MessageRecorder(std::function<void(const ui::MessageRequest&)> onShow = {});
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // Every box so far, in order.
  QList<ui::MessageRequest> shown;

  std::vector<ui::MessageRequest> Messages() const { return {shown.begin(), shown.end()}; }
  // The texts, in order.
  QStringList Texts() const;
  void Clear() { shown.clear(); }
  // The texts shown so far, all of them error reports; clears the record.
  QStringList TakeErrorReports();

 private:
  ui::MessageHandler previous_;
};
