// Quorvel DISC: browser for the archives of a games magazine's cover disc.
// The program takes no arguments of its own.
#include "app/startup.h"

int main(int argc, char** argv) {
  return app::RunApplication(argc, argv);
}
