// The outer satellites of Jupiter: osculating elements relative to Jupiter's
// centre, turned into a state and integrated about the Jupiter-system
// barycentre with the system's mass, an effective J2 (Jupiter's oblateness
// with the Galilean satellites as rings) about Jupiter's pole, and the Sun
// and Saturn as third bodies with their indirect terms.
#pragma once

#include <string>
#include <vector>

#include "swiss_source.h"
#include "tabulated.h"

namespace mkxyz {

struct OsculatingElements {
  std::string satellite;  // J6 .. J13
  std::string name;
  std::string set;        // 2026, 2008
  double epoch = 0;       // Julian date (TDB)
  double a = 0;           // km
  double e = 0;
  double i = 0, node = 0, lonPericentre = 0, meanLongitude = 0;  // degrees
  double period = 0;      // days
};

// Reads the tab-separated elements (lines starting with # are comments).
std::vector<OsculatingElements> ReadElements(const std::string& path);
const OsculatingElements& FindElements(const std::vector<OsculatingElements>& all, const std::string& satellite,
                                       const std::string& set);

// Physical constants of the model (km, km^3/s^2).
struct JovianModel {
  double gmJupiter = 126686532.0;       // the planet (the elements' convention)
  double gmSystem = 126712764.8;        // Jupiter and its satellites
  double gmSun = 132712440041.9394;
  double gmSaturnSystem = 37940585.2;
  double radius = 71492.0;
  double j2Planet = 0.0146965;
  // The Galilean satellites' GM and mean distances, as rings in the equator.
  double gmGalilean[4] = {5959.916, 3202.739, 9887.834, 7179.289};
  double aGalilean[4] = {421800.0, 671100.0, 1070400.0, 1882700.0};
  // A factor on the effective J2, to measure how much the orbits depend on it.
  double j2Scale = 1.0;
  // Effective J2 relative to the system's GM (times j2Scale).
  double EffectiveJ2() const;
};

// Unit vector of Jupiter's pole of date (IAU, J2000 equatorial).
Vec3 JupiterPole(double jd);

// State (km, km/day) relative to Jupiter's centre, J2000 equator, from elements
// referred to Jupiter's equator of `poleEpoch` (by default the elements' epoch).
State ElementsToState(const OsculatingElements& el, const JovianModel& model, double poleEpoch = 0.0);

// Tables of the Sun and Saturn relative to the Jupiter-system barycentre (km),
// daily, from Swiss Ephemeris.
struct Perturbers {
  Tabulated sun, saturn;
};
Perturbers BuildPerturbers(double first, double last);

// Integrates a barycentric state (relative to the Jupiter-system barycentre,
// km, km/day) from t0 to each of `times` (all on one side of t0, ordered away
// from it). Returns the states at those times.
std::vector<State> Integrate(const JovianModel& model, const Perturbers& p, const State& s0, double t0,
                             const std::vector<double>& times, double tolerance, double fixedStep = 0.0);

// The state with its partial derivatives with respect to the initial state:
// x[0..5] the state, x[6 + 6 i + j] = d state_i / d initial state_j (the
// state transition matrix by rows).
using StateWithPartials = std::array<double, 42>;

// Integrates the state together with its variational equations,
// dPhi/dt = F Phi with F = [[0, I], [G, 0]] and G the gradient of the
// acceleration with respect to the position, from t0 (Phi = I) to each of
// `times` as Integrate does. The error control covers the partials too.
// With fixedStep > 0 (days) both integrate with that fixed step instead of
// the error control (the same steps for every initial state: for comparing
// the partials with differences of integrations).
std::vector<StateWithPartials> IntegrateWithPartials(const JovianModel& model, const Perturbers& p, const State& s0,
                                                     double t0, const std::vector<double>& times, double tolerance,
                                                     double fixedStep = 0.0);

// The acceleration (km/day^2) of the model at a barycentric position and its
// gradient with respect to the position (1/day^2), for the tests.
void AccelerationAndGradient(const JovianModel& model, const Perturbers& p, const State& s, double t, double a[3],
                             double g[3][3]);

// Relative tolerance used for the shipped files.
constexpr double kIntegrationTolerance = 1e-13;

}  // namespace mkxyz
