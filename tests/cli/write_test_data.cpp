// Writes the simple position-file data set of the tests into a directory.
#include <cstdio>

#include "fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_test_data DIR\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  orvane::testing::WriteSimpleDataSet(argv[1]);
  return 0;
}
