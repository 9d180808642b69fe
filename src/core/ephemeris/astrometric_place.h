// The astrometric place of a satellite or of Jupiter: the J2000 right
// ascension and declination of the light that reaches the observer at an
// instant, with the light-time correction, and two distances.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <span>

#include "core/constants.h"
#include "core/ephemeris/series_block.h"

namespace orvane {

class Ephemeris;

constexpr double LightTimeTolerance = 1.15e-7;  // day
// Passes after which the light-time iteration gives up (it converges in 3 or 4).
constexpr int LightTimeMaxPasses = 50;

// Where the light-time iteration stands: the body taken where it was when
// the light that reaches the observer at tt left it.
struct LightTimeIteration {
  double difference[3] = {0.0, 0.0, 0.0};  // au: the body at `emission` minus the observer at tt
  double distance = 0.0;                   // au: the length of `difference`
  double lightTime = 0.0;  // days: the light time that gave `emission` (0 on the first pass)
  double emission = 0.0;   // Julian date: tt - lightTime, where the body was last taken
  double change = 0.0;     // days: how far the light time moved on the last pass
  int passes = 0;
};

enum class LightTimeEnd { Converged, NotFinite, TooManyPasses };

// The light-time iteration of every place, the program's and the orbit
// fit's: body(pass, t, position) puts the body's position at t (au, in the
// frame and from the origin of `observer`) into position[3], and may throw;
// the iteration starts at t = tt and takes t = tt - tau, tau the light time
// of the distance, until tau changes by at most LightTimeTolerance.
// `iteration` is filled as it goes, so that `body` and the caller can say
// where it stood; the distance is the length of body - observer summed in
// that order, component by component.
template <class BodyAt>
LightTimeEnd IterateLightTime(double tt, const double observer[3], BodyAt&& body, LightTimeIteration& iteration) {
  LightTimeIteration& it = iteration;
  it = LightTimeIteration{};
  it.emission = tt;
  for (int pass = 1;; ++pass) {
    it.passes = pass;
    double p[3];
    body(pass, it.emission, p);
    for (int i = 0; i < 3; ++i) it.difference[i] = p[i] - observer[i];
    const double* d = it.difference;
    it.distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double tau = LightTimeFactor * it.distance;
    it.change = std::fabs(tau - it.lightTime);
    if (!std::isfinite(tau)) return LightTimeEnd::NotFinite;
    if (it.change <= LightTimeTolerance) return LightTimeEnd::Converged;
    if (pass >= LightTimeMaxPasses) return LightTimeEnd::TooManyPasses;
    it.emission = tt - tau;
    it.lightTime = tau;
  }
}

struct Place {
  double ra = 0.0;                   // hours, [0, 24), J2000 mean equator and equinox
  double dec = 0.0;                  // degrees
  double jovicentricDistance = 0.0;  // au: the satellite's distance from Jupiter's centre (0 for Jupiter)
  double distance = 0.0;             // au: from the observer, at the time the light left
};

// rho sin phi' or rho cos phi' of a site, given in Earth radii, in au.
constexpr double EarthRadiiToAu(double r) { return r * (EarthRadiusM / 1000.0) / AstronomicalUnitKm; }

// The place of satellite `moon` (J<moon>.XYZ) at tt (Julian date, TT) seen
// from `observer`, the observer's geocentric position in au in the J2000
// mean equator and equinox. The Earth is taken at tt, Jupiter and the
// satellite at tt - tau, tau the light time of the distance, iterated until
// it changes by at most LightTimeTolerance. Throws ValidityError, IoError,
// FormatError, ConvergenceError.
Place AstrometricPlace(Ephemeris& ephemeris, int moon, double tt, const double observer[3]);
// The same for Jupiter's centre.
Place JupiterAstrometricPlace(Ephemeris& ephemeris, double tt, const double observer[3]);

// The observer's geocentric position r (au, J2000) at tt.
using ObserverAt = std::function<void(double tt, double r[3])>;

// The places of many instants at once: out[i] is, bit for bit, what
// AstrometricPlace (JupiterAstrometricPlace for moon 0) gives at tt[i] from
// the observer at tt[i]. Eight instants at a time are computed together
// (their files' blocks evaluated one instant a vector lane, the light time
// iterated lane by lane), which is quickest for instants close together, as
// those of a table are. Throws what the single call of the first instant
// that fails throws, the places before it written; *done, when given, is
// the number of places written. out is at least as long as tt.
void AstrometricPlaces(Ephemeris& ephemeris, int moon, std::span<const double> tt, const ObserverAt& observer,
                       std::span<Place> out, size_t* done = nullptr);
// The observer's positions at BatchLanes instants at once: r[k], bit for
// bit, what ObserverAt gives at tt[k].
using ObserverLanes = std::function<void(const double tt[BatchLanes], double r[BatchLanes][3])>;
// The same places with the observer of the instants computed together, a
// batch's eight at a time, where the places are.
void AstrometricPlaces(Ephemeris& ephemeris, int moon, std::span<const double> tt, const ObserverAt& observer,
                       const ObserverLanes& lanes, std::span<Place> out, size_t* done = nullptr);

// The place from the centre of the Earth.
Place GeocentricPlace(Ephemeris& ephemeris, int moon, double tt);
// The place from a site: rhoCosPhi and rhoSinPhi in au, westLongitude in
// degrees positive west.
Place TopocentricPlace(Ephemeris& ephemeris, int moon, double tt, double rhoCosPhi, double rhoSinPhi,
                       double westLongitude);

}  // namespace orvane
