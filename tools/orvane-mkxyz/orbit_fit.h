// Orbit determination of the outer satellites from CCD astrometry: the
// barycentric state at the elements' epoch (6 parameters) fitted by weighted
// least squares to topocentric ICRS places, with the osculating elements as
// a prior.
//
// Each observation is predicted through the chain the program prints: the
// site from its MPC parallax constants and the program's own observer
// vector (orvane::ObserverVector), the Earth and Jupiter from Swiss
// Ephemeris (the vectors of EMB.XYZ, BARYCENT.XYZ and JUPITER.XYZ), the
// satellite from the integration, the light-time iteration of the
// program's astrometric place (orvane::IterateLightTime), UTC -> TT through
// ERFA's leap seconds, and the J2000 direction turned into the ICRS by
// ERFA's eraBp00 frame bias.
#pragma once

#include <Eigen/Dense>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "builders.h"
#include "core/ephemeris/site.h"
#include "core/observations/observations.h"
#include "orbit_uncertainty.h"
#include "satellites.h"
#include "tabulated.h"

namespace mkxyz {

using orvane::observations::Observation;

// Reads the Minor Planet Center's list (ObsCodes.html, fixed columns: code 1-3, longitude 4-13,
// rho cos phi' 14-21, rho sin phi' 22-30); sites without coordinates are
// left out. A value that is not a number, a longitude outside 0 to 360 and
// a rho cos phi' or rho sin phi' beyond 1.1 Earth radii (rho cos phi' below
// 0) stop the build with the line's number.
std::map<std::string, orvane::Site> ReadObservatoryCodes(const std::string& path);

// The catalogue file of one satellite (DIR/Himalia.dat ...), a regular file
// of bounded size. Every line must parse; a bad one stops the build with its
// line number.
std::vector<Observation> ReadCatalogue(const std::string& directory, int moon);

// The instant and where the observer stands, worked out once per observation.
struct ObservationGeometry {
  double tt = 0;   // Julian date, TT (from UTC through the leap seconds)
  Vec3 observer;   // barycentric position of the site, au, J2000 mean equator
};
// Uses the core's observer vector, whose caches are not shared between
// threads: call from one thread.
std::vector<ObservationGeometry> PrepareGeometry(const std::vector<Observation>& obs,
                                                 const std::map<std::string, orvane::Site>& sites);

// The satellite's barycentric position (km) and its partial derivatives with
// respect to the state at the epoch (columns: d r / d x0_j, km per km or per
// km/day), tabulated on a grid through the epoch.
struct SatelliteTables {
  Tabulated position;
  std::array<Tabulated, 6> partials;
};
// Integrates the state and its variational equations from `epoch` over
// [first, last] on a grid of `step` days through the epoch.
SatelliteTables TabulateWithPartials(const SatelliteContext& ctx, const State& atEpoch, double epoch, double first,
                                     double last, double tolerance, double step = 0.5);

// The predicted ICRS place of one observation and its partial derivatives:
// d (RA cos dec) / d x0 and d Dec / d x0, radians per km and per km/day.
struct Prediction {
  double ra = 0, dec = 0;  // radians
  double partials[2][6] = {};
  double lightTime = 0;    // days
};
// The light time is the program's own iteration (orvane::IterateLightTime)
// over the integration's table and Swiss Ephemeris' Jupiter-system
// barycentre instead of the position files.
Prediction Predict(const ObservationGeometry& g, const SatelliteTables& tables);

// The span of TT dates the observations of a fit need, from the epoch: the
// observations' instants with room for the light time (0.1 day) and for the
// interpolation of the tables (5 days on each side).
struct ObservationSpan {
  double first = 0, last = 0;
};
ObservationSpan SpanOf(double epoch, const std::vector<ObservationGeometry>& geometry);

struct FitSettings {
  double priorPositionKm = 50.0;          // per component
  double priorVelocityKmPerDay = 0.0864;  // 1 mm/s per component
  double floorArcsec = 0.05;              // least error given an observation
  double rejectSigmas = 3.0;              // rejection at max(3 sigma, 1")
  double rejectFloorArcsec = 1.0;
  int maxIterations = 20;
  double tolerance = 1e-12;               // of the variational integration
  // Dates (JD TT) at which the position's uncertainty is worked out; 0
  // stands for the epoch.
  std::vector<std::pair<std::string, double>> uncertaintyDates = {
      {"1900-01-01", 2415020.5}, {"2000-01-01", 2451545.0}, {"epoch", 0.0}, {"2048-07-01", 2469258.5}};
};

// Residuals of one observation, arcsec.
struct Residual {
  double ra = 0, dec = 0;  // O-C in RA cos dec and Dec
};

// What a fit starts from and is held to: a barycentric state at the
// elements' epoch (km, km/day) and its covariance as L L^T, L lower
// triangular. The fit works in the prior's units, du = L^-1 dx.
struct FitPrior {
  State state{};
  Matrix6 root = Matrix6::Identity();
  bool diagonal = true;  // root is diag(sigma): each component on its own
  // The builder's prior: settings.priorPositionKm and
  // settings.priorVelocityKmPerDay a component.
  static FitPrior Diagonal(const State& state, const FitSettings& settings);
  // A prior with a full covariance (a fit's own): throws
  // std::runtime_error when it is not positive definite.
  static FitPrior WithCovariance(const State& state, const Matrix6& covariance);
};

struct OrbitFit {
  std::string satellite, name;
  int moon = 0;
  double epoch = 0;
  State prior{}, fitted{};       // barycentric state at the epoch, km and km/day
  FitPrior priorUsed;            // what the fit was held to: prior is its state
  std::vector<Observation> observations;
  std::vector<Residual> before;  // with the prior state
  std::vector<Residual> after;   // with the fitted state
  std::vector<char> rejected;    // by the fit
  int iterations = 0;
  double thresholdRa = 0, thresholdDec = 0;  // the final rejection thresholds, arcsec
  Matrix6 formal, inflated;      // covariances of the fitted state, km and km/day
  // The fitted state with its covariances, for UncertaintyAt.
  FittedState Orbit() const { return {fitted, epoch, inflated, formal}; }
  // The residuals' error model behind the inflated covariance, arcsec:
  // scatter within a night and the night's own offset, per coordinate.
  double withinRa = 0, withinDec = 0, nightRa = 0, nightDec = 0;
  int nights = 0;
  std::vector<PositionUncertainty> uncertainties;
  double seconds = 0;
  // The same fit with the effective J2 scaled: how much the evidence asks
  // for it (the RMS) and how much the orbit depends on it (the position's
  // change at other dates, km and arcsec from the Earth).
  struct Variant {
    double j2Scale = 1.0;
    double rmsRa = 0, rmsDec = 0;
    int rejected = 0;
    std::vector<PositionUncertainty> moved;  // km, skyKm, skyArcsec of the difference
    State fitted{};                          // the state fitted in that model
  };
  std::vector<Variant> variants;
  // The older element set against the observations within three years of
  // its own epoch: how good a reference it is.
  int oldCount = 0;
  double oldRmsRa = 0, oldRmsDec = 0;
};

// The fit, in named steps: the observations' span (SpanOf), Gauss-Newton
// passes with the rejection recomputed at every pass from the residuals of
// the current state, the night error model of the residuals, the formal and
// inflated covariances, and the position's uncertainty at
// settings.uncertaintyDates (UncertaintyAt).
OrbitFit FitOrbit(const SatelliteContext& ctx, const OsculatingElements& elements,
                  const std::vector<Observation>& obs, const std::vector<ObservationGeometry>& geometry,
                  const FitSettings& settings = {});
// The same fit from any prior (a refit from an earlier fit's state and
// covariance): `elements` gives only the satellite and the epoch.
OrbitFit FitOrbitFrom(const SatelliteContext& ctx, const OsculatingElements& elements, const FitPrior& prior,
                      const std::vector<Observation>& obs, const std::vector<ObservationGeometry>& geometry,
                      const FitSettings& settings = {});

// O−C (arcsec) of observations against the integration of a barycentric
// state given at `epoch`.
std::vector<Residual> ResidualsOf(const SatelliteContext& ctx, const State& state, double epoch,
                                  const std::vector<Observation>& obs, const std::vector<ObservationGeometry>& geometry,
                                  double tolerance = 1e-12);

// How far the fit of `variant` (another model) moves the satellite from the
// fit of `nominal` at the dates of settings.uncertaintyDates, each carried
// there by OrbitAt in its own model: the length of the difference, its part
// across the line of sight from the Earth, and that in arcsec.
std::vector<PositionUncertainty> PositionChange(const SatelliteContext& nominalCtx, const OrbitFit& nominal,
                                                const SatelliteContext& variantCtx, const OrbitFit& variant,
                                                const FitSettings& settings);

// The covariance of a fitted state taken apart (km and km/day), for an
// error model that scales the residuals' night model by f and the prior's
// own error by k: the state's covariance is f^2 data + k^2 prior, and that
// of its shift from the prior f^2 data + k^2 shiftByPrior. The partials are
// those of the fitted state, the night model that of the fit's residuals.
// fit.inflated is data + prior.
struct CovarianceParts {
  Matrix6 formal = Matrix6::Zero();        // the inverse of the normal matrix
  Matrix6 data = Matrix6::Zero();          // the observations' errors under the night model
  Matrix6 prior = Matrix6::Zero();         // the prior's error at its stated sigma
  Matrix6 shiftByPrior = Matrix6::Zero();  // the prior's error in the shift of the fit from the prior
};
CovarianceParts CovariancePartsOf(const SatelliteContext& ctx, const OsculatingElements& elements,
                                  const OrbitFit& fit, const std::vector<ObservationGeometry>& geometry,
                                  const FitSettings& settings = {});
// The covariance of the difference between `fit` and the fit of the same
// observations less those flagged in `leftOut` (both with the same prior),
// under the same error model: `data` and `prior` of the difference (formal
// and shiftByPrior are left zero).
CovarianceParts LeaveOutDifference(const SatelliteContext& ctx, const OsculatingElements& elements,
                                   const OrbitFit& fit, const std::vector<ObservationGeometry>& geometry,
                                   const std::vector<char>& leftOut, const FitSettings& settings = {});

// The barycentric state at the elements' epoch.
State PriorState(const OsculatingElements& elements, const JovianModel& model);

}  // namespace mkxyz
