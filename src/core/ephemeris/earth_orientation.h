// The Earth's orientation and the observer's position: nutation (IAU 1980),
// mean obliquity (IAU 1980), precession (IAU 1976), apparent sidereal time.
//
// Instants are Julian dates; each declaration says in which time scale.
// Angles are in radians unless a name or comment says degrees.
#pragma once

#include <limits>

namespace orvane {

using Matrix3 = double[3][3];  // stored by rows

// Arcseconds: coefficients of T, T^2, T^3 of zeta, then z, then theta.
extern const double PrecessionCoefficients[9];
// Radians: c0 + c1 T + c2 T^2 + c3 T^3, T in Julian centuries from J2000.
extern const double ObliquityCoefficients[4];

// Nutation in longitude and in obliquity (radians) at t, a Julian date in TT
// (also handed a UT instant by the sidereal time, whose equation of the
// equinoxes does not see the difference).
void Nutation(double t, double& dpsi, double& deps);
// The IAU 1980 series (106 terms in longitude, 64 in obliquity) for given
// fundamental arguments (radians) and tau in Julian millennia of TT from
// J2000.
void NutationSeries(double l, double lp, double F, double D, double Om, double tau, double& dpsi, double& deps);
// Mean obliquity of the ecliptic (radians) at t, a Julian date in TT.
double MeanObliquity(double t);
// Precession matrix from J2000 to the mean equator and equinox of t (Julian
// date, TT): a vector of J2000 times this matrix gives the vector of date.
void PrecessionMatrix(Matrix3& m, double t);
// Local apparent sidereal time in degrees, [0, 360), at ut (Julian date, UT)
// for a site at westLongitude degrees, positive west.
double LocalSiderealTime(double ut, double westLongitude);
// The vector v of the true equator and equinox of date into the mean
// equator and equinox of date: the transpose of the nutation rotation for
// the mean obliquity eps and the nutation dpsi, deps (radians).
void TrueToMeanOfDate(double eps, double dpsi, double deps, const double v[3], double r[3]);
// r = transpose(m) v.
void ApplyTransposed(const double v[3], double r[3], const Matrix3& m);

// The same quantities with one-entry caches keyed on the instant: a table
// asks for the same instant several times, and the caches spare the series.
// Each cache belongs to its object, which one thread uses at a time; the
// caches never change a result.
class EarthOrientation {
 public:
  void Nutation(double t, double& dpsi, double& deps);
  double MeanObliquity(double t);
  void PrecessionMatrix(Matrix3& m, double t);
  double LocalSiderealTime(double ut, double westLongitude);
  // The site's geocentric position (au) in the J2000 mean equator and
  // equinox at tt (Julian date, TT): rhoCosPhi and rhoSinPhi in au,
  // westLongitude in degrees positive west. The sidereal time is taken at
  // UT = TT - DeltaT(TT).
  void ObserverVector(double rhoCosPhi, double rhoSinPhi, double westLongitude, double tt, double r[3]);

  // Number of times this object summed the nutation series.
  long NutationEvaluations() const { return nutationEvaluations_; }

 private:
  // An empty entry holds no instant: NaN equals nothing.
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  struct Entry {
    double t = kNone, dpsi = 0.0, deps = 0.0;
  };
  Entry nutation_[2];
  struct {
    double t = kNone, value = 0.0;
  } obliquity_;
  struct {
    double t = kNone;
    Matrix3 m = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  } precession_;
  long nutationEvaluations_ = 0;
};

// The site's position as EarthOrientation::ObserverVector gives it, without
// caches.
void ObserverVector(double rhoCosPhi, double rhoSinPhi, double westLongitude, double tt, double r[3]);

}  // namespace orvane
