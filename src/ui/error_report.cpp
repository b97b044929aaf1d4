/*
 * Routes caught exceptions to one message box call. ReportCurrentException rethrows to learn the
 * type and hands standard exceptions to ReportException, which drops the silent abort; anything
 * else gets a fixed text.
 */
#include "ui/error_report.h"

#include <QApplication>

#include "dbf/errors.h"
#include "ui/application_title.h"
#include "ui/cp1252_text.h"
#include "ui/message_box.h"

namespace ui {
namespace {

void ShowErrorReport(const QString& message) {
  ShowMessage({MessageKind::Error, ApplicationTitle(), ErrorReportText(message),
               QApplication::activeWindow()});
}

}  // namespace

QString ErrorReportText(const QString& message) {
  if (message.isEmpty() || message.endsWith(QLatin1Char('.'))) return message;
  return message + QLatin1Char('.');
}

void ReportException(const std::exception& error) {
  if (dynamic_cast<const dbf::EAbort*>(&error) != nullptr) return;
  ShowErrorReport(FromEngineText(error.what()));
}

void ReportCurrentException() {
  try {
    // Outside a catch block there is nothing to rethrow, and the program would terminate.
    throw;
  } catch (const std::exception& error) {
    ReportException(error);
  } catch (...) {
    ShowErrorReport(QStringLiteral("Unknown error"));
  }
}

}  // namespace ui
