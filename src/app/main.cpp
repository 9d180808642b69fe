// orvane: the windowed program.
#include <QApplication>

#include "app/startup.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  return orvane::RunOrvane();
}
