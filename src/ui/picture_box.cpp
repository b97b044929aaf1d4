#include "ui/picture_box.h"

#include <QPainter>

namespace ui {

PictureBox::PictureBox(const QPoint& topLeft, QWidget* parent) : QWidget(parent) {
  move(topLeft);
  setMouseTracking(true);
}

void PictureBox::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  // The control's size is the picture's size in pixels of the layout.
  resize(picture_.deviceIndependentSize().toSize());
  setAttribute(Qt::WA_OpaquePaintEvent, !picture_.hasAlphaChannel());
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void PictureBox::mouseMoveEvent(QMouseEvent*) {
  emit mouseMoved();
}

}  // namespace ui
