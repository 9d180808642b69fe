#include "core/ephemeris/astrometric_place.h"

#include <cmath>
#include <string>

#include "core/datetime/conversions.h"
#include "core/ephemeris/ephemeris.h"
#include "core/ephemeris/errors.h"
#include "core/ephemeris/satellites.h"

namespace orvane {
namespace {

// moon 0: Jupiter's centre itself.
Place LightTimePlace(Ephemeris& eph, int moon, double tt, const double observer[3]) {
  double B[3], M[3], E[3], S[3] = {0.0, 0.0, 0.0}, J[3], D[3];
  // The observer at tt: the Earth-Moon barycentre minus BARYCENT is the
  // Earth's centre, plus the site.
  eph.Barycent(tt, B);
  eph.Emb(tt, M);
  for (int i = 0; i < 3; ++i) E[i] = M[i] - B[i] + observer[i];
  if (moon != 0) eph.Moon(moon, tt, S);
  const double jov = std::sqrt(S[0] * S[0] + S[1] * S[1] + S[2] * S[2]);
  // The body where it was when the light left it: the distance gives the
  // light time, the light time an earlier instant, until the light time
  // settles.
  double previous = 0.0;
  double tp = tt;
  double rho = 0.0;
  for (int pass = 1;; ++pass) {
    eph.Jupiter(tp, J);
    for (int i = 0; i < 3; ++i) D[i] = S[i] + J[i] - E[i];
    rho = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    const double tau = LightTimeFactor * rho;
    if (!std::isfinite(tau)) throw ConvergenceError("Light-time iteration: the positions are not finite numbers");
    if (std::fabs(tau - previous) <= LightTimeTolerance) break;
    if (pass >= LightTimeMaxPasses)
      throw ConvergenceError("Light-time iteration does not converge after " + std::to_string(LightTimeMaxPasses) +
                             " passes");
    tp = tt - tau;
    if (moon != 0) eph.Moon(moon, tp, S);
    previous = tau;
  }
  Place place;
  place.ra = ArcTan2(D[1], D[0]) / Pi * 12.0;
  if (place.ra < 0) place.ra = place.ra + 24.0;
  place.dec = ArcTan2(D[2], std::sqrt(D[0] * D[0] + D[1] * D[1])) / Pi * 180.0;
  place.jovicentricDistance = jov;
  place.distance = rho;
  return place;
}

void CheckMoon(int moon) {
  if (!IsMoonNumber(moon)) throw Error("J" + std::to_string(moon) + " is not a satellite of the program");
}

}  // namespace

Place AstrometricPlace(Ephemeris& ephemeris, int moon, double tt, const double observer[3]) {
  CheckMoon(moon);
  return LightTimePlace(ephemeris, moon, tt, observer);
}

Place JupiterAstrometricPlace(Ephemeris& ephemeris, double tt, const double observer[3]) {
  return LightTimePlace(ephemeris, 0, tt, observer);
}

Place GeocentricPlace(Ephemeris& ephemeris, int moon, double tt) {
  CheckMoon(moon);
  const double origin[3] = {0.0, 0.0, 0.0};
  return LightTimePlace(ephemeris, moon, tt, origin);
}

Place TopocentricPlace(Ephemeris& ephemeris, int moon, double tt, double rhoCosPhi, double rhoSinPhi,
                       double westLongitude) {
  CheckMoon(moon);
  double O[3];
  ephemeris.Orientation().ObserverVector(rhoCosPhi, rhoSinPhi, westLongitude, tt, O);
  return LightTimePlace(ephemeris, moon, tt, O);
}

}  // namespace orvane
