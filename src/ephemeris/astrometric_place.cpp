#include "ephemeris/astrometric_place.h"

#include <cmath>

#include "app/run_state.h"
#include "datetime/conversions.h"
#include "ephemeris/earth_orientation.h"
#include "ephemeris/errors.h"

namespace orvane {
namespace {

constexpr double kPi = 3.14159265358979323846;

void Place(double tt, const double observer[3], double& ra, double& dec, double& jovicentricDistance,
           double& distance) {
  double B[3], M[3], E[3], S[3], J[3], D[3];
  EvaluatePositionFile(1, tt, B);
  EvaluatePositionFile(2, tt, M);
  for (int i = 0; i < 3; ++i) E[i] = M[i] - B[i] + observer[i];
  EvaluatePositionFile(4, tt, S);
  const double jov = std::sqrt(S[0] * S[0] + S[1] * S[1] + S[2] * S[2]);
  double previous = 0.0;
  double tp = tt;
  double rho = 0.0;
  for (int pass = 1;; ++pass) {
    EvaluatePositionFile(3, tp, J);
    for (int i = 0; i < 3; ++i) D[i] = S[i] + J[i] - E[i];
    rho = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    const double tau = LightTimeFactor * rho;
    if (!std::isfinite(tau))
      throw ConvergenceError("Light-time iteration: the positions are not finite numbers");
    if (std::fabs(tau - previous) <= LightTimeTolerance) break;
    if (pass >= LightTimeMaxPasses)
      throw ConvergenceError("Light-time iteration does not converge after " +
                             std::to_string(LightTimeMaxPasses) + " passes");
    tp = tt - tau;
    EvaluatePositionFile(4, tp, S);
    previous = tau;
  }
  ra = ArcTan2(D[1], D[0]) / kPi * 12.0;
  if (ra < 0) ra = ra + 24.0;
  dec = ArcTan2(D[2], std::sqrt(D[0] * D[0] + D[1] * D[1])) / kPi * 180.0;
  jovicentricDistance = jov;
  distance = rho;
}

}  // namespace

void EvaluatePositionFile(int i, double t, double xyz[3]) {
  RunState.PositionFiles[i].Evaluate(t, xyz, RunState.PositionFileFresh[i]);
}

void GeocentricPlace(double tt, double& ra, double& dec, double& jovicentricDistance, double& distance) {
  const double origin[3] = {0.0, 0.0, 0.0};
  Place(tt, origin, ra, dec, jovicentricDistance, distance);
}

void TopocentricPlace(double tt, double& ra, double& dec, double& jovicentricDistance, double& distance,
                      double rhoCosPhi, double rhoSinPhi, double westLongitude) {
  double O[3];
  ObserverVector(rhoCosPhi, rhoSinPhi, westLongitude, tt, O);
  Place(tt, O, ra, dec, jovicentricDistance, distance);
}

}  // namespace orvane
