/*
 * Draws centred lines of text and turns mouse and key input into signals. Lines come by two
 * routes: the constructor's text waits for the first paint to be wrapped, while SetTextAutoSized
 * wraps at once, cancels that wait and resizes the entry. Painting then works from the wrapped
 * lines. A left press is remembered until the release decides whether it was a click.
 */
#include "ui/entry_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include "ui/fonts.h"
#include "ui/word_wrap.h"

namespace ui {

EntryLabel::EntryLabel(const QString& designText, const QRect& designGeometry, QWidget* parent)
    : QWidget(parent), text_(designText) {
  setGeometry(designGeometry);
  setFont(DesignFont(kArial, 15, FontStyle::Bold));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a pressed button reach the entry only with tracking on.
  setMouseTracking(true);
  pendingWrapWidth_ = width();
}

void EntryLabel::SetTextAutoSized(const QString& text) {
  // Reads the width before the resize below, so the next call wraps within the width this one
  // leaves.
  const WrappedText wrapped = WrapWords(text, font(), width());
  text_ = text;
  lines_ = wrapped.lines;
  pendingWrapWidth_.reset();
  resize(wrapped.width, wrapped.height);
  update();
}

void EntryLabel::SetTextColor(const QColor& color) {
  if (color == textColor_) return;
  textColor_ = color;
  update();
}

void EntryLabel::SetShortcut(const QKeySequence& key) {
  shortcut_ = key;
  // Active while the entry's window is: a key of the window, not of a control.
  auto* shortcut = new QShortcut(key, this, this, &EntryLabel::clicked, Qt::WindowShortcut);
  // A key held down clicks once.
  shortcut->setAutoRepeat(false);
}

void EntryLabel::HighlightHovered(std::initializer_list<EntryLabel*> entries,
                                  const QObject* hovered) {
  for (EntryLabel* entry : entries)
    entry->SetTextColor(entry == hovered ? kHoverText : kNormalText);
}

void EntryLabel::paintEvent(QPaintEvent*) {
  if (pendingWrapWidth_) {
    lines_ = WrapWords(text_, font(), *pendingWrapWidth_).lines;
    pendingWrapWidth_.reset();
  }
  QPainter painter(this);
  // The opaque attribute stops Qt from clearing the background, so this fill has to cover the
  // whole entry.
  painter.fillRect(rect(), Qt::black);
  painter.setPen(textColor_);
  const int lineHeight = DesignLineHeight(font());
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QRect line(0, static_cast<int>(i) * lineHeight, width(), lineHeight);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, lines_[i]);
  }
}

void EntryLabel::mousePressEvent(QMouseEvent* event) {
  // Pressing another button while the left one is held clears the flag, so the left release is
  // then no click.
  pressed_ = event->button() == Qt::LeftButton;
}

// A click is a left press and release over the same entry.
void EntryLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click) emit clicked();
}

void EntryLabel::mouseMoveEvent(QMouseEvent*) {
  emit mouseMoved();
}

}  // namespace ui
