#include "core/ephemeris/time_scales.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DeltaT, TableEntriesAndFormulas) {
  struct Case {
    double jd;
    double seconds;
    const char* what;
  } cases[] = {
      {2451545.0, 65.92, "J2000: the extrapolation"},
      {2415203.0, -3, "mid 1900"},
      {2433465.0, 29, "mid 1950"},
      {2449899.0, 61, "mid 1995"},
      {2415020.5, -4, "first day of 1900 still takes the 1899 entry"},
      {2451545.0 - 2.199959 * 36525.0 + 1.0, 11, "first days of 1780: entry 37"},
      {2451545.0 - 2.199959 * 36525.0 + 366.0, 11, "1781"},
      {2451545.0 - 2.199959 * 36525.0 + 5 * 365.25 + 1, 12, "1785"},
      {2305447.5, 80, "1600"},
      {2451545.0 - 36525.0 * 5, (23.6 * -5 + 100.0) * -5 + 102.0, "1500"},
      {2451545.0 - 36525.0 * 12, (42.4 * -12 + 495.0) * -12 + 2177.0, "800"},
  };
  for (const Case& c : cases) EXPECT_NEAR(DeltaT(c.jd) * 86400.0, c.seconds, 1e-9) << c.what;
}

TEST(DeltaT, TableIsComplete) {
  EXPECT_EQ(DeltaTTable[1], 80);
  EXPECT_EQ(DeltaTTable[36], 11);
  EXPECT_EQ(DeltaTTable[37], 11);
  EXPECT_EQ(DeltaTTable[157], -3);  // 1900
  EXPECT_EQ(DeltaTTable[247], 57);  // 1990
  EXPECT_EQ(DeltaTTable[252], 61);  // 1995
}

TEST(DeltaT, QuadraticTakesOverIn1996) {
  const double before = DeltaT(2450082.5) * 86400.0;
  const double after = DeltaT(2450087.5) * 86400.0;
  EXPECT_NEAR(before, 61.0, 1e-9);
  EXPECT_GT(after, 61.5);
  EXPECT_LT(after, 62.5);
}

}  // namespace
}  // namespace orvane
