// Quorvel DISC: browser for the archives of a games magazine's cover disc.
// The program takes no arguments of its own.
#include "shell/application.h"

int main(int argc, char** argv) {
  return shell::RunApplication(argc, argv);
}
