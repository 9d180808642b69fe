// Earth orientation checked against ERFA's implementation of the same IAU
// models (nutation 1980, obliquity 1980, precession 1976, GMST 1982 with the
// 1994 equation of the equinoxes).
#include "core/constants.h"
#include "core/ephemeris/earth_orientation.h"

#include <erfa.h>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "vector_units.h"

#include "core/datetime/angles.h"

namespace orvane {
namespace {

constexpr double kPi = orvane::Pi;
constexpr double kMas = kPi / 180.0 / 3600.0 / 1000.0;  // one milliarcsecond in radians

// Instants from 1900 to 2048, not on whole days.
std::vector<double> Instants() {
  std::vector<double> t;
  for (double jd = 2415020.5; jd <= 2469420.5; jd += 997.123) t.push_back(jd);
  return t;
}

TEST(EarthOrientation, NutationAgreesWithErfa) {
  double worst_psi = 0, worst_eps = 0;
  for (double t : Instants()) {
    double dpsi, deps, edpsi, edeps;
    Nutation(t, dpsi, deps);
    eraNut80(t, 0.0, &edpsi, &edeps);
    worst_psi = std::max(worst_psi, std::fabs(dpsi - edpsi));
    worst_eps = std::max(worst_eps, std::fabs(deps - edeps));
  }
  // The series are the same; the fundamental arguments are the older
  // expressions in degrees from 1900, whose phases differ from ERFA's by up
  // to about 1e-5 rad over 1900-2048, which moves the sums by up to about
  // 0.55 mas (dpsi) and 0.3 mas (deps). A wrong coefficient of the series
  // shows as 0.1 mas per unit on top of that.
  EXPECT_LT(worst_psi, 0.7 * kMas) << "largest dpsi difference " << worst_psi / kMas << " mas";
  EXPECT_LT(worst_eps, 0.4 * kMas) << "largest deps difference " << worst_eps / kMas << " mas";
  std::printf("nutation vs eraNut80: dpsi %.3g mas, deps %.3g mas\n", worst_psi / kMas, worst_eps / kMas);
}

TEST(EarthOrientation, NutationSeriesIsTheIau1980Table) {
  // With the IAU 1980 fundamental arguments (arcseconds from J2000) the
  // series must give ERFA's nutation to rounding: any wrong coefficient or
  // multiplier shows as 0.1 mas or more.
  const double as = 4.84813681109536e-6, r = 1296000.0;
  double worst = 0;
  for (double t : Instants()) {
    const double T = (t - 2451545.0) / 36525.0;
    auto arg = [&](double c0, double c1, double c2, double c3) {
      return std::fmod(c0 + c1 * T + c2 * T * T + c3 * T * T * T, r) * as;
    };
    const double l = arg(485866.733, 1325 * r + 715922.633, 31.310, 0.064);
    const double lp = arg(1287099.804, 99 * r + 1292581.224, -0.577, -0.012);
    const double F = arg(335778.877, 1342 * r + 295263.137, -13.257, 0.011);
    const double D = arg(1072261.307, 1236 * r + 1105601.328, -6.891, 0.019);
    const double Om = arg(450160.280, -(5 * r + 482890.539), 7.455, 0.008);
    double dpsi, deps, edpsi, edeps;
    NutationSeries(l, lp, F, D, Om, (t - 2451545.0) / 365250.0, dpsi, deps);
    eraNut80(t, 0.0, &edpsi, &edeps);
    worst = std::max({worst, std::fabs(dpsi - edpsi), std::fabs(deps - edeps)});
  }
  EXPECT_LT(worst, 1e-6 * kMas);
}

TEST(EarthOrientation, NutationCacheKeepsTheValue) {
  EarthOrientation cached;
  double a1, b1, a2, b2, a3, b3;
  cached.Nutation(2451000.25, a1, b1);
  const long before = cached.NutationEvaluations();
  cached.Nutation(2451000.25, a2, b2);
  EXPECT_EQ(cached.NutationEvaluations(), before);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(b1, b2);
  // A second instant keeps the first: the UT and the TT of one place.
  cached.Nutation(2451000.25 + 7e-4, a3, b3);
  cached.Nutation(2451000.25, a2, b2);
  EXPECT_EQ(cached.NutationEvaluations(), before + 1);
  EXPECT_EQ(a1, a2);
  // The cached values are the series' own.
  Nutation(2451000.25 + 7e-4, a2, b2);
  EXPECT_EQ(a3, a2);
  EXPECT_EQ(b3, b2);
}

// Bit for bit.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Eight instants: scattered over 1900-2048, eight minutes apart, repeated,
// at the ends of the range and at whole and half days.
std::vector<std::vector<double>> LaneSets() {
  std::mt19937_64 rng(26);
  std::uniform_real_distribution<double> anywhere(2415020.5, 2469420.5);
  std::vector<std::vector<double>> sets;
  for (int n = 0; n < 40; ++n) {
    std::vector<double> t(BatchLanes);
    for (double& v : t) v = anywhere(rng);
    sets.push_back(t);
  }
  std::vector<double> table, same(BatchLanes, 2461041.5 + 1.0 / 3.0), ends, days;
  for (int k = 0; k < BatchLanes; ++k) {
    table.push_back(2451545.0 + k * 8.0 / 1440.0);
    ends.push_back(k % 2 ? 2415020.5 + k * 1e-3 : 2469420.5 - k * 1e-3);
    days.push_back(2440000.0 + k * 0.5);
  }
  sets.insert(sets.end(), {table, same, ends, days});
  return sets;
}

TEST(EarthOrientation, NutationOfEightInstantsIsEachInstantsOwn) {
  for (VectorUnit unit : testing::Units()) {
    testing::UnitInUse use(unit);
    int differing = 0;
    for (const std::vector<double>& t : LaneSets()) {
      double dpsi[BatchLanes], deps[BatchLanes];
      Nutation(t.data(), dpsi, deps);
      for (int k = 0; k < BatchLanes; ++k) {
        double p, e;
        Nutation(t[k], p, e);
        if (!Same(p, dpsi[k]) || !Same(e, deps[k])) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << VectorUnitName(unit);
  }
}

TEST(EarthOrientation, ObserverOfEightInstantsIsEachInstantsOwn) {
  const struct {
    double rc, rs, west;
  } sites[] = {
      {0.65947, 0.74922, -2.33717},   // Paris
      {0.873440, -0.486052, -289.26626},
      {1.0, 0.0, 0.0},                // on the equator, at Greenwich
      {0.0, 0.99664, 180.0},          // at a pole
  };
  for (VectorUnit unit : testing::Units()) {
    testing::UnitInUse use(unit);
    int differing = 0;
    for (const auto& site : sites) {
      const double rc = site.rc * 6378.140 / 149597870.0, rs = site.rs * 6378.140 / 149597870.0;
      EarthOrientation batch, single;
      for (const std::vector<double>& t : LaneSets()) {
        double r[BatchLanes][3];
        batch.ObserverVectors(rc, rs, site.west, t.data(), r);
        for (int k = 0; k < BatchLanes; ++k) {
          double one[3], fresh[3];
          single.ObserverVector(rc, rs, site.west, t[k], one);
          ObserverVector(rc, rs, site.west, t[k], fresh);
          for (int i = 0; i < 3; ++i)
            if (!Same(r[k][i], one[i]) || !Same(one[i], fresh[i])) ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0) << VectorUnitName(unit);
  }
}

TEST(EarthOrientation, CachedObserverIsTheObserver) {
  EarthOrientation cached;
  const double rc = 0.65947 * 6378.14 / 149597870.0, rs = 0.74922 * 6378.14 / 149597870.0;
  for (double tt : Instants()) {
    double a[3], b[3], c[3];
    ObserverVector(rc, rs, -2.33717, tt, a);
    cached.ObserverVector(rc, rs, -2.33717, tt, b);
    cached.ObserverVector(rc, rs, -2.33717, tt, c);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(a[i], b[i]);
      EXPECT_EQ(b[i], c[i]);
    }
  }
}

TEST(EarthOrientation, MeanObliquityAgreesWithErfa) {
  double worst = 0;
  for (double t : Instants()) worst = std::max(worst, std::fabs(MeanObliquity(t) - eraObl80(t, 0.0)));
  EXPECT_LT(worst, 1e-6 * kMas);
  std::printf("mean obliquity vs eraObl80: %.3g mas\n", worst / kMas);
}

TEST(EarthOrientation, PrecessionMatrixAgreesWithErfa) {
  double worst = 0;
  for (double t : Instants()) {
    Matrix3 m;
    PrecessionMatrix(m, t);
    double r[3][3];
    eraPmat76(t, 0.0, r);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) worst = std::max(worst, std::fabs(m[i][j] - r[i][j]));
  }
  EXPECT_LT(worst, 1e-3 * kMas);
  std::printf("precession matrix vs eraPmat76: %.3g (%.3g mas)\n", worst, worst / kMas);
}

TEST(EarthOrientation, ApplyTransposedOfIdentityAndOfJ2000Precession) {
  const double v[3] = {0.3, -0.4, 0.5};
  double r[3];
  const Matrix3 identity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  ApplyTransposed(v, r, identity);
  EXPECT_EQ(r[0], v[0]);
  EXPECT_EQ(r[1], v[1]);
  EXPECT_EQ(r[2], v[2]);
  Matrix3 m;
  PrecessionMatrix(m, 2451545.0);
  ApplyTransposed(v, r, m);
  EXPECT_EQ(r[0], v[0]);
  EXPECT_EQ(r[1], v[1]);
  EXPECT_EQ(r[2], v[2]);
  // The transpose undoes the matrix.
  PrecessionMatrix(m, 2469000.0);
  double p[3], back[3];
  for (int i = 0; i < 3; ++i) p[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  ApplyTransposed(p, back, m);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], v[i], 1e-15);
}

TEST(EarthOrientation, MeanSiderealTimeAtKnownInstants) {
  // g + h alone: with the nutation subtracted again at zero longitude.
  auto mean = [](double ut) {
    double dpsi, deps;
    Nutation(ut, dpsi, deps);
    const double eps = MeanObliquity(ut) + deps;
    double s = LocalSiderealTime(ut, 0.0) - std::cos(eps) * dpsi * 180.0 / kPi;
    return RealMod(s + 360.0, 360.0);
  };
  EXPECT_NEAR(mean(2451545.0), 280.460618375, 1e-8);
  EXPECT_NEAR(mean(2451544.5), 99.9677947, 1e-6);
  EXPECT_NEAR(mean(2451545.25), 10.7070302, 1e-6);
}

TEST(EarthOrientation, ApparentSiderealTimeAgreesWithErfa) {
  double worst = 0;
  for (double ut : Instants()) {
    const double s = LocalSiderealTime(ut, 0.0) * kPi / 180.0;
    const double e = eraAnp(eraGmst82(ut, 0.0) + eraEqeq94(ut, 0.0));
    double d = std::fabs(s - e);
    if (d > kPi) d = 2 * kPi - d;
    worst = std::max(worst, d);
  }
  // eraEqeq94 adds the two small terms of 1994 (at most 2.6 mas) and the
  // time-argument forms differ.
  EXPECT_LT(worst, 5 * kMas);
  std::printf("apparent sidereal time vs eraGmst82+eraEqeq94: %.3g mas\n", worst / kMas);
}

TEST(EarthOrientation, WestLongitudeLowersSiderealTime) {
  const double ut = 2455000.3;
  const double s0 = LocalSiderealTime(ut, 0.0);
  const double west = LocalSiderealTime(ut, 2.33717);
  const double east = LocalSiderealTime(ut, -2.33717);
  EXPECT_NEAR(RealMod(s0 - west + 360.0, 360.0), 2.33717, 1e-9);
  EXPECT_NEAR(RealMod(east - s0 + 360.0, 360.0), 2.33717, 1e-9);
  for (double lon = -180; lon <= 180; lon += 15) {
    const double s = LocalSiderealTime(ut, lon);
    EXPECT_GE(s, 0.0);
    EXPECT_LT(s, 360.0);
  }
}

TEST(EarthOrientation, ObserverVectorIsASiteOnTheEarth) {
  const double rc = 0.65947 * 6378.140 / 149597870.0;
  const double rs = 0.74922 * 6378.140 / 149597870.0;
  double r[3];
  ObserverVector(rc, rs, -2.33717, 2455000.3, r);
  EXPECT_NEAR(std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]), std::hypot(rc, rs), 1e-18);
  // The z component is close to rho sin phi (precession since J2000 is small).
  EXPECT_NEAR(r[2], rs, 0.01 * rs);
}

}  // namespace
}  // namespace orvane
