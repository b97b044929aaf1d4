// The baseline: an empty Qt window of the main menu's size, reporting its
// first paint.
#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(632, 449);
  new FirstPaintReporter(&window);
  window.show();
  return QApplication::exec();
}
