// A picture control: shows one picture at its natural size (the control
// sizes itself to the picture) and reports every mouse move over it.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace ui {

class PictureBox : public QWidget {
  Q_OBJECT

 public:
  PictureBox(const QPoint& topLeft, QWidget* parent);

  const QPixmap& picture() const { return picture_; }
  void SetPicture(const QPixmap& picture);

 signals:
  void mouseMoved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace ui
