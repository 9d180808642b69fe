// One observation's residual as the residual plots and the Observations
// window take it: when, which satellite, from where, the O−C in each
// coordinate, the orbit's error when known, and whether the statistics left
// it out. Plain values, no computation.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace orvane::observations {

struct Residual {
  double jdUtc = 0.0;              // Julian date, UTC
  int satellite = 0;               // 6 .. 13 (J6 .. J13)
  std::string site;                // MPC observatory code
  double dRaCosDecArcsec = 0.0;    // O−C in RA times cos(dec), arcsec
  double dDecArcsec = 0.0;         // O−C in Dec, arcsec
  // The orbit's 1-sigma error in each coordinate (arcsec); NaN when not
  // known (no uncertainty file, or the date outside it).
  double sigmaRaArcsec = std::numeric_limits<double>::quiet_NaN();
  double sigmaDecArcsec = std::numeric_limits<double>::quiet_NaN();
  bool rejected = false;           // beyond the rejection threshold
  std::int64_t line = 0;           // 1-based line number in its source
};

}  // namespace orvane::observations
