// A clickable side-bar entry: white bold text on an opaque black background,
// each line centred, red while the window says the mouse is over it. The
// entry sizes itself to its text (word-wrapped within its current width) and
// reports clicks and every mouse move over it, so the window can run one
// hover handler for all its entries and its background picture.
//
// An entry may also have a key of its own (SetShortcut): pressed anywhere in
// the entry's window it acts as a click, while the entry stays out of the
// focus chain and draws nothing for it.
#pragma once

#include <QColor>
#include <QKeySequence>
#include <QStringList>
#include <QWidget>
#include <initializer_list>
#include <optional>

namespace ui {

class EntryLabel : public QWidget {
  Q_OBJECT

 public:
  // The entry's look when nothing is under the mouse.
  static inline const QColor kNormalText = QColor(255, 255, 255);
  static inline const QColor kHoverText = QColor(255, 0, 0);

  // The entry as the window layout has it: its design text wrapped within
  // its design size.
  EntryLabel(const QString& designText, const QRect& designGeometry, QWidget* parent);

  QString text() const { return text_; }
  // Sets the text and sizes the entry to it: wrapped within the entry's
  // current width, a wider single word widening it. Left and Top stay.
  void SetTextAutoSized(const QString& text);

  QColor textColor() const { return textColor_; }
  void SetTextColor(const QColor& color);

  // The key that clicks the entry from anywhere in its window (set once);
  // empty: none.
  QKeySequence shortcut() const { return shortcut_; }
  void SetShortcut(const QKeySequence& key);

  // The hover handler of a window's side bar: the entry `hovered` turns red
  // and every other of `entries` white; anything else hovered (the
  // background picture) turns them all white.
  static void HighlightHovered(std::initializer_list<EntryLabel*> entries, const QObject* hovered);

 signals:
  void clicked();
  void mouseMoved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QString text_;
  QStringList lines_;
  // The design text is wrapped when it is first painted, within the design
  // width: most windows replace it while they are made, before any paint.
  std::optional<int> pendingWrapWidth_;
  QColor textColor_ = kNormalText;
  bool pressed_ = false;
  QKeySequence shortcut_;
};

}  // namespace ui
