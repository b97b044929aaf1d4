// A program of ours that leaks on purpose, the way a fault in a window
// would: the block is made in a handler that Qt's event loop calls on a real
// display, under the platform plugin the program uses. The sanitizer run
// must report it, naming this file: the leak rules for system libraries and
// the unwinding options must never hide a leak of our own code.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Kept out of line and its result dropped through a volatile pointer, so
// that the compiler neither removes the allocation nor keeps it reachable.
[[gnu::noinline]] void LeakOnPurpose() {
  char* volatile block = new char[77];
  block[0] = 1;
  block = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(100, 100);
  window.show();
  QTimer::singleShot(50, &window, [] {
    LeakOnPurpose();
    QApplication::quit();
  });
  const int status = QApplication::exec();
  // On standard error, unbuffered: the leak check ends the program before
  // standard output would be flushed.
  std::fprintf(stderr, "deliberate leak made on platform %s\n",
               qPrintable(QApplication::platformName()));
  return status;
}
