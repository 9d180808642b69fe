// JPL Horizons VECTORS exports (CSV table between $$SOE and $$EOE): the
// instants and positions, turned to the J2000 mean equator and equinox in au.
#pragma once

#include <string>
#include <vector>

#include "swiss_source.h"
#include "tabulated.h"

namespace mkxyz {

struct HorizonsTable {
  std::string target;      // "Target body name" line, as given
  std::string centre;      // "Center body name" line, as given
  std::string timeScale;   // TDB or CT
  bool ecliptic = false;   // the export was referred to the ecliptic of J2000
  double kmPerUnit = kAuKm;  // the export's length unit
  std::vector<double> jd;    // Julian dates in the export's time scale
  std::vector<Vec3> position;  // au, J2000 mean equator and equinox
};

// Parses the text of an export. Throws std::runtime_error with the reason.
HorizonsTable ParseHorizonsVectors(const std::string& text);
HorizonsTable ReadHorizonsVectors(const std::string& path);

// Ecliptic of J2000 (obliquity 84381.448") to the equator, then the ICRF to the
// J2000 mean equator and equinox (frame bias), as Swiss Ephemeris gives it.
Vec3 HorizonsEclipticToEquator(const Vec3& v);
Vec3 IcrfToJ2000(const Vec3& v);

// The table as a source for fitting.
Tabulated AsTable(const HorizonsTable& t);

}  // namespace mkxyz
