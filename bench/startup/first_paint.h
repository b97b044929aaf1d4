// Reports the first paint of a window: once the first paint event of the
// window or of any of its controls (opaque controls may cover the window
// entirely) has been handled, prints "painted" on standard output and closes
// the window, which ends the probe. The benchmark driver times the launch up
// to that line.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>

class FirstPaintReporter : public QObject {
 public:
  explicit FirstPaintReporter(QWidget* window) : window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      reported_ = true;
      // Runs after the whole window has been painted and flushed to the screen.
      QMetaObject::invokeMethod(
          this,
          [this] {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            window_->close();
            QCoreApplication::quit();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* window_;
  bool reported_ = false;
};
