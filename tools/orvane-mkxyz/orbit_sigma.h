// The uncertainty file of a fitted satellite (J<n>.SIG, read by the core's
// UncertaintyFile): the fit's covariance made honest and carried to every
// date of the position file.
//
// What goes in, at the epoch: the fit's covariance under the residuals'
// night model, scaled by f where refits that leave a quarter of the nights
// out move the orbit more than that covariance says (f = the RMS of the
// whitened shifts, at least 1), and the prior's error scaled by k where the
// fit's own shift from the prior is larger than its covariance allows (k^2
// such that the shift's mean square, f^2 tr(data part) + k^2 tr(prior
// part), is what it is; at least 1).
// Carried along the orbit by the state transition matrix of the variational
// equations (the errors are tens to thousands of km on orbits of millions:
// linear), plus, at every date, the orbit's change between the fits with
// the effective J2 10 % smaller and larger (half of it, taken as 1 sigma:
// the observations do not tell those values apart).
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "orbit_fit.h"

namespace mkxyz {

// The refits leaving nights out: four folds, the kept observations' nights
// in date order dealt to folds 0, 1, 2, 3, 0, ...
constexpr int kLeaveOutFolds = 4;

struct LeaveOutShift {
  int fold = 0;
  std::string label;
  double jd = 0;
  double z[2] = {0, 0};       // the shift on the sky (east, north) whitened by its predicted covariance
  double shiftArcsec = 0;     // its length on the sky, from the Earth
  double predictedArcsec = 0; // the semi-major axis of its predicted covariance (f = k = 1)
  double quotedArcsec = 0;    // the shipped sigma_major there
};

struct SigmaAtDate {
  double jd = 0;
  double majorArcsec = 0, minorArcsec = 0;  // from the Earth's centre towards Jupiter
  double j2MajorArcsec = 0;                 // of the J2 term alone
  double fitMajorArcsec = 0;                // of the fit's covariance alone (f = k = 1, no J2)
};

// The fit's covariance at the epoch made honest: the leave-nights-out
// refits and f, the shift from the prior and k, and f^2 data + k^2 prior.
// Any fit: the builder's, held to its diagonal prior, or a refit held to a
// full covariance (the prior's units are then those of its Cholesky root).
struct ScaledCovariance {
  std::vector<int> foldNights;       // nights left out in each fold
  std::vector<LeaveOutShift> shifts; // every fold at every date of the check
  double rmsZ = 0;                   // over every fold, date and coordinate
  double nightFactor = 1;            // f
  double chi2Shift = 0;              // of the shift from the prior, with f and k = 1
  double priorFactor = 1;            // k
  CovarianceParts parts;             // of the fit's covariance: data and prior at f = k = 1
  Matrix6 epochCovariance = Matrix6::Zero();  // f^2 parts.data + k^2 parts.prior, without J2
};
ScaledCovariance ScaledCovarianceOf(const SatelliteContext& ctx, const OsculatingElements& elements,
                                    const OrbitFit& fit, const std::vector<ObservationGeometry>& geometry,
                                    const FitSettings& settings);

struct SatelliteSigma : ScaledCovariance {
  std::string satellite, name;
  double step = 0;                   // the nodes' mean spacing, days
  size_t nodes = 0, bytes = 0;
  double worstMajor = 0;             // the interpolation's largest error of sigma_major, relative
  double worstMinor = 0;             // ... of sigma_minor, relative to sigma_major
  std::vector<SigmaAtDate> curve;    // yearly, over the file's span
  std::string text;                  // the file
};

// The dates of the leave-out check: 1900, 1950, 2000, the epoch, 2048.
std::vector<std::pair<std::string, double>> LeaveOutDates(double epoch);

// Everything above for one fitted satellite: `variants` are the contexts of
// the effective J2 at x 0.9 and x 1.1 and `variantStates` the states fitted
// in them; the file covers [first, last] (TT). `madeBy` ends the file's
// first comment line ("made by ...").
SatelliteSigma BuildSatelliteSigma(const SatelliteContext& ctx, const std::vector<const SatelliteContext*>& variants,
                                   const std::vector<State>& variantStates, const OsculatingElements& elements,
                                   const OrbitFit& fit, const std::vector<ObservationGeometry>& geometry,
                                   const FitSettings& settings, double first, double last,
                                   const std::string& madeBy = "orvane-mkxyz from the orbit fit");

// Writes sigma.text to `path` through a temporary file that must read back
// as an uncertainty file of the satellite with sigma.nodes nodes, the same
// text, before it replaces `path`.
void WriteUncertaintyFile(const std::string& path, const SatelliteSigma& sigma);

// The node of the file at one date, computed directly: the covariance at
// the epoch carried there (plus the J2 term), km^2 (`position`), and as seen
// from the Earth's centre (`values`: s_ee s_en s_nn in mas^2, s_dd in
// km^2), with the direction and distance it is seen at. For the tests too.
struct SigmaNode {
  double jd = 0;
  std::array<double, 4> values{};
  Eigen::Matrix3d position = Eigen::Matrix3d::Zero();
  Eigen::Vector3d u = Eigen::Vector3d::Zero();
  double distanceKm = 0;
};
std::vector<SigmaNode> SigmaNodes(const SatelliteContext& ctx, const std::vector<const SatelliteContext*>& variants,
                                  const std::vector<State>& variantStates, const State& fitted, double epoch,
                                  const Matrix6& covariance, const std::vector<double>& times, double tolerance);

// The text of an uncertainty file: the header and one line of six numbers a node.
std::string UncertaintyText(const std::string& satellite, const std::string& name, const std::vector<SigmaNode>& nodes,
                            const std::vector<std::string>& comments);

// Instants from `first` to `last` spaced evenly in true anomaly, about
// `perOrbit` a revolution of the orbit from x0 at epoch (to 0.01 day).
// The angle swept by the orbit from x0 at epoch, on a daily grid from
// `first` to `last` (the last step shorter), for EvenInTrueAnomaly.
struct TrueAnomalyTrack {
  std::vector<double> days;   // first, first + 1, ..., last
  std::vector<double> angle;  // radians since `first`
};
TrueAnomalyTrack TrackTrueAnomaly(const SatelliteContext& ctx, const State& x0, double epoch, double first,
                                  double last, double tolerance);
std::vector<double> EvenInTrueAnomaly(const TrueAnomalyTrack& track, int perOrbit);
std::vector<double> EvenInTrueAnomaly(const SatelliteContext& ctx, const State& x0, double epoch, double first,
                                      double last, int perOrbit, double tolerance);

// The report's section on the uncertainty files: the factors, the
// leave-nights-out figures and sigma_major against time.
std::string SigmaReport(const std::map<std::string, SatelliteSigma>& sigmas,
                        const std::map<std::string, OrbitFit>& fits);

// sigma_major against time, every satellite, for the plots.
std::string SigmaCurveTsv(const std::map<std::string, SatelliteSigma>& sigmas);

}  // namespace mkxyz
