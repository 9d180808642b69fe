// The Sun and the Moon for the observing quantities: the Sun's centre from
// the solar system's barycentre and the Moon's centre from the Earth's, in
// au, J2000 mean equator and equinox, at an instant in TT.
#pragma once

#include <string>

#include "core/ephemeris/position_file.h"

namespace orvane {

class Ephemeris;

// The mass ratio of the Earth to the Moon of the position files (DE431's):
// EMB.XYZ is the Earth + Moon / (1 + ratio).
inline constexpr double EarthMoonMassRatio = 81.30056907419062;

class SunMoonSource {
 public:
  virtual ~SunMoonSource() = default;
  // The Sun's centre, barycentric, au.
  virtual void Sun(double tt, double xyz[3]) = 0;
  // The Moon's centre from the Earth's, au, and its velocity, au/day.
  virtual void Moon(double tt, double xyz[3], double rate[3]) = 0;
  // The same at BatchLanes instants: lane l's what Sun(tt[l]) and
  // Moon(tt[l]) give, bit for bit; by default one instant after another.
  // Throws what the instants throw one by one, though not necessarily that
  // of the first instant that fails.
  virtual void Suns(const double tt[BatchLanes], double xyz[BatchLanes][3]);
  virtual void Moons(const double tt[BatchLanes], double xyz[BatchLanes][3], double rate[BatchLanes][3]);
};

// The position files SUN.XYZ (one block for the whole interval, like
// JUPITER.XYZ) and MOON.XYZ (consecutive blocks, like EMB.XYZ).
inline constexpr const char* SunFileName = "SUN.XYZ";
inline constexpr const char* LunarFileName = "MOON.XYZ";

class SunMoonFiles : public SunMoonSource {
 public:
  SunMoonFiles() = default;
  // Opens both files where `ephemeris` finds its files (its data directory,
  // or the search path). Throws IoError naming the file that cannot be
  // opened.
  explicit SunMoonFiles(const Ephemeris& ephemeris) { Open(ephemeris); }
  void Open(const Ephemeris& ephemeris);
  // Opens them from explicit paths.
  void OpenPaths(const std::string& sunPath, const std::string& moonPath);
  bool IsOpen() const { return sun_.IsOpen() && moon_.IsOpen(); }

  void Sun(double tt, double xyz[3]) override;
  void Moon(double tt, double xyz[3], double rate[3]) override;
  void Suns(const double tt[BatchLanes], double xyz[BatchLanes][3]) override;
  void Moons(const double tt[BatchLanes], double xyz[BatchLanes][3], double rate[BatchLanes][3]) override;

 private:
  PositionFile sun_, moon_;
  bool sunFresh_ = false, moonFresh_ = false;
  BatchScratch scratch_;
};

}  // namespace orvane
