#include "core/observing/observing.h"

#include <cmath>

#include "core/ephemeris/ephemeris.h"
#include "core/ephemeris/time_scales.h"
#include "core/observing/magnitude.h"
#include "core/observing/position_rate.h"

namespace orvane {
namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const double a[3]) { return std::sqrt(Dot(a, a)); }

// The angle at `at` between the directions to `a` and to `b`, degrees.
double AngleAt(const double at[3], const double a[3], const double b[3]) {
  double u[3], v[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = a[i] - at[i];
    v[i] = b[i] - at[i];
  }
  return AngleBetween(u, v);
}

}  // namespace

void PlaceVector(const Place& place, double d[3]) {
  const double ra = place.ra * Pi / 12.0, dec = place.dec * RadiansPerDegree;
  d[0] = place.distance * std::cos(dec) * std::cos(ra);
  d[1] = place.distance * std::cos(dec) * std::sin(ra);
  d[2] = place.distance * std::sin(dec);
}

ObserverFrame Observing::Frame(double tt, const Site& site) {
  SiteOrientation orientation;
  ephemeris_->ObserverState(site, tt, orientation);
  return Frame(orientation, site);
}

ObserverFrame Observing::Frame(const SiteOrientation& o, const Site& site) {
  // The Earth-Moon barycentre and the Moon with the velocities of their
  // series, and the Sun.
  double emb[3], embRate[3], moon[3], moonRate[3], sun[3];
  EvaluateBlockRate(ephemeris_->EmbBlock(o.tt), o.tt, emb, embRate);
  sunMoon_->Moon(o.tt, moon, moonRate);
  sunMoon_->Sun(o.tt, sun);
  ObserverFrame f;
  Assemble(o, site, emb, embRate, moon, moonRate, sun, f);
  return f;
}

void Observing::Frames(const SiteOrientation* const orientations[BatchLanes], const Site& site,
                       ObserverFrame frames[BatchLanes]) {
  double tt[BatchLanes];
  for (int l = 0; l < BatchLanes; ++l) tt[l] = orientations[l]->tt;
  double emb[BatchLanes][3], embRate[BatchLanes][3], moon[BatchLanes][3], moonRate[BatchLanes][3], sun[BatchLanes][3];
  std::shared_ptr<const SeriesBlock> blocks[BatchLanes];
  int which[BatchLanes];
  const int distinct = ephemeris_->EmbBlocks(tt, blocks, which);
  EvaluateBlocksRate(blocks, which, distinct, tt, emb, embRate, scratch_);
  sunMoon_->Moons(tt, moon, moonRate);
  sunMoon_->Suns(tt, sun);
  for (int l = 0; l < BatchLanes; ++l)
    Assemble(*orientations[l], site, emb[l], embRate[l], moon[l], moonRate[l], sun[l], frames[l]);
}

void Observing::Assemble(const SiteOrientation& o, const Site& site, const double emb[3], const double embRate[3],
                         const double moon[3], const double moonRate[3], const double sun[3], ObserverFrame& f) {
  // Every field of the frame is set below.
  f.tt = o.tt;
  f.ut = o.ut;
  for (int i = 0; i < 3; ++i) {
    f.site[i] = o.r[i];
    f.moon[i] = moon[i];
    f.moonVelocity[i] = moonRate[i];
    f.sun[i] = sun[i];
  }
  // The Earth's centre from the Earth-Moon barycentre and the Moon.
  for (int i = 0; i < 3; ++i) {
    f.earth[i] = emb[i] - f.moon[i] / (1.0 + EarthMoonMassRatio);
    f.earthVelocity[i] = embRate[i] - f.moonVelocity[i] / (1.0 + EarthMoonMassRatio);
  }
  TrueOfDateMatrix(o.nutation, o.precession, f.toDate);
  double spin[3];
  RotationVelocity(f.site, f.toDate, spin);
  for (int i = 0; i < 3; ++i) {
    f.position[i] = f.earth[i] + f.site[i];
    f.velocity[i] = f.earthVelocity[i] + spin[i];
  }
  f.sidereal = o.sidereal * RadiansPerDegree;
  f.cosSidereal = std::cos(f.sidereal);
  f.sinSidereal = std::sin(f.sidereal);
  // The site's latitude, kept for the next frame of the same site.
  if (site.rhoSinPhi != latitudeOf_[0] || site.rhoCosPhi != latitudeOf_[1]) {
    const GeodeticPosition g = GeodeticFromParallax(site.rhoSinPhi, site.rhoCosPhi);
    latitudeOf_[0] = site.rhoSinPhi;
    latitudeOf_[1] = site.rhoCosPhi;
    sinLatitude_ = std::sin(g.latitude);
    cosLatitude_ = std::cos(g.latitude);
  }
  f.sinLatitude = sinLatitude_;
  f.cosLatitude = cosLatitude_;
  FinishFrame(f);
}

SunAndMoon Observing::SunMoon(const ObserverFrame& f, SkyParts parts) {
  SunAndMoon r;
  // The Sun at tt rather than when its light left it: over the 8 minutes it
  // moves about the barycentre by 6 km at most, 0.008" seen from the Earth.
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = f.sun[i] - f.position[i];
  r.sun = Apparent(f, d, parts);
  r.sunDistance = Norm(d);
  // The Moon at tt - tau (1.3 s: its motion and the Earth's over it are
  // linear to a millimetre) from the site at tt.
  double m[3];
  for (int i = 0; i < 3; ++i) m[i] = f.moon[i] - f.site[i];
  const double tm = Norm(m) * LightTimeFactor;
  for (int i = 0; i < 3; ++i) m[i] = f.moon[i] - tm * (f.moonVelocity[i] + f.earthVelocity[i]) - f.site[i];
  r.moon = Apparent(f, m, parts);
  double moonBody[3];
  for (int i = 0; i < 3; ++i) moonBody[i] = f.position[i] + m[i];
  r.moonPhaseAngle = AngleAt(moonBody, f.sun, f.position);
  r.moonIllumination = (1.0 + std::cos(r.moonPhaseAngle * RadiansPerDegree)) / 2.0;
  return r;
}

ObservingQuantities Observing::Quantities(const ObserverFrame& f, const SunAndMoon& sm, int moon, const Place& place,
                                          const Weather& weather) {
  ObservingQuantities q;
  double d[3];
  PlaceVector(place, d);
  const SkyPosition s = Apparent(f, d, SkyParts::Horizon);
  q.altitude = s.altitude;
  q.azimuth = s.azimuth;
  q.apparentAltitude = ApparentAltitude(s.altitude, weather);
  q.airmass = Airmass(q.apparentAltitude);
  q.hourAngle = s.hourAngle;
  q.sunAltitude = sm.sun.altitude;
  q.moonAltitude = sm.moon.altitude;
  q.moonSeparation = AngleBetween(sm.moon.direction, s.direction);
  q.moonIllumination = sm.moonIllumination;
  q.solarElongation = AngleBetween(sm.sun.direction, s.direction);
  // The satellite where it was when its light left it, lit by the Sun
  // (whose motion over the light time is a few tens of km).
  double body[3];
  for (int i = 0; i < 3; ++i) body[i] = f.position[i] + d[i];
  q.phaseAngle = AngleAt(body, f.sun, f.position);
  double fromSun[3];
  for (int i = 0; i < 3; ++i) fromSun[i] = body[i] - f.sun[i];
  q.vMagnitude = VisualMagnitude(AbsoluteMagnitude(moon), Norm(fromSun), place.distance, q.phaseAngle);
  return q;
}

ObservingQuantities Observing::At(int moon, double tt, const Site& site, const Weather& weather) {
  const Place place = moon == 0 ? ephemeris_->JupiterTopocentric(tt, site) : ephemeris_->Topocentric(moon, tt, site);
  const ObserverFrame f = Frame(tt, site);
  return Quantities(f, SunMoon(f, SkyParts::Altitude), moon, place, weather);
}

}  // namespace orvane
