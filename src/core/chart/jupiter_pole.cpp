#include "core/chart/jupiter_pole.h"

#include <cmath>

#include "core/constants.h"

namespace orvane {

void JupiterPoleIcrf(double tdb, double& ra, double& dec) {
  const double T = (tdb - J2000) / DaysPerJulianCentury;
  const double d = RadiansPerDegree;
  const double Ja = (99.360714 + 4850.4046 * T) * d;
  const double Jb = (175.895369 + 1191.9605 * T) * d;
  const double Jc = (300.323162 + 262.5475 * T) * d;
  const double Jd = (114.012305 + 6070.2476 * T) * d;
  const double Je = (49.511251 + 64.3000 * T) * d;
  ra = 268.056595 - 0.006499 * T + 0.000117 * std::sin(Ja) + 0.000938 * std::sin(Jb) + 0.001432 * std::sin(Jc) +
       0.000030 * std::sin(Jd) + 0.002150 * std::sin(Je);
  dec = 64.495303 + 0.002413 * T + 0.000050 * std::cos(Ja) + 0.000404 * std::cos(Jb) + 0.000617 * std::cos(Jc) -
        0.000013 * std::cos(Jd) + 0.000926 * std::cos(Je);
}

namespace {

// m = R * m for a rotation about axis x, y or z by angle a (radians), the
// rotations of the frame (positive angles turn the axes anticlockwise as
// seen from the positive end of the axis).
void Rotate(int axis, double a, double m[3][3]) {
  const double c = std::cos(a), s = std::sin(a);
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  for (int k = 0; k < 3; ++k) {
    const double u = m[i][k], v = m[j][k];
    m[i][k] = c * u + s * v;
    m[j][k] = -s * u + c * v;
  }
}

}  // namespace

void FrameBiasMatrix(double m[3][3]) {
  // The offsets of the ICRS pole and origin from the J2000 mean pole and
  // equinox (IAU 2000): longitude and obliquity corrections and the
  // equinox's right ascension, in arcseconds, with the J2000 obliquity.
  const double psib = -0.041775 * RadiansPerArcsecond;
  const double epsb = -0.0068192 * RadiansPerArcsecond;
  const double dra0 = -0.0146 * RadiansPerArcsecond;
  const double eps0 = 84381.448 * RadiansPerArcsecond;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) m[i][k] = i == k ? 1.0 : 0.0;
  Rotate(2, dra0, m);
  Rotate(1, psib * std::sin(eps0), m);
  Rotate(0, -epsb, m);
}

void JupiterPoleJ2000(double tdb, double pole[3]) {
  double ra, dec;
  JupiterPoleIcrf(tdb, ra, dec);
  const double a = ra * RadiansPerDegree, d = dec * RadiansPerDegree;
  const double p[3] = {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
  double m[3][3];
  FrameBiasMatrix(m);
  for (int i = 0; i < 3; ++i) pole[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2];
}

}  // namespace orvane
