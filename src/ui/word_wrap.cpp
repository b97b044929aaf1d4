/*
 * Breaks a text into lines and measures the resulting block. WrapWords() splits at line breaks,
 * WrapParagraph() fills lines word by word, and the size is taken from the finished lines.
 */
#include "ui/word_wrap.h"

#include "ui/caption_width.h"
#include "ui/fonts.h"

#include <QRegularExpression>
#include <algorithm>

namespace ui {
namespace {

// Greedy filling of one paragraph (a text without line breaks).
void WrapParagraph(const QString& paragraph, const QFont& font, int width, QStringList& lines) {
  const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A blank paragraph still yields a line, so it counts in the height.
  if (words.isEmpty()) {
    lines << QString();
    return;
  }
  QString line = words.front();
  for (qsizetype i = 1; i < words.size(); ++i) {
    const QString longer = line + QLatin1Char(' ') + words[i];
    if (TextAdvance(font, longer) <= width) {
      line = longer;
    } else {
      lines << line;
      // Not checked against the width, so an overlong word is kept whole.
      line = words[i];
    }
  }
  lines << line;
}

}  // namespace

WrappedText WrapWords(const QString& text, const QFont& font, int width) {
  WrappedText result;
  // An empty text is measured as one blank, as the platform label does.
  const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
  // "\r\n" comes first, or it would count as two breaks.
  static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
  for (const QString& paragraph : measured.split(kLineBreak)) {
    WrapParagraph(paragraph, font, width, result.lines);
  }
  for (const QString& line : result.lines) {
    result.width = std::max(result.width, TextAdvance(font, line));
  }
  // Splitting dropped the blank, leaving an empty line of no width.
  if (text.isEmpty()) result.width = TextAdvance(font, measured);
  result.height = static_cast<int>(result.lines.size()) * DesignLineHeight(font);
  return result;
}

}  // namespace ui
