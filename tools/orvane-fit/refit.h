// One run of orvane-fit: the observations read as orvane-oc reads them, each
// satellite's orbit refitted from its prior, integrated and written, the
// rest of the data folder copied, and the report of what changed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fit_options.h"
#include "core/observations/residuals.h"
#include "oc.h"
#include "orbit_fit.h"
#include "orbit_sigma.h"

namespace orvfit {

// A failure of the run (exit status 1); UsageError is a bad command line.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A position at a date: how far the refit moved it, and its new sigma.
struct DateFigures {
  std::string label;
  double jd = 0;
  mkxyz::PositionUncertainty shift;  // km, skyKm, skyArcsec of the refitted minus the prior orbit
  mkxyz::PositionUncertainty sigma;  // of the refitted orbit
};

struct SatelliteRefit {
  int moon = 0;
  std::string satellite, name;
  std::vector<orvane::oc::OcRecord> records;  // the user's observations, O-C through --data's files
  mkxyz::OrbitFit fit;                        // observations: the catalogue's (--prior elements), then the user's
  size_t userFirst = 0;                       // where the user's observations start in fit.observations
  std::vector<mkxyz::Residual> shipped;       // O-C of fit.observations against the prior (shipped) state
  std::vector<mkxyz::Residual> throughFiles;  // of the user's observations through the written files
  double worstFileMas = 0;                    // of those against the fit's own
  double priorStateKm = 0;                    // shipped state against the catalogue fit run again here
  std::vector<DateFigures> dates;
  // The prior's covariance the refit was held to (--prior shipped: the
  // shipped fit's scaled covariance f^2 data + k^2 prior, with its f and k;
  // --prior elements: the builder's diagonal prior, f = k = 0).
  mkxyz::Matrix6 priorCovariance = mkxyz::Matrix6::Zero();
  double priorNightFactor = 0, priorFactor = 0;
  // The new uncertainty file, made from the refit as the builder makes its
  // own: its factors f and k, nodes and bytes; sigma_major (arcsec) it gives
  // at each of `dates`.
  mkxyz::SatelliteSigma sigma;
  std::vector<double> sigmaMajorArcsec;
  std::vector<std::string> plots;  // the residual plots written, before and after, relative to --out
  double seconds = 0;
};

struct RunResult {
  std::vector<SatelliteRefit> refits;
  long long problems = 0;  // lines reported and skipped
  std::string dataDir;
  std::string plotProblem;  // why the residual plots were not drawn (empty: they were)
};

// The folder of --out the residual plots are written into.
inline constexpr const char* kPlotFolder = "refit-plots";

// The prior of --prior shipped: the data folder's fitted state held by the
// covariance the builder made its uncertainty file from, the shipped fit's
// scaled covariance f^2 data + k^2 prior (ScaledCovarianceOf), worked out
// again by re-running the shipped fit on the catalogue with the builder's
// settings. `catalogueFit` is that fit run again.
struct ShippedPrior {
  mkxyz::OrbitFit catalogueFit;
  mkxyz::ScaledCovariance scaled;
  mkxyz::FitPrior prior;
};
ShippedPrior ShippedPriorOf(const mkxyz::SatelliteContext& ctx, const mkxyz::OsculatingElements& elements,
                            const std::vector<mkxyz::Observation>& catalogue,
                            const std::vector<mkxyz::ObservationGeometry>& geometry, const mkxyz::State& shipped);

// What a satellite's residual plot shows: every observation of its fit with
// its O-C against the prior orbit (`after` false) or the refitted one, and
// the orbit's sigma from the uncertainty files `sigmas` reads.
std::vector<orvane::observations::Residual> PlottedResiduals(const SatelliteRefit& refit, bool after,
                                                              orvane::oc::OcRun& sigmas);

// The builder's settings of the shipped fit, without report dates.
mkxyz::FitSettings BuildersFitSettings();

// Everything the options ask for; progress and problems on standard error.
RunResult RunRefit(const Options& options);

// The report (Markdown).
std::string ReportMarkdown(const Options& options, const RunResult& result);

}  // namespace orvfit
