#include "ui/caption_width.h"

#include <QFontMetrics>
#include <QHash>

namespace ui {
namespace {

// How a caption was measured: the two measures differ by a glyph's overhang.
enum class Measure : char { LabelText, Advance };

struct MeasuredCaption {
  Measure measure;
  QString font;  // QFont::key(), with the hinting and style strategy it leaves out
  QString text;
  bool operator==(const MeasuredCaption&) const = default;
};

size_t qHash(const MeasuredCaption& caption, size_t seed = 0) {
  return qHashMulti(seed, static_cast<int>(caption.measure), caption.font, caption.text);
}

QString FontIdentity(const QFont& font) {
  return font.key() + QLatin1Char('/') + QString::number(font.hintingPreference()) +
         QLatin1Char('/') + QString::number(font.styleStrategy());
}

template <typename Measuring>
int Remembered(Measure measure, const QFont& font, const QString& text, Measuring measuring) {
  static QHash<MeasuredCaption, int> widths;
  MeasuredCaption caption{measure, FontIdentity(font), text};
  const auto known = widths.constFind(caption);
  if (known != widths.constEnd()) return *known;
  const int width = measuring();
  widths.insert(std::move(caption), width);
  return width;
}

}  // namespace

int LabelTextWidth(const QFont& font, const QString& text) {
  return Remembered(Measure::LabelText, font, text, [&] {
    // As the label measures itself for its size hint: room enough for the
    // one line, its top-left alignment, no mnemonic (the labels have no buddy).
    constexpr int kRoom = 2000;
    return QFontMetrics(font)
        .boundingRect(0, 0, kRoom, kRoom, Qt::AlignLeft | Qt::AlignTop, text)
        .width();
  });
}

int TextAdvance(const QFont& font, const QString& text) {
  return Remembered(Measure::Advance, font, text,
                    [&] { return QFontMetrics(font).horizontalAdvance(text); });
}

}  // namespace ui
