// Where the engine shows an "Error" or "Warning" text that has no receiver:
// a table whose OnDBFError event is unassigned shows it in a message box with
// no owner window. The engine knows no windows, so the box is whatever
// handler its host installs: the browser shows message boxes, the
// command-line tool prints to standard error. Without a handler the text goes
// to standard error as "<caption>: <text>".
//
// Usage:
//   dbf::SetMessageSink([](dbf::MessageSeverity s, const std::string& text) {
//     QMessageBox(..., dbf::MessageCaption(s), QString::fromLatin1(text) ...);
//   });
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dbf {

enum class MessageSeverity { Error, Warning };

// "Error" or "Warning": the caption of the box.
std::string_view MessageCaption(MessageSeverity severity);

using MessageSink = std::function<void(MessageSeverity severity, const std::string& text)>;

// Installs the handler; returns the previous one. An empty handler restores
// the standard-error default.
MessageSink SetMessageSink(MessageSink sink);

// Shows one message through the installed handler.
void ShowEngineMessage(MessageSeverity severity, const std::string& text);

}  // namespace dbf
