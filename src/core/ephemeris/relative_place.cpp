#include "core/ephemeris/relative_place.h"

#include <cmath>
#include <limits>

#include "core/ephemeris/ephemeris.h"

namespace orvane {
namespace {

struct Direction {
  double v[3];
};

Direction UnitVector(double raHours, double decDegrees) {
  const double a = raHours * 15.0 * RadiansPerDegree;
  const double d = decDegrees * RadiansPerDegree;
  return {{std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)}};
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

RelativePlace StandardCoordinates(const Place& body, const Place& centre) {
  const Direction u = UnitVector(body.ra, body.dec);
  // The tangent point and the two directions of the plane there: east along
  // the parallel, north along the hour circle.
  const double a0 = centre.ra * 15.0 * RadiansPerDegree;
  const double d0 = centre.dec * RadiansPerDegree;
  const double radial[3] = {std::cos(d0) * std::cos(a0), std::cos(d0) * std::sin(a0), std::sin(d0)};
  const double east[3] = {-std::sin(a0), std::cos(a0), 0.0};
  const double north[3] = {-std::sin(d0) * std::cos(a0), -std::sin(d0) * std::sin(a0), std::cos(d0)};
  const double r = Dot(u.v, radial);
  const double e = Dot(u.v, east);
  const double n = Dot(u.v, north);
  RelativePlace p;
  if (r > 0) {
    p.xi = e / r * ArcsecondsPerRadian;
    p.eta = n / r * ArcsecondsPerRadian;
  } else {
    p.xi = p.eta = std::numeric_limits<double>::quiet_NaN();
  }
  // The angle from its sine (the length of the part across the radial
  // direction) and its cosine: accurate at small angles, where the cosine
  // alone is not.
  p.separation = std::atan2(std::hypot(e, n), r) * ArcsecondsPerRadian;
  double pa = std::atan2(e, n) / RadiansPerDegree;
  if (pa < 0) pa += 360.0;
  if (pa >= 360.0) pa -= 360.0;
  p.positionAngle = pa;
  return p;
}

double PositionAngle(double ra, double dec, const Place& centre) {
  Place body;
  body.ra = ra;
  body.dec = dec;
  return StandardCoordinates(body, centre).positionAngle;
}

SatelliteAboutJupiter RelativeToJupiter(Ephemeris& ephemeris, int moon, double tt, const double observer[3]) {
  SatelliteAboutJupiter s;
  s.satellite = AstrometricPlace(ephemeris, moon, tt, observer);
  s.jupiter = JupiterAstrometricPlace(ephemeris, tt, observer);
  s.relative = StandardCoordinates(s.satellite, s.jupiter);
  return s;
}

SatelliteAboutJupiter GeocentricRelativeToJupiter(Ephemeris& ephemeris, int moon, double tt) {
  const double origin[3] = {0.0, 0.0, 0.0};
  return RelativeToJupiter(ephemeris, moon, tt, origin);
}

SatelliteAboutJupiter TopocentricRelativeToJupiter(Ephemeris& ephemeris, int moon, double tt, const Site& site) {
  double O[3];
  ephemeris.ObserverVector(site, tt, O);
  return RelativeToJupiter(ephemeris, moon, tt, O);
}

}  // namespace orvane
