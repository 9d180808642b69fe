#include "core/observing/sun_moon.h"

#include "core/ephemeris/ephemeris.h"
#include "core/observing/position_rate.h"

namespace orvane {

void SunMoonSource::Suns(const double tt[BatchLanes], double xyz[BatchLanes][3]) {
  for (int l = 0; l < BatchLanes; ++l) Sun(tt[l], xyz[l]);
}

void SunMoonSource::Moons(const double tt[BatchLanes], double xyz[BatchLanes][3], double rate[BatchLanes][3]) {
  for (int l = 0; l < BatchLanes; ++l) Moon(tt[l], xyz[l], rate[l]);
}

void SunMoonFiles::Open(const Ephemeris& ephemeris) {
  OpenPaths(ephemeris.PathOf(SunFileName), ephemeris.PathOf(LunarFileName));
}

void SunMoonFiles::OpenPaths(const std::string& sunPath, const std::string& moonPath) {
  PositionFile sun, moon;
  sun.Open(sunPath, Ephemeris::JupiterCentre, SunFileName);
  moon.Open(moonPath, Ephemeris::EarthMoon, LunarFileName);
  sun_ = std::move(sun);
  moon_ = std::move(moon);
  sunFresh_ = moonFresh_ = true;
}

void SunMoonFiles::Sun(double tt, double xyz[3]) { sun_.Evaluate(tt, xyz, sunFresh_); }

void SunMoonFiles::Moon(double tt, double xyz[3], double rate[3]) {
  // The block's series and its derivative: the position and the velocity
  // in one evaluation.
  EvaluateBlockRate(moon_.BlockFor(tt, moonFresh_), tt, xyz, rate);
}

void SunMoonFiles::Suns(const double tt[BatchLanes], double xyz[BatchLanes][3]) { sun_.Evaluate(tt, xyz, sunFresh_); }

void SunMoonFiles::Moons(const double tt[BatchLanes], double xyz[BatchLanes][3], double rate[BatchLanes][3]) {
  std::shared_ptr<const SeriesBlock> blocks[BatchLanes];
  int which[BatchLanes];
  const int distinct = moon_.BlocksFor(tt, blocks, which, moonFresh_);
  EvaluateBlocksRate(blocks, which, distinct, tt, xyz, rate, scratch_);
}

}  // namespace orvane
