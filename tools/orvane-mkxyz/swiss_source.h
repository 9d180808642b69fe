// Positions from Swiss Ephemeris (its own files, which derive from JPL DE431),
// barycentric, J2000 mean equator and equinox, geometric, in au and au/day.
// Every call checks the flags Swiss Ephemeris returns, so that a silent
// fall-back to a lower-precision theory or a missing centre-of-body file stops
// the build instead of degrading it.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

namespace mkxyz {

using Vec3 = std::array<double, 3>;
using State = std::array<double, 6>;

constexpr double kAuKm = 149597870.700;
// Earth-Moon mass ratio of the ephemeris.
constexpr double kEarthMoonRatio = 81.30056907419062;

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Directory holding sepl_18.se1, semo_18.se1 and sat/sepm9599.se1. Set once
// before any position is asked for; each thread opens its own files.
void SetEphemerisPath(const std::string& path);
const std::string& EphemerisPath();
// True when the planet, Moon and Jupiter centre files answer.
bool SwissDataAvailable(std::string* why = nullptr);

enum class Body { Sun, Earth, Moon, JupiterBarycentre, JupiterCentre, SaturnBarycentre };

// Barycentric state (position, velocity) of a body at a TT Julian date.
State BarycentricState(Body body, double jd);
Vec3 BarycentricPosition(Body body, double jd);

// The vectors of the four position files.
Vec3 EarthMoonBarycentre(double jd);    // EMB.XYZ
Vec3 EmbMinusEarth(double jd);          // BARYCENT.XYZ
Vec3 JupiterCentre(double jd);          // JUPITER.XYZ
// Jupiter's centre minus the Jupiter-system barycentre (position, velocity).
State JupiterCentreOffset(double jd);

}  // namespace mkxyz
