#include "core/ephemeris/earth_orientation.h"

#include <cmath>

#include "core/constants.h"
#include "core/datetime/angles.h"
#include "core/ephemeris/bulk_trig.h"
#include "core/ephemeris/time_scales.h"

namespace orvane {
namespace {

// One term of the IAU 1980 nutation series: multipliers of l, l', F, D,
// Omega; S + S' tau (sine, longitude) and C + C' tau (cosine, obliquity) in
// 0.0001 arcsecond, the rates per Julian millennium.
struct NutationTerm {
  signed char l, lp, F, D, Om;
  double S, Sr, C, Cr;
};

constexpr int kNutationTerms = 106;

constexpr NutationTerm kNutation[kNutationTerms] = {
    {0, 0, 0, 0, 1, -171996, -1742, 92025, 89},
    {0, 0, 0, 0, 2, 2062, 2, -895, 5},
    {-2, 0, 2, 0, 1, 46, 0, -24, 0},
    {2, 0, -2, 0, 0, 11, 0, 0, 0},
    {-2, 0, 2, 0, 2, -3, 0, 1, 0},
    {1, -1, 0, -1, 0, -3, 0, 0, 0},
    {0, -2, 2, -2, 1, -2, 0, 1, 0},
    {2, 0, -2, 0, 1, 1, 0, 0, 0},
    {0, 0, 2, -2, 2, -13187, -16, 5736, -31},
    {0, 1, 0, 0, 0, 1426, -34, 54, -1},
    {0, 1, 2, -2, 2, -517, 12, 224, -6},
    {0, -1, 2, -2, 2, 217, -5, -95, 3},
    {0, 0, 2, -2, 1, 129, 1, -70, 0},
    {2, 0, 0, -2, 0, 48, 0, 1, 0},
    {0, 0, 2, -2, 0, -22, 0, 0, 0},
    {0, 2, 0, 0, 0, 17, -1, 0, 0},
    {0, 1, 0, 0, 1, -15, 0, 9, 0},
    {0, 2, 2, -2, 2, -16, 1, 7, 0},
    {0, -1, 0, 0, 1, -12, 0, 6, 0},
    {-2, 0, 0, 2, 1, -6, 0, 3, 0},
    {0, -1, 2, -2, 1, -5, 0, 3, 0},
    {2, 0, 0, -2, 1, 4, 0, -2, 0},
    {0, 1, 2, -2, 1, 4, 0, -2, 0},
    {1, 0, 0, -1, 0, -4, 0, 0, 0},
    {2, 1, 0, -2, 0, 1, 0, 0, 0},
    {0, 0, -2, 2, 1, 1, 0, 0, 0},
    {0, 1, -2, 2, 0, -1, 0, 0, 0},
    {0, 1, 0, 0, 2, 1, 0, 0, 0},
    {-1, 0, 0, 1, 1, 1, 0, 0, 0},
    {0, 1, 2, -2, 0, -1, 0, 0, 0},
    {0, 0, 2, 0, 2, -2274, -2, 977, -5},
    {1, 0, 0, 0, 0, 712, 1, -7, 0},
    {0, 0, 2, 0, 1, -386, -4, 200, 0},
    {1, 0, 2, 0, 2, -301, 0, 129, -1},
    {1, 0, 0, -2, 0, -158, 0, -1, 0},
    {-1, 0, 2, 0, 2, 123, 0, -53, 0},
    {0, 0, 0, 2, 0, 63, 0, -2, 0},
    {1, 0, 0, 0, 1, 63, 1, -33, 0},
    {-1, 0, 0, 0, 1, -58, -1, 32, 0},
    {-1, 0, 2, 2, 2, -59, 0, 26, 0},
    {1, 0, 2, 0, 1, -51, 0, 27, 0},
    {0, 0, 2, 2, 2, -38, 0, 16, 0},
    {2, 0, 0, 0, 0, 29, 0, -1, 0},
    {1, 0, 2, -2, 2, 29, 0, -12, 0},
    {2, 0, 2, 0, 2, -31, 0, 13, 0},
    {0, 0, 2, 0, 0, 26, 0, -1, 0},
    {-1, 0, 2, 0, 1, 21, 0, -10, 0},
    {-1, 0, 0, 2, 1, 16, 0, -8, 0},
    {1, 0, 0, -2, 1, -13, 0, 7, 0},
    {-1, 0, 2, 2, 1, -10, 0, 5, 0},
    {1, 1, 0, -2, 0, -7, 0, 0, 0},
    {0, 1, 2, 0, 2, 7, 0, -3, 0},
    {0, -1, 2, 0, 2, -7, 0, 3, 0},
    {1, 0, 2, 2, 2, -8, 0, 3, 0},
    {1, 0, 0, 2, 0, 6, 0, 0, 0},
    {2, 0, 2, -2, 2, 6, 0, -3, 0},
    {0, 0, 0, 2, 1, -6, 0, 3, 0},
    {0, 0, 2, 2, 1, -7, 0, 3, 0},
    {1, 0, 2, -2, 1, 6, 0, -3, 0},
    {0, 0, 0, -2, 1, -5, 0, 3, 0},
    {1, -1, 0, 0, 0, 5, 0, 0, 0},
    {2, 0, 2, 0, 1, -5, 0, 3, 0},
    {0, 1, 0, -2, 0, -4, 0, 0, 0},
    {1, 0, -2, 0, 0, 4, 0, 0, 0},
    {0, 0, 0, 1, 0, -4, 0, 0, 0},
    {1, 1, 0, 0, 0, -3, 0, 0, 0},
    {1, 0, 2, 0, 0, 3, 0, 0, 0},
    {1, -1, 2, 0, 2, -3, 0, 1, 0},
    {-1, -1, 2, 2, 2, -3, 0, 1, 0},
    {-2, 0, 0, 0, 1, -2, 0, 1, 0},
    {3, 0, 2, 0, 2, -3, 0, 1, 0},
    {0, -1, 2, 2, 2, -3, 0, 1, 0},
    {1, 1, 2, 0, 2, 2, 0, -1, 0},
    {-1, 0, 2, -2, 1, -2, 0, 1, 0},
    {2, 0, 0, 0, 1, 2, 0, -1, 0},
    {1, 0, 0, 0, 2, -2, 0, 1, 0},
    {3, 0, 0, 0, 0, 2, 0, 0, 0},
    {0, 0, 2, 1, 2, 2, 0, -1, 0},
    {-1, 0, 0, 0, 2, 1, 0, -1, 0},
    {1, 0, 0, -4, 0, -1, 0, 0, 0},
    {-2, 0, 2, 2, 2, 1, 0, -1, 0},
    {-1, 0, 2, 4, 2, -2, 0, 1, 0},
    {2, 0, 0, -4, 0, -1, 0, 0, 0},
    {1, 1, 2, -2, 2, 1, 0, -1, 0},
    {1, 0, 2, 2, 1, -1, 0, 1, 0},
    {-2, 0, 2, 4, 2, -1, 0, 1, 0},
    {-1, 0, 4, 0, 2, 1, 0, 0, 0},
    {1, -1, 0, -2, 0, 1, 0, 0, 0},
    {2, 0, 2, -2, 1, 1, 0, -1, 0},
    {2, 0, 2, 2, 2, -1, 0, 0, 0},
    {1, 0, 0, 2, 1, -1, 0, 0, 0},
    {0, 0, 4, -2, 2, 1, 0, 0, 0},
    {3, 0, 2, -2, 2, 1, 0, 0, 0},
    {1, 0, 2, -2, 0, -1, 0, 0, 0},
    {0, 1, 2, 0, 1, 1, 0, 0, 0},
    {-1, -1, 0, 2, 1, 1, 0, 0, 0},
    {0, 0, -2, 0, 1, -1, 0, 0, 0},
    {0, 0, 2, -1, 2, -1, 0, 0, 0},
    {0, 1, 0, 2, 0, -1, 0, 0, 0},
    {1, 0, -2, -2, 0, -1, 0, 0, 0},
    {0, -1, 2, 0, 1, -1, 0, 0, 0},
    {1, 1, 0, -2, 1, -1, 0, 0, 0},
    {1, 0, -2, 2, 0, -1, 0, 0, 0},
    {2, 0, 0, 2, 0, 1, 0, 0, 0},
    {0, 0, 2, 4, 2, -1, 0, 0, 0},
    {0, 1, 0, 1, 0, 1, 0, 0, 0},
};

// The table by columns, the multipliers as doubles (the same values), so
// that the arguments of all the terms are computed a vector at a time, each
// as the sum of its five products in the table's order. Room for whole
// vectors of four: the arguments after the last term are zero.
constexpr int kNutationSlots = 108;
struct NutationColumns {
  double l[kNutationSlots], lp[kNutationSlots], F[kNutationSlots], D[kNutationSlots], Om[kNutationSlots];
  double S[kNutationSlots], Sr[kNutationSlots], C[kNutationSlots], Cr[kNutationSlots];
  bool hasCosine[kNutationSlots];  // a term of the obliquity
};

constexpr NutationColumns Columns() {
  NutationColumns c{};
  for (int i = 0; i < kNutationTerms; ++i) {
    const NutationTerm& t = kNutation[i];
    c.l[i] = t.l;
    c.lp[i] = t.lp;
    c.F[i] = t.F;
    c.D[i] = t.D;
    c.Om[i] = t.Om;
    c.S[i] = t.S;
    c.Sr[i] = t.Sr;
    c.C[i] = t.C;
    c.Cr[i] = t.Cr;
    c.hasCosine[i] = t.C != 0 || t.Cr != 0;
  }
  return c;
}

constexpr NutationColumns kColumns = Columns();

// The terms of the obliquity (a cosine term), in their order: only their
// cosines are computed.
constexpr int CosineTermCount() {
  int n = 0;
  for (int i = 0; i < kNutationTerms; ++i) n += kColumns.hasCosine[i] ? 1 : 0;
  return n;
}
constexpr int kCosineTerms = CosineTermCount();
struct CosineTermList {
  int term[kCosineTerms];
};
constexpr CosineTermList CosineTerms() {
  CosineTermList list{};
  int n = 0;
  for (int i = 0; i < kNutationTerms; ++i)
    if (kColumns.hasCosine[i]) list.term[n++] = i;
  return list;
}
constexpr CosineTermList kCosine = CosineTerms();

double Frac(double x) { return x - std::trunc(x); }

}  // namespace

const double PrecessionCoefficients[9] = {
    2306.2181, 0.30188, 0.017998,   // zeta
    2306.2181, 1.09468, 0.018203,   // z
    2004.3109, -0.42665, -0.041833  // theta
};

const double ObliquityCoefficients[4] = {
    84381.448 * RadiansPerArcsecond, -46.8150 * RadiansPerArcsecond, -0.00059 * RadiansPerArcsecond, 0.001813 * RadiansPerArcsecond};

void NutationSeries(double l, double lp, double F, double D, double Om, double tau, double& dpsi, double& deps) {
  const NutationColumns& c = kColumns;
  // The sines of every term, the cosines of the obliquity's terms alone.
  double arg[kNutationSlots], sn[kNutationSlots], argCos[kCosineTerms + 4], cs[kCosineTerms + 4];
  for (int i = 0; i < kNutationTerms; ++i) arg[i] = c.l[i] * l + c.lp[i] * lp + c.F[i] * F + c.D[i] * D + c.Om[i] * Om;
  for (int i = kNutationTerms; i < kNutationSlots; ++i) arg[i] = 0.0;
  const int cosSlots = (kCosineTerms + 3) & ~3;
  for (int m = 0; m < cosSlots; ++m) argCos[m] = m < kCosineTerms ? arg[kCosine.term[m]] : 0.0;
  SinCosBulk(arg, sn, nullptr, kNutationSlots);
  SinCosBulk(argCos, nullptr, cs, cosSlots);
  double sumPsi = 0.0;
  double sumEps = 0.0;
  for (int i = 0, m = 0; i < kNutationTerms; ++i) {
    sumPsi = sumPsi + (c.S[i] + c.Sr[i] * tau) * sn[i];
    if (c.hasCosine[i]) sumEps = sumEps + (c.C[i] + c.Cr[i] * tau) * cs[m++];
  }
  dpsi = sumPsi * RadiansPerArcsecond / 10000.0;
  deps = sumEps * RadiansPerArcsecond / 10000.0;
}

namespace {

// The fundamental arguments of the series at t, and its time for the rates.
struct NutationArguments {
  double l, lp, F, D, Om, tau;
};

NutationArguments FundamentalArguments(double t) {
  // The fundamental arguments in degrees, d days and T Julian centuries
  // from 1900 January 0.5.
  const double d = t - J1900;
  const double T = d / DaysPerJulianCentury;
  const double T2 = T * T;
  const double T3 = T2 * T;
  auto reduce = [](double x) { return RealMod(x, 360.0) * Pi / 180.0; };
  NutationArguments a;
  a.l = reduce(296.104608 + 13.0649924465 * d + 0.009192 * T2 + 0.0000143 * T3);
  a.lp = reduce(358.475833 + 0.9856002669 * d - 0.000149 * T2 - 0.00000331 * T3);
  a.F = reduce(11.250889 + 13.229350449 * d - 0.003211 * T2 - 0.000000341 * T3);
  a.D = reduce(350.737681 + 12.1907491914 * d - 0.001436 * T2 + 0.0000019 * T3);
  a.Om = reduce(259.183275 - 0.0529539222 * d + 0.002078 * T2 + 0.000002 * T3);
  a.tau = (t - J2000) / DaysPerJulianMillennium;
  return a;
}

}  // namespace

void Nutation(double t, double& dpsi, double& deps) {
  const NutationArguments a = FundamentalArguments(t);
  NutationSeries(a.l, a.lp, a.F, a.D, a.Om, a.tau, dpsi, deps);
}

void Nutation(const double t[BatchLanes], double dpsi[BatchLanes], double deps[BatchLanes]) {
  constexpr int L = BatchLanes;
  const NutationColumns& c = kColumns;
  double l[L], lp[L], F[L], D[L], Om[L], tau[L];
  for (int k = 0; k < L; ++k) {
    const NutationArguments a = FundamentalArguments(t[k]);
    l[k] = a.l;
    lp[k] = a.lp;
    F[k] = a.F;
    D[k] = a.D;
    Om[k] = a.Om;
    tau[k] = a.tau;
  }
  // Term after term, the eight instants' arguments side by side; the sines
  // of all of them and the cosines of the obliquity's terms in one pass each
  // (each value depends on its own argument alone), then the sums, each
  // instant's in the single order.
  double arg[kNutationTerms * L], sn[kNutationTerms * L], argCos[kCosineTerms * L], cs[kCosineTerms * L];
  for (int i = 0; i < kNutationTerms; ++i)
    for (int k = 0; k < L; ++k)
      arg[i * L + k] = c.l[i] * l[k] + c.lp[i] * lp[k] + c.F[i] * F[k] + c.D[i] * D[k] + c.Om[i] * Om[k];
  for (int m = 0; m < kCosineTerms; ++m)
    for (int k = 0; k < L; ++k) argCos[m * L + k] = arg[kCosine.term[m] * L + k];
  SinCosBulk(arg, sn, nullptr, kNutationTerms * L);
  SinCosBulk(argCos, nullptr, cs, kCosineTerms * L);
  double sumPsi[L], sumEps[L];
  for (int k = 0; k < L; ++k) sumPsi[k] = sumEps[k] = 0.0;
  for (int i = 0, m = 0; i < kNutationTerms; ++i) {
    for (int k = 0; k < L; ++k) sumPsi[k] = sumPsi[k] + (c.S[i] + c.Sr[i] * tau[k]) * sn[i * L + k];
    if (c.hasCosine[i]) {
      for (int k = 0; k < L; ++k) sumEps[k] = sumEps[k] + (c.C[i] + c.Cr[i] * tau[k]) * cs[m * L + k];
      ++m;
    }
  }
  for (int k = 0; k < L; ++k) {
    dpsi[k] = sumPsi[k] * RadiansPerArcsecond / 10000.0;
    deps[k] = sumEps[k] * RadiansPerArcsecond / 10000.0;
  }
}

double MeanObliquity(double t) {
  const double T = (t - J2000) / DaysPerJulianCentury;
  const double* c = ObliquityCoefficients;
  return c[0] * 1.0 + c[1] * T + c[2] * T * T + c[3] * T * T * T;
}

void PrecessionMatrix(Matrix3& r, double t) {
  // zeta, z and theta of the IAU 1976 precession from J2000 to t.
  const double T = (t - J2000) / DaysPerJulianCentury;
  const double* p = PrecessionCoefficients;
  const double T2 = T * T;
  const double T3 = T2 * T;
  const double zeta = (p[0] * T + p[1] * T2 + p[2] * T3) / 3600.0 * RadiansPerDegree;
  const double z = (p[3] * T + p[4] * T2 + p[5] * T3) / 3600.0 * RadiansPerDegree;
  const double theta = (p[6] * T + p[7] * T2 + p[8] * T3) / 3600.0 * RadiansPerDegree;
  const double cz = std::cos(zeta), sz = std::sin(zeta);
  const double cZ = std::cos(z), sZ = std::sin(z);
  const double ct = std::cos(theta), st = std::sin(theta);
  r[0][0] = ct * cz * cZ - sz * sZ;
  r[0][1] = -cz * sZ - sz * cZ * ct;
  r[0][2] = -st * cZ;
  r[1][0] = cz * sZ * ct + sz * cZ;
  r[1][1] = cz * cZ - sz * sZ * ct;
  r[1][2] = -st * sZ;
  r[2][0] = cz * st;
  r[2][1] = -sz * st;
  r[2][2] = ct;
}

namespace {

// Greenwich mean sidereal time of the IAU 1982 expression, plus the equation
// of the equinoxes dpsi cos(eps), minus the west longitude, plus the
// rotation since 0 h UT; degrees in [0, 360).
double SiderealTimeFrom(double ut, double westLongitude, double dpsi, double eps) {
  const double T = (ut - J2000) / DaysPerJulianCentury;
  double g = ((-0.0000062 * T + 0.093104) * T + 8640184.812866) * T + 67310.54841;
  g = g * 15.0 / 3600.0;
  g = RealMod(g, 360.0);
  const double h = Frac(ut) * 360.0;
  double s = std::cos(eps) * dpsi * 180.0 / Pi + g;
  s = s - westLongitude;
  s = s + h;
  s = RealMod(s, 360.0);
  if (s < 0) s = s + 360.0;
  return s;
}

}  // namespace

// Without caches: the same computation over a fresh set of caches.
double LocalSiderealTime(double ut, double westLongitude) {
  return EarthOrientation().LocalSiderealTime(ut, westLongitude);
}

void TrueToMeanOfDate(double eps, double dpsi, double deps, const double v[3], double r[3]) {
  const double ce = std::cos(eps), se = std::sin(eps);
  const double cT = std::cos(eps + deps), sT = std::sin(eps + deps);
  const double cp = std::cos(dpsi), sp = std::sin(dpsi);
  // The nutation rotation (mean of date to true of date), applied transposed.
  const double N[3][3] = {
      {cp, -sp * ce, -sp * se},
      {cT * sp, cT * cp * ce + sT * se, cT * cp * se - sT * ce},
      {sT * sp, sT * cp * ce - cT * se, sT * cp * se + cT * ce},
  };
  for (int i = 0; i < 3; ++i) r[i] = N[0][i] * v[0] + N[1][i] * v[1] + N[2][i] * v[2];
}

void ApplyTransposed(const double v[3], double r[3], const Matrix3& m) {
  for (int i = 0; i < 3; ++i) r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
}

void ObserverVector(double rhoCosPhi, double rhoSinPhi, double westLongitude, double tt, double r[3]) {
  EarthOrientation().ObserverVector(rhoCosPhi, rhoSinPhi, westLongitude, tt, r);
}

void EarthOrientation::Nutation(double t, double& dpsi, double& deps) {
  // Two entries: a topocentric place asks for the nutation at its UT (the
  // sidereal time) and at its TT (the site's rotation).
  for (Entry& e : nutation_) {
    if (e.t == t) {
      dpsi = e.dpsi;
      deps = e.deps;
      return;
    }
  }
  ++nutationEvaluations_;
  orvane::Nutation(t, dpsi, deps);
  nutation_[1] = nutation_[0];
  nutation_[0] = {t, dpsi, deps};
}

double EarthOrientation::MeanObliquity(double t) {
  if (t != obliquity_.t) {
    obliquity_.value = orvane::MeanObliquity(t);
    obliquity_.t = t;
  }
  return obliquity_.value;
}

void EarthOrientation::PrecessionMatrix(Matrix3& m, double t) {
  if (t != precession_.t) {
    orvane::PrecessionMatrix(precession_.m, t);
    precession_.t = t;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = precession_.m[i][j];
}

double EarthOrientation::LocalSiderealTime(double ut, double westLongitude) {
  double dpsi, deps;
  Nutation(ut, dpsi, deps);
  const double eps = MeanObliquity(ut) + deps;
  return SiderealTimeFrom(ut, westLongitude, dpsi, eps);
}

void EarthOrientation::ObserverVector(double rhoCosPhi, double rhoSinPhi, double westLongitude, double tt,
                                      double r[3]) {
  SiteOrientation s;
  ObserverState(rhoCosPhi, rhoSinPhi, westLongitude, tt, s);
  for (int i = 0; i < 3; ++i) r[i] = s.r[i];
}

void EarthOrientation::ObserverState(double rhoCosPhi, double rhoSinPhi, double westLongitude, double tt,
                                     SiteOrientation& s) {
  // The site on the true equator of date at the local apparent sidereal
  // time of UT = TT - DeltaT(TT), turned to the mean equator of date (the
  // transpose of the nutation), then to J2000 (the transpose of the
  // precession).
  s.tt = tt;
  s.ut = tt - DeltaT(tt);
  double dpsiUt, depsUt, dpsiTt, depsTt;
  Nutation(s.ut, dpsiUt, depsUt);
  Nutation(tt, dpsiTt, depsTt);
  Orient(rhoCosPhi, rhoSinPhi, westLongitude, dpsiUt, depsUt, dpsiTt, depsTt, s);
}

void EarthOrientation::Orient(double rhoCosPhi, double rhoSinPhi, double westLongitude, double dpsiUt,
                              double depsUt, double dpsiTt, double depsTt, SiteOrientation& s) {
  s.sidereal = SiderealTimeFrom(s.ut, westLongitude, dpsiUt, MeanObliquity(s.ut) + depsUt);
  const double theta = s.sidereal * Pi / 180.0;
  const double v[3] = {rhoCosPhi * std::cos(theta), rhoCosPhi * std::sin(theta), rhoSinPhi};
  s.dpsi = dpsiTt;
  s.deps = depsTt;
  s.eps = MeanObliquity(s.tt);
  double w[3];
  TrueToMeanOfDate(s.eps, s.dpsi, s.deps, v, w);
  PrecessionMatrix(s.precession, s.tt);
  ApplyTransposed(w, s.r, s.precession);
}

void EarthOrientation::ObserverVectors(double rhoCosPhi, double rhoSinPhi, double westLongitude,
                                       const double tt[BatchLanes], double r[BatchLanes][3]) {
  SiteOrientation s[BatchLanes];
  double ut[BatchLanes], dpsiUt[BatchLanes], depsUt[BatchLanes], dpsiTt[BatchLanes], depsTt[BatchLanes];
  for (int k = 0; k < BatchLanes; ++k) {
    s[k].tt = tt[k];
    s[k].ut = ut[k] = tt[k] - DeltaT(tt[k]);
  }
  orvane::Nutation(ut, dpsiUt, depsUt);
  orvane::Nutation(tt, dpsiTt, depsTt);
  nutationEvaluations_ += 2 * BatchLanes;
  for (int k = 0; k < BatchLanes; ++k) {
    Orient(rhoCosPhi, rhoSinPhi, westLongitude, dpsiUt[k], depsUt[k], dpsiTt[k], depsTt[k], s[k]);
    for (int i = 0; i < 3; ++i) r[k][i] = s[k].r[i];
  }
}

}  // namespace orvane
