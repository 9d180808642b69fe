// FIT-REPORT.md of a refit: per satellite and site the O-C before (the
// prior orbit) and after, the observations rejected, and per date the
// orbit's shift and its new sigma.
#include <cmath>
#include <map>
#include <string>

#include "numbers.h"
#include "refit.h"

namespace orvfit {

namespace {

using mkxyz::Fixed;

struct Sums {
  int count = 0, rejected = 0;
  double beforeRa = 0, beforeDec = 0, afterRa = 0, afterDec = 0;  // sums of squares over those kept
};

std::string Rms(double sumSquares, int n) { return n ? Fixed(std::sqrt(sumSquares / n), 3) : "-"; }

}  // namespace

std::string ReportMarkdown(const Options& o, const RunResult& result) {
  std::string t = "# Orbit refit\n\n";
  t += "Made by orvane-fit from the data folder `" + result.dataDir + "` and the observations";
  for (const auto& f : o.files) t += " `" + f + "`";
  t += ". Prior: ";
  t += o.prior == PriorKind::Shipped
           ? "the data folder's fitted state (satellite-states.tsv) held by the covariance its uncertainty file "
             "was made from: the shipped fit's scaled covariance f^2 data + k^2 prior at the epoch (the fit's "
             "covariance under its night error model times f^2, the 2026 elements' prior's part times k^2; "
             "docs/uncertainty.md), worked out again from the shipped catalogue, without the effective J2 term."
           : "the 2026 elements with the builder's prior (50 km, 1 mm/s a component), fitted to the shipped "
             "catalogue and the observations together.";
  t += " Rejection at max(3 sigma, " + Fixed(o.rejectArcsec, 3) +
       "\") in either coordinate, recomputed at every pass.\n\n";
  if (result.problems) t += "Lines that could not be read and were skipped: " + std::to_string(result.problems) + ".\n\n";
  t += "## O-C, arcsec (RMS over the observations kept)\n\n";
  t += "Before: against the prior orbit (" +
       std::string(o.prior == PriorKind::Shipped ? "the shipped state" : "the shipped state") +
       "); after: against the refitted orbit.\n\n";
  t += "| satellite | site | observations | rejected | before RA cos Dec | before Dec | after RA cos Dec | after Dec |\n";
  t += "|---|---|---|---|---|---|---|---|\n";
  for (const SatelliteRefit& r : result.refits) {
    std::map<std::string, Sums> bySite;
    Sums all;
    for (size_t i = 0; i < r.fit.observations.size(); ++i) {
      for (Sums* s : {&bySite[(i < r.userFirst ? "catalogue " : "") + r.fit.observations[i].site], &all}) {
        ++s->count;
        if (r.fit.rejected[i]) {
          ++s->rejected;
          continue;
        }
        s->beforeRa += r.shipped[i].ra * r.shipped[i].ra;
        s->beforeDec += r.shipped[i].dec * r.shipped[i].dec;
        s->afterRa += r.fit.after[i].ra * r.fit.after[i].ra;
        s->afterDec += r.fit.after[i].dec * r.fit.after[i].dec;
      }
    }
    auto row = [&](const std::string& site, const Sums& s) {
      const int kept = s.count - s.rejected;
      t += "| " + r.satellite + " " + r.name + " | " + site + " | " + std::to_string(s.count) + " | " +
           std::to_string(s.rejected) + " | " + Rms(s.beforeRa, kept) + " | " + Rms(s.beforeDec, kept) + " | " +
           Rms(s.afterRa, kept) + " | " + Rms(s.afterDec, kept) + " |\n";
    };
    for (const auto& [site, s] : bySite) row(site, s);
    if (bySite.size() > 1) row("all", all);
  }
  if (o.prior == PriorKind::Shipped) {
    t += "The prior's factors, as the shipped uncertainty files state them:\n\n| satellite | f | k | prior sigma at the "
         "epoch, km |\n|---|---|---|---|\n";
    for (const SatelliteRefit& r : result.refits)
      t += "| " + r.satellite + " " + r.name + " | " + Fixed(r.priorNightFactor, 3) + " | " + Fixed(r.priorFactor, 3) +
           " | " + Fixed(std::sqrt(r.priorCovariance.topLeftCorner<3, 3>().trace()), 1) + " |\n";
    t += "\n";
  }
  t += "## The new uncertainty files\n\n";
  t += "Each refitted satellite's J<n>.SIG is made from the refit as orvane-mkxyz makes its own from the shipped "
       "fit (docs/uncertainty.md): the refit's covariance with f from refits leaving a quarter of the user's nights "
       "out and k from the refit's shift from its prior, carried along the orbit, plus the effective J2 term from "
       "the refits with J2 at x 0.9 and x 1.1.\n\n";
  t += "| satellite | nights | f | k | nodes | bytes |\n|---|---|---|---|---|---|\n";
  for (const SatelliteRefit& r : result.refits) {
    int nights = 0;
    for (int n : r.sigma.foldNights) nights += n;
    t += "| " + r.satellite + " " + r.name + " | " + std::to_string(nights) + " | " + Fixed(r.sigma.nightFactor, 3) +
         " | " + Fixed(r.sigma.priorFactor, 3) + " | " + std::to_string(r.sigma.nodes) + " | " +
         std::to_string(r.sigma.bytes) + " |\n";
  }
  t += "\n## The orbit's shift and its new sigma\n\n";
  t += "Shift: the refitted orbit minus the prior's, its length and its part across the line of sight from the "
       "Earth; sigma: the refitted orbit's 1-sigma position error (the semi-major axis of its error ellipse across "
       "the line of sight) from the refit's covariance alone (f = k = 1, no J2 term), and sigma_major as the new "
       "J<n>.SIG gives it (what orvane-table --uncertainty, orvane-oc and the chart show).\n\n";
  t += "| satellite | date | JD (TT) | shift km | shift across, km | shift arcsec | sigma km | sigma arcsec | "
       "sigma_major of J<n>.SIG, arcsec |\n";
  t += "|---|---|---|---|---|---|---|---|---|\n";
  for (const SatelliteRefit& r : result.refits)
    for (size_t i = 0; i < r.dates.size(); ++i) {
      const DateFigures& d = r.dates[i];
      t += "| " + r.satellite + " | " + d.label + " | " + Fixed(d.jd, 2) + " | " + Fixed(d.shift.km, 1) + " | " +
           Fixed(d.shift.skyKm, 1) + " | " + Fixed(d.shift.skyArcsec, 3) + " | " + Fixed(d.sigma.skyKm, 1) + " | " +
           Fixed(d.sigma.skyArcsec, 3) + " | " +
           (i < r.sigmaMajorArcsec.size() ? Fixed(r.sigmaMajorArcsec[i], 3) : std::string("-")) + " |\n";
    }
  t += "\n## Residual plots\n\n";
  if (!result.plotProblem.empty()) t += "No plots were drawn: " + result.plotProblem + ".\n";
  for (const SatelliteRefit& r : result.refits) {
    if (r.plots.size() != 2) continue;
    t += "O-C of " + r.satellite + " " + r.name + " in RA cos Dec and Dec against the date, coloured by site, rejected "
         "observations as crosses, the orbit's 1-sigma as bars (the old uncertainty file before, the new one after):\n\n";
    t += "![O-C of " + r.satellite + " before the refit](" + r.plots[0] + ")\n";
    t += "![O-C of " + r.satellite + " after the refit](" + r.plots[1] + ")\n\n";
  }
  t += "\n## Checks\n\n";
  for (const SatelliteRefit& r : result.refits) {
    t += "- " + r.satellite + ": " + std::to_string(r.fit.iterations) + " passes; the user's O-C through the written J" +
         std::to_string(r.moon) + ".XYZ within " + Fixed(r.worstFileMas, 1) +
         " mas of the fit's own" +
         (o.prior == PriorKind::Shipped ? "; the shipped fit run again lands " + Fixed(r.priorStateKm * 1000, 1) +
                                              " m from the state of satellite-states.tsv"
                                        : std::string()) +
         "; " + Fixed(r.seconds, 1) + " s.\n";
  }
  return t;
}

}  // namespace orvfit
