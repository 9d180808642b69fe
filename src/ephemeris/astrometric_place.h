// The astrometric place of the current satellite: J2000 right ascension and
// declination with the light-time correction, and two distances.
#pragma once

namespace orvane {

constexpr double LightTimeFactor = 0.0057755183;  // day per au
constexpr double LightTimeTolerance = 1.15e-7;    // day
// Passes after which the light-time iteration gives up (it converges in 3 or 4).
constexpr int LightTimeMaxPasses = 50;

// Evaluates position file i of the run state at t (TT), in au.
void EvaluatePositionFile(int i, double t, double xyz[3]);

// ra in hours [0, 24), dec in degrees, distances in au; tt in TT.
void GeocentricPlace(double tt, double& ra, double& dec, double& jovicentricDistance, double& distance);
// rhoCosPhi and rhoSinPhi in au, westLongitude in degrees positive west.
void TopocentricPlace(double tt, double& ra, double& dec, double& jovicentricDistance, double& distance,
                      double rhoCosPhi, double rhoSinPhi, double westLongitude);

}  // namespace orvane
