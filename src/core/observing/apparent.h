// From an astrometric direction to where a body stands in the observer's
// sky: the apparent place referred to the true equator and equinox of
// date, the hour angle, the altitude and the azimuth, the refraction of a
// standard atmosphere and the airmass.
//
// What the apparent place includes, in this order, as the IAU's standard
// chain does for a body of the solar system (and ERFA's eraAtco13 for a
// star):
//  1. the light-time corrected (astrometric) direction from the site, in the
//     J2000 mean equator and equinox of the position files: the body at
//     the time its light left it, the site at the instant (topocentric
//     parallax included);
//  2. the Sun's light deflection, for a source at the body's own distance
//     (0.004" at 90 degrees from the Sun, 1.75" at its limb);
//  3. the aberration of the observer's barycentric velocity, relativistic:
//     the Earth's velocity from the position files' series differentiated
//     term by term, plus the site's velocity in the Earth's rotation (the
//     diurnal aberration, 0.3" at most);
//  4. precession (IAU 1976) and nutation (IAU 1980) to the true equator and
//     equinox of date, the program's own (those of the observer's position);
//  5. the local apparent sidereal time of the program (mean sidereal time
//     IAU 1982 plus the equation of the equinoxes) at UT = TT - DeltaT(TT).
// Left out: polar motion (at most 0.5" on the sky, unknown in advance),
// the deflection by Jupiter and the Earth (below 0.001" except within
// seconds of arc of Jupiter's limb), and the difference between UT1 and
// the program's UT. Altitudes are referred to the geodetic vertical (WGS84
// ellipsoid) of the site's parallax constants; no deflection of the
// vertical.
#pragma once

#include "core/ephemeris/earth_orientation.h"

namespace orvane {

// The air for the refraction: pressure at the site and its temperature.
struct Weather {
  double pressureHpa = 1010.0;
  double temperatureC = 10.0;
};

// The geodetic latitude (radians) and the height above the WGS84 ellipsoid
// (metres) of a site given by rho sin phi' and rho cos phi' in Earth radii
// (the program's radius, 6378.140 km).
struct GeodeticPosition {
  double latitude = 0.0;
  double height = 0.0;
};
GeodeticPosition GeodeticFromParallax(double rhoSinPhi, double rhoCosPhi);

// The observer at one instant: where the site is and how fast it moves
// (barycentric, au and au/day, J2000 mean equator and equinox), the Sun,
// the rotation to the true equator and equinox of date and the local
// apparent sidereal time.
struct ObserverFrame {
  double tt = 0.0;                // Julian date, TT
  double ut = 0.0;                // TT - DeltaT(TT)
  double earth[3] = {0, 0, 0};    // the Earth's centre, barycentric
  double earthVelocity[3] = {0, 0, 0};
  double site[3] = {0, 0, 0};     // the site from the Earth's centre
  double position[3] = {0, 0, 0}; // the site, barycentric
  double velocity[3] = {0, 0, 0}; // the site's barycentric velocity
  double sun[3] = {0, 0, 0};      // the Sun's centre, barycentric, at tt
  double moon[3] = {0, 0, 0};     // the Moon's centre from the Earth's, at tt
  double moonVelocity[3] = {0, 0, 0};
  Matrix3 toDate = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // v(true of date) = toDate v(J2000)
  double sidereal = 0.0;          // local apparent sidereal time, radians
  double cosSidereal = 1.0, sinSidereal = 0.0;  // of `sidereal`
  double sinLatitude = 0.0, cosLatitude = 1.0;  // geodetic
  // What every apparent place from the frame takes of it alone, from
  // `position`, `velocity` and `sun` (FinishFrame): the site's distance
  // from the Sun (au) and its direction from it, the site's velocity in
  // units of c and sqrt(1 - v^2). Unset, each place computes them itself.
  bool finished = false;
  double sunDistance = 0.0;
  double fromSun[3] = {0, 0, 0};
  double beta[3] = {0, 0, 0};
  double inverseLorentz = 1.0;
};

// Sets the frame's parts that depend on it alone, once its position,
// velocity and Sun are set.
void FinishFrame(ObserverFrame& frame);

// The site's velocity in the Earth's rotation, J2000, au/day: `site` its
// geocentric position (au, J2000), `toDate` as in ObserverFrame.
void RotationVelocity(const double site[3], const Matrix3& toDate, double velocity[3]);

// The rotation from the J2000 mean equator and equinox to the true equator
// and equinox of tt (Julian date, TT): nutation times precession.
void TrueOfDateMatrix(EarthOrientation& orientation, double tt, Matrix3& m);
// The same from the nutation, the mean obliquity and the precession matrix
// of the instant (those of a SiteOrientation).
void TrueOfDateMatrix(double dpsi, double deps, double eps, const Matrix3& precession, Matrix3& m);
// The same from the nutation matrix itself (SiteOrientation::nutation).
void TrueOfDateMatrix(const Matrix3& nutation, const Matrix3& precession, Matrix3& m);

// Where a body stands, seen from the frame's site.
struct SkyPosition {
  double direction[3] = {0, 0, 1};  // apparent unit vector, J2000 axes (for separations)
  double raOfDate = 0.0;            // hours [0, 24), true equator and equinox of date
  double decOfDate = 0.0;           // degrees
  double hourAngle = 0.0;           // hours, (-12, +12]
  double altitude = 0.0;            // degrees, geometric (no refraction)
  double azimuth = 0.0;             // degrees [0, 360), from the north through the east
};

// The apparent place of a body whose astrometric vector from the site is
// `d` (au, J2000: the body at the time its light left it minus the site at
// the instant), with the steps listed above.
// `parts`: what of the place to compute; the fields left out keep their
// defaults, and those computed are the numbers of the whole place.
enum class SkyParts {
  All,
  Horizon,   // all but the declination of date
  Altitude,  // the direction and the altitude alone
};
SkyPosition Apparent(const ObserverFrame& frame, const double d[3], SkyParts parts = SkyParts::All);

// The angle between two unit vectors, degrees (accurate at 0 and 180).
double AngleBetween(const double a[3], const double b[3]);

// The refraction of a standard atmosphere (Saemundsson 1986, Sky and
// Telescope 72, 70, scaled by pressure / 1010 hPa and 283 K / temperature,
// as Meeus, Astronomical Algorithms, chapter 16, gives it), degrees, for a
// geometric altitude in degrees. Below -1 degree, where the body stays
// below the horizon however it is refracted (0.65 degree there), none.
double Refraction(double geometricAltitude, const Weather& weather = {});
// The altitude the body is seen at: geometric + refraction.
double ApparentAltitude(double geometricAltitude, const Weather& weather = {});
// The relative airmass (Kasten and Young 1989, Applied Optics 28, 4735) at
// an apparent altitude in degrees; NaN below the horizon.
double Airmass(double apparentAltitude);

}  // namespace orvane
