// The application's standard error report: a message box captioned with the
// application's title, an error icon, one OK button and the error's text
// with a full stop added when it has none. The silent abort (dbf::EAbort)
// shows nothing. Every event handler and window set-up that catches an
// exception hands it here and goes on.
#pragma once

#include <QString>
#include <exception>

namespace ui {

// The text the report shows: `message` with a full stop when it does not end in one.
QString ErrorReportText(const QString& message);

// Reports the exception (nothing for dbf::EAbort).
void ReportException(const std::exception& error);
// Reports the exception currently being handled; call inside a catch block.
void ReportCurrentException();

// Runs `handler`; an exception leaving it goes to the standard error report.
template <typename F>
void Guarded(F&& handler) {
  try {
    handler();
  } catch (...) {
    ReportCurrentException();
  }
}

}  // namespace ui
