/*
 * Hands each message to one handler shared by the whole process, or prints it to standard error
 * while that handler is empty.
 */
#include "dbf/message_sink.h"

#include <cstdio>
#include <utility>

namespace dbf {
namespace {

MessageSink& InstalledSink() {
  // Constructed on the first call, so static initializers elsewhere can already install a handler.
  static MessageSink sink;
  return sink;
}

}  // namespace

std::string_view MessageCaption(MessageSeverity severity) {
  return severity == MessageSeverity::Error ? "Error" : "Warning";
}

MessageSink SetMessageSink(MessageSink sink) {
  return std::exchange(InstalledSink(), std::move(sink));
}

void ShowEngineMessage(MessageSeverity severity, const std::string& text) {
  if (const MessageSink& sink = InstalledSink()) {
    sink(severity, text);
    return;
  }
  const std::string_view caption = MessageCaption(severity);
  // The caption's length goes in as an int precision because a string_view need not end in NUL.
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(caption.size()), caption.data(),
               text.c_str());
}

}  // namespace dbf
