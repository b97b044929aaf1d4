// The caption bar of a window that draws its own (a frameless window): the
// caption text over a horizontal gradient of 64 bands, from the window-text
// colour at the left edge to the active-caption colour at the right, while
// the window is active; flat in the inactive-caption colour while it is not.
// Dragging the bar moves the window; its close box closes the window.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace ui {

class GradientCaption : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 18;
  static constexpr int kGradientSteps = 64;

  GradientCaption(const QString& caption, QWidget* parent);

  QString caption() const { return caption_; }
  // The close box, in the bar's coordinates.
  QRect closeBoxRect() const;

  // The colour of band `step` (0 .. kGradientSteps - 1) between `from` and `to`.
  static QColor BandColor(const QColor& from, const QColor& to, int step);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void PaintCloseBox(QPainter& painter) const;

  QString caption_;
  bool dragging_ = false;
  QPoint dragOffset_;  // the press point relative to the window's top-left
  bool closePressed_ = false;
};

}  // namespace ui
