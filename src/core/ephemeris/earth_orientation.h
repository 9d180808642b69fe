// The Earth's orientation and the observer's position: nutation (IAU 1980),
// mean obliquity (IAU 1980), precession (IAU 1976), apparent sidereal time.
//
// Instants are Julian dates; each declaration says in which time scale.
// Angles are in radians unless a name or comment says degrees.
#pragma once

#include <limits>

#include "core/ephemeris/series_block.h"

namespace orvane {

using Matrix3 = double[3][3];  // stored by rows

// The IAU 1976 precession angles zeta, z and theta, in arcseconds: the
// coefficients of T, T^2 and T^3 of each in turn, T in Julian centuries of
// TT from J2000.0.
extern const double PrecessionCoefficients[9];
// The IAU 1980 mean obliquity in radians: c0 + c1 T + c2 T^2 + c3 T^3, T in
// Julian centuries of TT from J2000.0.
extern const double ObliquityCoefficients[4];

// Nutation (IAU 1980).
//   t           Julian date, TT. The sidereal time hands it its UT instant:
//               the 70 s or so between them move the nutation by 0.2 mas
//               at most.
//   dpsi, deps  returned: nutation in longitude and in obliquity, radians.
void Nutation(double t, double& dpsi, double& deps);
// The IAU 1980 series, 106 terms in longitude and 64 in obliquity.
//   l, lp, F, D, Om  fundamental arguments (the Moon's and the Sun's mean
//                    anomalies, the Moon's argument of latitude, its mean
//                    elongation, the longitude of its node), radians
//   tau              Julian millennia of TT from J2000.0, for the rates
//   dpsi, deps       returned: radians
void NutationSeries(double l, double lp, double F, double D, double Om, double tau, double& dpsi, double& deps);
// The nutation at BatchLanes instants at once: dpsi[k] and deps[k] are, bit
// for bit, what Nutation(t[k]) gives. The series' terms are summed for all
// the instants side by side, each instant's sums in the order of the single
// call.
void Nutation(const double t[BatchLanes], double dpsi[BatchLanes], double deps[BatchLanes]);
// Mean obliquity of the ecliptic (IAU 1980), radians.
//   t  Julian date, TT (the sidereal time hands it UT, as for Nutation).
double MeanObliquity(double t);
// Precession matrix (IAU 1976).
//   m  returned: the rotation from the J2000.0 mean equator and equinox to
//      the mean equator and equinox of t: v(date) = m v(J2000)
//   t  Julian date, TT
void PrecessionMatrix(Matrix3& m, double t);
// Local apparent sidereal time: the Greenwich mean sidereal time (IAU 1982)
// plus the equation of the equinoxes dpsi cos(eps), minus the west
// longitude.
//   ut             Julian date, UT
//   westLongitude  degrees, positive west of Greenwich
//   returns        degrees, [0, 360)
double LocalSiderealTime(double ut, double westLongitude);
// From the true to the mean equator and equinox of date.
//   eps          mean obliquity of date, radians
//   dpsi, deps   nutation in longitude and in obliquity, radians
//   v            vector of the true equator and equinox of date
//   r            returned: N^T v, N the nutation matrix (true = N mean)
void TrueToMeanOfDate(double eps, double dpsi, double deps, const double v[3], double r[3]);
// r = m^T v (with the precession matrix: from the mean equator and equinox
// of date back to J2000.0).
void ApplyTransposed(const double v[3], double r[3], const Matrix3& m);

// What EarthOrientation::ObserverState computes of a site at an instant on
// the way to its position, kept for whoever needs the observer's frame of
// the same instant (the apparent place, the hour angle): nothing of it is
// computed twice.
struct SiteOrientation {
  double tt = 0.0;        // Julian date, TT
  double ut = 0.0;        // tt - DeltaT(tt)
  double sidereal = 0.0;  // local apparent sidereal time at ut, degrees [0, 360)
  double dpsi = 0.0, deps = 0.0;  // nutation at tt, radians
  double eps = 0.0;               // mean obliquity at tt, radians
  Matrix3 precession = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // at tt: v(mean of date) = precession v(J2000)
  double r[3] = {0.0, 0.0, 0.0};  // the site's geocentric position, au, J2000
};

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
  // The site's geocentric position.
  //   rhoCosPhi, rhoSinPhi  rho cos phi' and rho sin phi' of the site, au
  //   westLongitude         degrees, positive west of Greenwich
  //   tt                    Julian date, TT; the sidereal time is taken at
  //                         UT = TT - DeltaT(TT), the nutation, obliquity
  //                         and precession at TT
  //   r                     returned: au, J2000.0 mean equator and equinox
  void ObserverVector(double rhoCosPhi, double rhoSinPhi, double westLongitude, double tt, double r[3]);
  // The same position (s.r, bit for bit ObserverVector's) with what was
  // computed on the way.
  void ObserverState(double rhoCosPhi, double rhoSinPhi, double westLongitude, double tt, SiteOrientation& s);
  // The site's positions at BatchLanes instants at once: r[k] is, bit for
  // bit, ObserverVector at tt[k]. The nutation of the eight UT and of the
  // eight TT instants is summed together.
  void ObserverVectors(double rhoCosPhi, double rhoSinPhi, double westLongitude, const double tt[BatchLanes],
                       double r[BatchLanes][3]);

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

  // The rest of ObserverState once the nutation at ut and at tt is known.
  void Orient(double rhoCosPhi, double rhoSinPhi, double westLongitude, double dpsiUt, double depsUt, double dpsiTt,
              double depsTt, SiteOrientation& s);
};

// The site's position as EarthOrientation::ObserverVector gives it, without
// caches.
void ObserverVector(double rhoCosPhi, double rhoSinPhi, double westLongitude, double tt, double r[3]);

}  // namespace orvane
