/*
 * Keeps a data directory's position files open in slots and turns requests for vectors and places
 * into evaluations of those slots. The three base files are opened together by Open, while a
 * satellite's file waits for its first use. Topocentric requests first turn the site into an
 * observer vector through the shared orientation cache, then pass it with this object to the place
 * functions, which call back for the vectors they need.
 */
#include "core/ephemeris/ephemeris.h"

#include "core/ephemeris/data_search.h"
#include "core/errors.h"

namespace orvane {
namespace {

// Indexed by position file number, which starts at 1, so entry 0 is only a filler.
const char* const kFileNames[4] = {"", "BARYCENT.XYZ", "EMB.XYZ", "JUPITER.XYZ"};

void CheckMoon(int moon) {
  if (!IsMoonNumber(moon)) throw Error("J" + std::to_string(moon) + " is not a satellite of the program");
}

}  // namespace

Ephemeris::Ephemeris(const std::string& dataDirectory) { Open(dataDirectory); }

std::string Ephemeris::PathOf(const std::string& name) const {
  return directory_.empty() ? FindDataFile(name) : directory_ + "/" + name;
}

void Ephemeris::OpenSlot(Slot& slot, const std::string& name, int number) {
  try {
    slot.file.Open(PathOf(name), number, name);
  } catch (const IoError& e) {
    // A file missing from the one directory chosen: say which it was.
    if (directory_.empty() || e.code() != IoFileNotFound || !e.searched().empty()) throw;
    throw IoError(e.code(), name, std::vector<std::string>{directory_});
  }
  // Set only after a successful open: the new file has no block loaded yet, and this flag makes
  // the first evaluation load block 0.
  slot.fresh = true;
}

void Ephemeris::Open(const std::string& dataDirectory) {
  // Close also drops the satellites' files, so none from the previous directory stays in use
  // beside the new base files.
  if (IsOpen()) Close();
  directory_ = dataDirectory;
  for (int i = Barycentre; i <= JupiterCentre; ++i) OpenSlot(files_[i], kFileNames[i], i);
}

void Ephemeris::Close() {
  if (!IsOpen()) throw IoError(IoFileNotOpen, kFileNames[Barycentre]);
  // An Open that threw partway leaves later slots closed, and PositionFile::Close throws on a
  // closed file, hence the test.
  for (int i = Barycentre; i <= JupiterCentre; ++i)
    if (files_[i].file.IsOpen()) files_[i].file.Close();
  for (Slot& slot : moons_)
    if (slot.file.IsOpen()) slot.file.Close();
}

void Ephemeris::OpenMoon(int moon) {
  CheckMoon(moon);
  if (moons_[moon].file.IsOpen()) return;
  // Into a slot of its own first, so that a failure leaves nothing changed.
  Slot next;
  OpenSlot(next, MoonFileName(moon), SatelliteFile);
  moons_[moon] = std::move(next);
}

void Ephemeris::CloseMoon(int moon) {
  CheckMoon(moon);
  moons_[moon].file.Close();
}

void Ephemeris::Moon(int moon, double t, double xyz[3]) {
  // HasMoon is also false for an invalid number, so OpenMoon throws before moons_ is indexed with
  // it.
  if (!HasMoon(moon)) OpenMoon(moon);
  Evaluate(moons_[moon], t, xyz);
}

void Ephemeris::Moon(int moon, const double t[BatchLanes], double xyz[BatchLanes][3]) {
  if (!HasMoon(moon)) OpenMoon(moon);
  Evaluate(moons_[moon], t, xyz);
}

void Ephemeris::GeocentricPlaces(int moon, std::span<const double> tt, std::span<Place> out, size_t* done) {
  // The observer is the Earth's centre, so its offset is zero at every instant.
  AstrometricPlaces(*this, moon, tt, [](double, double r[3]) { r[0] = r[1] = r[2] = 0.0; }, out, done);
}

void Ephemeris::TopocentricPlaces(int moon, std::span<const double> tt, const Site& site, std::span<Place> out,
                                  size_t* done) {
  const double rhoCosPhi = EarthRadiiToAu(site.rhoCosPhi), rhoSinPhi = EarthRadiiToAu(site.rhoSinPhi);
  // The orientation code takes longitude positive west: 10 east becomes -10.
  const double westLongitude = -site.eastLongitude;
  AstrometricPlaces(
      *this, moon, tt,
      [&](double t, double r[3]) { orientation_.ObserverVector(rhoCosPhi, rhoSinPhi, westLongitude, t, r); },
      [&](const double t[BatchLanes], double r[BatchLanes][3]) {
        orientation_.ObserverVectors(rhoCosPhi, rhoSinPhi, westLongitude, t, r);
      },
      out, done);
}

const PositionFile& Ephemeris::MoonFile(int moon) const {
  // Static, so the reference returned for an invalid number outlives the call.
  static const PositionFile closed;
  return IsMoonNumber(moon) ? moons_[moon].file : closed;
}

void Ephemeris::ObserverVector(const Site& site, double tt, double r[3]) {
  orientation_.ObserverVector(EarthRadiiToAu(site.rhoCosPhi), EarthRadiiToAu(site.rhoSinPhi), -site.eastLongitude,
                              tt, r);
}

void Ephemeris::ObserverState(const Site& site, double tt, SiteOrientation& s) {
  orientation_.ObserverState(EarthRadiiToAu(site.rhoCosPhi), EarthRadiiToAu(site.rhoSinPhi), -site.eastLongitude, tt,
                             s);
}

Place Ephemeris::Topocentric(int moon, double tt, const Site& site) {
  double O[3];
  ObserverVector(site, tt, O);
  return AstrometricPlace(*this, moon, tt, O);
}

Place Ephemeris::JupiterGeocentric(double tt) {
  const double origin[3] = {0.0, 0.0, 0.0};
  return JupiterAstrometricPlace(*this, tt, origin);
}

Place Ephemeris::JupiterTopocentric(double tt, const Site& site) {
  double O[3];
  ObserverVector(site, tt, O);
  return JupiterAstrometricPlace(*this, tt, O);
}

}  // namespace orvane
