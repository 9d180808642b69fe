// TT - UT against Swiss Ephemeris' swe_deltat, whose values after 1973 are
// the IERS determinations of UT1. Over the years of observed values the
// program's linear interpolation between 1 January values stays within
// 0.5 s of the library's own interpolation, and on each 1 January it is the
// library's value.
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "core/ephemeris/time_scales.h"

namespace orvane {
namespace {

double SweSeconds(double jdUt) {
  swe_set_tid_acc(SE_TIDAL_DEFAULT);
  return swe_deltat(jdUt) * 86400.0;
}

// The year of the last observed value of the program's table.
int LastObservedYear() {
  int year, month, day;
  double hour;
  swe_revjul(ObservedDeltaT().back().jd, SE_GREG_CAL, &year, &month, &day, &hour);
  return year;
}

TEST(DeltaTAgainstSwissEphemeris, OnEachFirstOfJanuary) {
  // 1996 starts with the whole-second entry of 1995, which holds to the
  // third of January; every later 1 January is a value of the table.
  const int last = LastObservedYear();
  ASSERT_GE(last, 2022);
  for (int year = 1997; year <= last; ++year) {
    const double jd = swe_julday(year, 1, 1, 0.0, SE_GREG_CAL);
    EXPECT_NEAR(DeltaT(jd) * 86400.0, SweSeconds(jd), 1e-4) << "1 January " << year;
  }
}

TEST(DeltaTAgainstSwissEphemeris, WithinHalfASecondThroughTheObservedYears) {
  const double first = swe_julday(1996, 1, 3, 0.0, SE_GREG_CAL);
  const double end = swe_julday(LastObservedYear(), 1, 1, 0.0, SE_GREG_CAL);
  double worst = 0, worstJd = 0;
  for (double jd = first; jd <= end; jd += 3.7) {
    const double d = std::fabs(DeltaT(jd) * 86400.0 - SweSeconds(jd));
    if (d > worst) worst = d, worstJd = jd;
    ASSERT_LT(d, 0.5) << "TT - UT at JD " << jd << ": " << DeltaT(jd) * 86400.0 << " s, Swiss Ephemeris "
                      << SweSeconds(jd) << " s";
  }
  std::printf("largest difference from swe_deltat 1996-%d: %.3f s (JD %.1f)\n", LastObservedYear(), worst, worstJd);
}

TEST(DeltaTAgainstSwissEphemeris, TheSameValueServesBothWays) {
  // Evaluated at TT instead of UT, a minute later: the same to 1e-5 s.
  for (int year = 1996; year <= 2048; year += 3) {
    const double ut = swe_julday(year, 7, 1, 0.0, SE_GREG_CAL);
    const double tt = ut + DeltaT(ut);
    EXPECT_NEAR(DeltaT(tt) * 86400.0, DeltaT(ut) * 86400.0, 1e-5) << year;
  }
}

}  // namespace
}  // namespace orvane
