// Reports the first paint of a window: once the first paint event of the
// window or of any of its controls (opaque controls may cover the window
// entirely) has been handled, prints "painted <milliseconds>" on standard
// output, the processor time the process has used so far (all its threads),
// and closes the window, which ends the probe. The benchmark driver times the
// launch up to that line.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <ctime>

class FirstPaintReporter : public QObject {
 public:
  // Owned by `window`.
  explicit FirstPaintReporter(QWidget* window) : QObject(window), window_(window) {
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
            timespec used{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
            std::printf("painted %.3f\n", used.tv_sec * 1e3 + used.tv_nsec / 1e6);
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
