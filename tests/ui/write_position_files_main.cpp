// write-ui-position-files DIR: writes the tests' stand-in position files.
#include <QCoreApplication>
#include <cstdio>

#include "position_fixture.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: write-ui-position-files DIR\n");
    return 2;
  }
  return orvane::test::WritePositionFiles(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
