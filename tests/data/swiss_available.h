// Tests that need Swiss Ephemeris' data files skip, with the reason, on a
// machine without them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "swiss_source.h"

#define SKIP_WITHOUT_SWISS_EPHEMERIS()                                                             \
  do {                                                                                             \
    std::string why;                                                                               \
    if (!mkxyz::SwissDataAvailable(&why))                                                          \
      GTEST_SKIP() << "Swiss Ephemeris data not installed (swe-basic-data, swe-sat-data): " << why; \
  } while (0)
