// Jupiter's north pole and its figure: the IAU Working Group on
// Cartographic Coordinates and Rotational Elements (report of 2015) gives
// the pole's right ascension and declination in the ICRF as series in time;
// the position files are in the J2000 mean equator and equinox, to which
// the IAU 2000 frame bias takes ICRF directions.
#pragma once

namespace orvane {

// Jupiter's equatorial and polar radii (km), the IAU values.
inline constexpr double JupiterEquatorialRadiusKm = 71492.0;
inline constexpr double JupiterPolarRadiusKm = 66854.0;

// The pole's ICRF right ascension and declination (degrees) at tdb
// (Julian date; TT serves, the difference is far below the series' digits).
void JupiterPoleIcrf(double tdb, double& raDegrees, double& decDegrees);

// The IAU 2000 frame bias: r_J2000 = FrameBias * r_ICRF (rows).
void FrameBiasMatrix(double m[3][3]);

// The pole's unit vector in the J2000 mean equator and equinox at tdb.
void JupiterPoleJ2000(double tdb, double pole[3]);

}  // namespace orvane
