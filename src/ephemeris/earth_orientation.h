// The Earth's orientation and the observer's position: nutation (IAU 1980),
// mean obliquity (IAU 1980), precession (IAU 1976), apparent sidereal time.
#pragma once

namespace orvane {

using Matrix3 = double[3][3];  // stored by rows

// Arcseconds: coefficients of T, T^2, T^3 of zeta, then z, then theta.
extern const double PrecessionCoefficients[9];
// Radians: c0 + c1 T + c2 T^2 + c3 T^3.
extern const double ObliquityCoefficients[4];

void Nutation(double t, double& dpsi, double& deps);
// The IAU 1980 series (106 terms in longitude, 64 in obliquity) for given
// fundamental arguments (radians) and tau in Julian millennia from J2000.
void NutationSeries(double l, double lp, double F, double D, double Om, double tau, double& dpsi, double& deps);
double MeanObliquity(double t);
void PrecessionMatrix(Matrix3& m, double t);
// Local apparent sidereal time in degrees, [0, 360).
double LocalSiderealTime(double ut, double westLongitude);
void TrueToMeanOfDate(double eps, double dpsi, double deps, const double v[3], double r[3]);
void ApplyTransposed(const double v[3], double r[3], const Matrix3& m);
// The site's geocentric position in the J2000 mean equator and equinox, au.
void ObserverVector(double rhoCosPhi, double rhoSinPhi, double westLongitude, double tt, double r[3]);

// Number of times the nutation series was summed; the one-entry cache spares
// repeated instants.
long NutationEvaluations();

}  // namespace orvane
