#include "ui/cp1252_text.h"

#include <QStringDecoder>

#include "dbf/cp1252.h"

namespace ui {

QString FromCp1252(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  // Every code point of the code page lies in the Basic Multilingual Plane:
  // one byte is one UTF-16 unit.
  for (const char c : bytes) {
    *out++ = QChar(static_cast<char16_t>(dbf::cp1252::ToCodePoint(static_cast<unsigned char>(c))));
  }
  return text;
}

QString FromEngineText(std::string_view text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return utf8.hasError() ? FromCp1252(text) : decoded;
}

std::optional<std::string> ToCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // A surrogate (half of a character outside the plane) never maps to a byte,
  // so reading the string unit by unit is enough.
  for (const QChar c : text) {
    const auto byte = dbf::cp1252::FromCodePoint(c.unicode());
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

}  // namespace ui
