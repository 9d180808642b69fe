// An ephemeris: the position files of one data directory (BARYCENT.XYZ,
// EMB.XYZ, JUPITER.XYZ and the satellites' files J<n>.XYZ), with the caches
// of the Earth's orientation, answering the astrometric places of any
// satellite and of Jupiter at any instant. No state outside the object: one
// object is used by one thread at a time, and a copy (which shares the
// files' text and keeps its own parsed blocks) or a second object serves
// another thread.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "core/ephemeris/astrometric_place.h"
#include "core/ephemeris/earth_orientation.h"
#include "core/ephemeris/position_file.h"
#include "core/ephemeris/satellites.h"
#include "core/ephemeris/site.h"

namespace orvane {

class Ephemeris {
 public:
  // Position file numbers of the three files every place needs; a
  // satellite's file is number 4.
  enum : int { Barycentre = 1, EarthMoon = 2, JupiterCentre = 3, SatelliteFile = 4 };

  Ephemeris() = default;
  // Opens BARYCENT.XYZ, EMB.XYZ and JUPITER.XYZ from `dataDirectory`. Empty:
  // each file, the satellites' too, is looked for by its bare name over the
  // data search path (the current directory, $ORVANE_DATA, the installed
  // data; data_search.h). Throws IoError naming the first file that cannot
  // be opened and, when it is missing, every directory it was looked for in.
  explicit Ephemeris(const std::string& dataDirectory);

  // The same for an object made empty; what was open is closed first.
  void Open(const std::string& dataDirectory);
  // Closes every open file, BARYCENT, EMB and JUPITER first, then the
  // satellites' in their order. Throws IoError 103 when nothing is open.
  void Close();
  bool IsOpen() const { return files_[Barycentre].file.IsOpen(); }
  const std::string& DataDirectory() const { return directory_; }
  // A file name as it is opened: under the data directory, or where the
  // search path finds it (IoError when it finds it nowhere).
  std::string PathOf(const std::string& name) const;

  // Opens J<moon>.XYZ unless it is open. Throws IoError (the file named,
  // nothing changed) or Error for a number that names no satellite.
  void OpenMoon(int moon);
  // Closes J<moon>.XYZ. Throws IoError 103 when it is not open.
  void CloseMoon(int moon);
  bool HasMoon(int moon) const { return IsMoonNumber(moon) && moons_[moon].file.IsOpen(); }

  // Vectors in au, J2000 mean equator and equinox, at t (Julian date, TT).
  void Barycent(double t, double xyz[3]) { Evaluate(files_[Barycentre], t, xyz); }
  void Emb(double t, double xyz[3]) { Evaluate(files_[EarthMoon], t, xyz); }
  // The block of EMB.XYZ that covers t, found and checked as Emb does.
  const PositionBlock& EmbBlock(double t) { return files_[EarthMoon].file.BlockFor(t, files_[EarthMoon].fresh); }
  // The blocks of EMB.XYZ at BatchLanes instants (PositionFile::BlocksFor).
  int EmbBlocks(const double t[BatchLanes], std::shared_ptr<const SeriesBlock> blocks[BatchLanes],
                int which[BatchLanes]) {
    return files_[EarthMoon].file.BlocksFor(t, blocks, which, files_[EarthMoon].fresh);
  }
  void Jupiter(double t, double xyz[3]) { Evaluate(files_[JupiterCentre], t, xyz); }
  // Satellite `moon` from Jupiter's centre; its file is opened on first use.
  void Moon(int moon, double t, double xyz[3]);
  // The same at BatchLanes instants at once: xyz[l] is, bit for bit, the
  // vector at t[l] (PositionFile::Evaluate).
  void Barycent(const double t[BatchLanes], double xyz[BatchLanes][3]) { Evaluate(files_[Barycentre], t, xyz); }
  void Emb(const double t[BatchLanes], double xyz[BatchLanes][3]) { Evaluate(files_[EarthMoon], t, xyz); }
  void Jupiter(const double t[BatchLanes], double xyz[BatchLanes][3]) { Evaluate(files_[JupiterCentre], t, xyz); }
  void Moon(int moon, const double t[BatchLanes], double xyz[BatchLanes][3]);

  // Astrometric places at tt (Julian date, TT); see astrometric_place.h.
  Place Geocentric(int moon, double tt) { return GeocentricPlace(*this, moon, tt); }
  Place Topocentric(int moon, double tt, const Site& site);
  Place JupiterGeocentric(double tt);
  Place JupiterTopocentric(double tt, const Site& site);
  // The places of tt.size() instants at once: out[i] is, bit for bit,
  // Geocentric(moon, tt[i]), or Topocentric(moon, tt[i], site). Instants
  // close together (a table's) are computed eight at a time, one a vector
  // lane; see AstrometricPlaces. Throws what the single call of the first
  // instant that fails throws, the places before it written; *done, when
  // given, is the number of places written. out is at least as long as tt.
  void GeocentricPlaces(int moon, std::span<const double> tt, std::span<Place> out, size_t* done = nullptr);
  void TopocentricPlaces(int moon, std::span<const double> tt, const Site& site, std::span<Place> out,
                         size_t* done = nullptr);
  // The site's geocentric position in au, J2000, at tt: the one place where
  // a Site becomes the observer of the computation (rho sin phi' and
  // rho cos phi' in au, the longitude positive west).
  void ObserverVector(const Site& site, double tt, double r[3]);
  // The same position (s.r) with the orientation computed on the way.
  void ObserverState(const Site& site, double tt, SiteOrientation& s);
  // The same at BatchLanes instants at once (EarthOrientation::ObserverStates).
  void ObserverStates(const Site& site, const double tt[BatchLanes], SiteOrientation s[BatchLanes]);

  EarthOrientation& Orientation() { return orientation_; }

  // Position file 1 to 3, or the file of a satellite; a closed file when it
  // is not open.
  const PositionFile& File(int number) const { return files_[number].file; }
  const PositionFile& MoonFile(int moon) const;
  // The freshly-opened flag of a file: set when it is opened, cleared by its
  // first evaluation (which loads block 0).
  bool IsFresh(int number) const { return files_[number].fresh; }
  bool IsMoonFresh(int moon) const { return HasMoon(moon) && moons_[moon].fresh; }

 private:
  struct Slot {
    PositionFile file;
    bool fresh = false;
  };
  static void Evaluate(Slot& slot, double t, double xyz[3]) { slot.file.Evaluate(t, xyz, slot.fresh); }
  static void Evaluate(Slot& slot, const double t[BatchLanes], double xyz[BatchLanes][3]) {
    slot.file.Evaluate(t, xyz, slot.fresh);
  }
  void OpenSlot(Slot& slot, const std::string& name, int number);

  std::string directory_;
  std::array<Slot, 4> files_;  // 1 to 3
  std::array<Slot, LastMoon + 1> moons_;
  EarthOrientation orientation_;
};

}  // namespace orvane
