#include "ui/auto_size_label.h"

#include <QLabel>
#include <QTextDocument>

#include "ui/caption_width.h"
#include "ui/fonts.h"

namespace ui {
namespace {

// A label whose size hint is its text's bounding rectangle in its own font
// and nothing more: a plain text, left-aligned, without wrapping, frame,
// margin, indent, buddy or minimum size. (An empty label still measures as
// a character wide, which the rectangle of no text does not tell.)
bool MeasuresAsPlainCaption(const QLabel* label) {
  if (label->text().isEmpty()) return false;
  const bool plain = label->textFormat() == Qt::PlainText ||
                     (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
  return plain && (label->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft &&
         !label->wordWrap() && label->frameWidth() == 0 && label->margin() == 0 &&
         label->indent() <= 0 && label->contentsMargins().isNull() && label->buddy() == nullptr &&
         label->minimumSize().isNull();
}

// As wide as Qt measures the text, as high as the design line height. The
// label's own size hint measures its text three times (unwrapped, at its
// widest word, on one line); a plain caption's width is the first of them,
// taken once per font and text for the whole run.
void SizeToText(QLabel* label) {
  const int width = MeasuresAsPlainCaption(label) ? LabelTextWidth(label->font(), label->text())
                                                  : (label->adjustSize(), label->width());
  label->resize(width, DesignLineHeight(label->font()));
}

}  // namespace

QLabel* MakeAutoSizedLabel(QWidget* parent, const QString& text, const QPoint& topLeft,
                           const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  // The text stands at the top of its line, as the layouts draw it.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->move(topLeft);
  SizeToText(label);
  return label;
}

void SetAutoSizedText(QLabel* label, const QString& text) {
  label->setText(text);
  SizeToText(label);
}

}  // namespace ui
