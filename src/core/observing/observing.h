// What an observer needs to know of a satellite at an instant, beyond its
// place: where it stands in the sky (altitude, azimuth, hour angle,
// refracted altitude, airmass), the Sun's and the Moon's altitudes, the
// Moon's distance from it and its phase, the satellite's phase angle,
// elongation from the Sun and visual magnitude. The apparent places are
// those of apparent.h (it says what they include).
#pragma once

#include <cmath>

#include "core/ephemeris/astrometric_place.h"
#include "core/observing/apparent.h"
#include "core/observing/sun_moon.h"

namespace orvane {

class Ephemeris;
struct Site;

struct ObservingQuantities {
  double altitude = 0.0;          // degrees, geometric
  double azimuth = 0.0;           // degrees [0, 360), north through east
  double apparentAltitude = 0.0;  // degrees, refracted
  double airmass = 0.0;           // NaN below the horizon
  double hourAngle = 0.0;         // hours (-12, +12]
  double sunAltitude = 0.0;       // degrees, geometric, the Sun's centre
  double moonAltitude = 0.0;      // degrees, geometric, the Moon's centre
  double moonSeparation = 0.0;    // degrees, Moon to satellite
  double moonIllumination = 0.0;  // fraction of the Moon's disk lit, 0 to 1
  double phaseAngle = 0.0;        // degrees, Sun - satellite - observer
  double solarElongation = 0.0;   // degrees, Sun - observer - satellite
  double vMagnitude = 0.0;
};

// The Sun and the Moon seen from a frame's site.
struct SunAndMoon {
  SkyPosition sun;
  SkyPosition moon;
  double sunDistance = 0.0;       // au, site to the Sun
  double moonIllumination = 0.0;  // 0 to 1
  double moonPhaseAngle = 0.0;    // degrees, Sun - Moon - observer
};

// A body's astrometric vector from the site (au, J2000) from its place.
void PlaceVector(const Place& place, double d[3]);

class Observing {
 public:
  Observing(Ephemeris& ephemeris, SunMoonSource& sunMoon) : ephemeris_(&ephemeris), sunMoon_(&sunMoon) {}

  // The observer at tt (Julian date, TT) on `site`.
  ObserverFrame Frame(double tt, const Site& site);
  // The same from the site's orientation at the instant, as its place was
  // computed with (Ephemeris::ObserverState): nothing of it computed again.
  ObserverFrame Frame(const SiteOrientation& orientation, const Site& site);
  // The frames of BatchLanes instants from their orientations, their Earth,
  // Moon and Sun evaluated together: frames[l] is, bit for bit,
  // Frame(*orientations[l], site). Throws what one of the instants throws
  // (not necessarily the first that fails, as Frame one by one would).
  void Frames(const SiteOrientation* const orientations[BatchLanes], const Site& site,
              ObserverFrame frames[BatchLanes]);
  // `parts` of the Sun's and the Moon's places (Quantities takes their
  // altitudes and directions alone: SkyParts::Altitude).
  SunAndMoon SunMoon(const ObserverFrame& frame, SkyParts parts = SkyParts::All);

  // The quantities of satellite `moon` (for its magnitude) whose
  // topocentric astrometric place from the frame's site is `place`; of
  // `sm` only the altitudes, the directions and the Moon's illumination.
  ObservingQuantities Quantities(const ObserverFrame& frame, const SunAndMoon& sm, int moon, const Place& place,
                                 const Weather& weather = {});
  // The same, computing the place, the frame and the Sun and the Moon.
  ObservingQuantities At(int moon, double tt, const Site& site, const Weather& weather = {});

  Ephemeris& Eph() { return *ephemeris_; }
  SunMoonSource& Bodies() { return *sunMoon_; }

 private:
  // The frame of the orientation from the Earth-Moon barycentre and its
  // velocity, the Moon and its velocity and the Sun at its instant.
  void Assemble(const SiteOrientation& orientation, const Site& site, const double emb[3], const double embRate[3],
                const double moon[3], const double moonRate[3], const double sun[3], ObserverFrame& frame);

  Ephemeris* ephemeris_;
  SunMoonSource* sunMoon_;
  BatchScratch scratch_;
  double latitudeOf_[2] = {NAN, NAN};  // rho sin phi', rho cos phi' of the latitude below
  double sinLatitude_ = 0.0, cosLatitude_ = 1.0;
};

}  // namespace orvane
