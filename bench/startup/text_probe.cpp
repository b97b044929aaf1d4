// The floor of a program that shows text: the empty window of the main
// menu's size with one line of text in Qt's default font, reporting its first
// paint. Beside the empty window it shows what reading the font configuration
// and drawing the first glyphs cost any Qt program.
#include <QLabel>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(632, 449);
  auto* line = new QLabel(QStringLiteral("Quorvel DISC"), &window);
  line->move(8, 8);
  new FirstPaintReporter(&window);
  window.show();
  return QApplication::exec();
}
