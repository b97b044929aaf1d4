#include "ui/error_report.h"

#include <QApplication>
#include <QStringDecoder>
#include <string_view>

#include "dbf/errors.h"
#include "ui/application_title.h"
#include "ui/cp1252_text.h"
#include "ui/message_box.h"

namespace ui {
namespace {

// Error texts are UTF-8 (file names, the program's own texts); a text that is
// not valid UTF-8 carries archive bytes and is read as Windows-1252.
QString TextOfError(std::string_view what) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArrayView(what.data(), static_cast<qsizetype>(what.size())));
  if (utf8.hasError()) return FromCp1252(what);
  return text;
}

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
  ShowErrorReport(TextOfError(error.what()));
}

void ReportCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    ReportException(error);
  } catch (...) {
    ShowErrorReport(QStringLiteral("Unknown error"));
  }
}

}  // namespace ui
