// Observations that agree with a data folder's orbit of a satellite: its
// topocentric ICRS places from the position files, with Gaussian noise, as
// MPC 80-column lines. For the refit's tests and benchmark.
#pragma once

#include <string>

namespace orvtest {

struct AgreeingPlan {
  int moon = 13;               // 6 .. 13
  std::string site = "874";    // a code of the data folder's site table
  int nights = 1;
  int perNight = 4;            // 20 minutes apart
  double firstJdUtc = 2460980.6;  // the first night's first observation (whole microdays)
  double nightStep = 9.0;      // days between nights
  double noiseArcsec = 0.05;   // a coordinate
  unsigned seed = 23;
};

// Writes the plan's observations of `dataDir`'s orbit to `path`; returns ""
// or what went wrong.
std::string WriteAgreeingObservations(const std::string& dataDir, const std::string& path, const AgreeingPlan& plan);

}  // namespace orvtest
