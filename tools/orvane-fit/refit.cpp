#include "refit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>

#include "build.h"
#include "residual_plot.h"
#include "core/ephemeris/position_file.h"
#include "core/ephemeris/uncertainty.h"
#include "core/errors.h"
#include "builders.h"
#include "core/ephemeris/satellites.h"
#include "fit_outputs.h"
#include "numbers.h"
#include "safe_files.h"
#include "satellites.h"

namespace orvfit {

namespace {

// The curves of sigma_major against time of every satellite, as the
// builder writes them beside the uncertainty files.
constexpr const char* kSigmaCurveName = "sigma-curve.tsv";

// sigma-curve.tsv of the refitted folder: the rows of the data folder's
// file for the satellites left as they were, the refitted ones' from their
// new uncertainty, in the builder's order (by satellite name), read back.
void WriteSigmaCurve(const std::string& from, const std::string& to, const std::vector<SatelliteRefit>& refits) {
  std::map<std::string, mkxyz::SatelliteSigma> refitted;
  for (const SatelliteRefit& r : refits) refitted.emplace(r.satellite, r.sigma);
  const std::string fresh = mkxyz::SigmaCurveTsv(refitted);
  const std::string old = mkxyz::ReadInputFile(from);
  const size_t headingEnd = fresh.find('\n') + 1;
  std::map<std::string, std::string> rows;
  for (size_t at = fresh.find('\n') + 1; at < fresh.size();) {
    const size_t end = fresh.find('\n', at) + 1;
    rows[fresh.substr(at, fresh.find('\t', at) - at)] += fresh.substr(at, end - at);
    at = end;
  }
  if (old.compare(0, headingEnd, fresh, 0, headingEnd) != 0)
    throw RunError(from + ": not a table of sigma curves (its heading is not the builder's)");
  for (size_t at = headingEnd; at < old.size();) {
    size_t end = old.find('\n', at);
    end = end == std::string::npos ? old.size() : end + 1;
    const std::string satellite = old.substr(at, old.find('\t', at) - at);
    if (!refitted.count(satellite)) rows[satellite] += old.substr(at, end - at);
    at = end;
  }
  std::string text = fresh.substr(0, headingEnd);
  for (const auto& [satellite, lines] : rows) text += lines;
  mkxyz::ReplaceFile(to, text, [&](const std::string& w) {
    if (mkxyz::ReadInputFile(w) != text) throw std::runtime_error("the sigma curves do not read back");
  });
}

}  // namespace

namespace fs = std::filesystem;
namespace oc = orvane::oc;

namespace {

std::mutex logMutex;
void Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(logMutex);
  std::cerr << "orvane-fit: " << line << "\n";
}

// The user's observations as orvane-oc reads them, and their lines that
// cannot be read said as it says them.
class CollectingSink : public oc::OcSink {
 public:
  void Record(const oc::OcRecord& r) override { records.push_back(r); }
  void Problem(const oc::LineProblem& p) override { Log(oc::ProblemLine(p)); }
  std::vector<oc::OcRecord> records;
};

// The data folder: --data, or the one the position files are found in.
std::string DataDirectory(const Options& o, orvane::Ephemeris& ephemeris) {
  if (!o.dataDir.empty()) return o.dataDir;
  return fs::path(ephemeris.PathOf("J6.XYZ")).parent_path().string();
}

void RefuseOutIsData(const std::string& out, const std::string& data) {
  std::error_code e;
  if (fs::exists(out, e) && fs::equivalent(out, data, e))
    throw UsageError("--out " + orvane::QuotedForMessage(out) + " is the data folder --data: it is never written");
  if (fs::exists(out, e) && !fs::is_directory(out, e))
    throw UsageError("--out " + orvane::QuotedForMessage(out) + " is not a directory");
}

std::string FileOf(int moon) { return "J" + std::to_string(moon) + ".XYZ"; }
std::string SigOf(int moon) { return "J" + std::to_string(moon) + ".SIG"; }

std::string PlotName(int moon, bool after) { return "J" + std::to_string(moon) + (after ? "-after.png" : "-before.png"); }

// Copies `from` to `to` through a file beside `to` that must read back
// byte for byte.
void CopyChecked(const std::string& from, const std::string& to) {
  const std::string content = mkxyz::ReadInputFile(from);
  mkxyz::ReplaceFile(to, content, [&](const std::string& written) {
    if (mkxyz::ReadInputFile(written) != content) throw std::runtime_error("the copy does not read back as " + from);
  });
}

// The dates of the report: 1900, 2000, the last observation, 2048.
std::vector<std::pair<std::string, double>> ReportDates(double lastTt) {
  return {{"1900-01-01", 2415020.5}, {"2000-01-01", 2451545.0}, {"last observation", lastTt}, {"2048-07-01", 2469258.5}};
}

}  // namespace

std::vector<orvane::observations::Residual> PlottedResiduals(const SatelliteRefit& r, bool after, oc::OcRun& sigmas) {
  std::vector<orvane::observations::Residual> list;
  for (size_t i = 0; i < r.fit.observations.size(); ++i) {
    const mkxyz::Residual& res = after ? r.fit.after[i] : r.shipped[i];
    list.push_back(oc::ResidualOf(r.fit.observations[i], res.ra, res.dec, r.fit.rejected[i], sigmas));
  }
  return list;
}

mkxyz::FitSettings BuildersFitSettings() {
  mkxyz::FitSettings s;
  s.uncertaintyDates.clear();
  return s;
}

ShippedPrior ShippedPriorOf(const mkxyz::SatelliteContext& ctx, const mkxyz::OsculatingElements& el,
                            const std::vector<mkxyz::Observation>& catalogue,
                            const std::vector<mkxyz::ObservationGeometry>& geometry, const mkxyz::State& shipped) {
  const mkxyz::FitSettings builders = BuildersFitSettings();
  ShippedPrior p;
  p.catalogueFit = mkxyz::FitOrbit(ctx, el, catalogue, geometry, builders);
  p.scaled = mkxyz::ScaledCovarianceOf(ctx, el, p.catalogueFit, geometry, builders);
  p.prior = mkxyz::FitPrior::WithCovariance(shipped, p.scaled.epochCovariance);
  return p;
}

RunResult RunRefit(const Options& o) {
  RunResult result;
  if (!o.dataDir.empty()) {
    std::error_code e;
    if (!fs::is_directory(o.dataDir, e))
      throw UsageError("--data: no directory " + orvane::QuotedForMessage(o.dataDir));
  }
  orvane::Ephemeris before(o.dataDir);
  result.dataDir = DataDirectory(o, before);
  RefuseOutIsData(o.outDir, result.dataDir);

  // The observations, each with its O-C through --data's files.
  std::string unavailable;
  const std::string table = oc::SiteTablePath(o.dataDir, o.sitesPath, unavailable);
  oc::SiteBook book(o.sites, table);
  if (!unavailable.empty()) book.SetUnavailable(unavailable);
  CollectingSink sink;
  oc::OcRun run(before, book, o.rejectArcsec, sink);
  run.SetUnknownSatelliteAdvice("a catalogue file is named after its satellite, e.g. Leda.dat");
  bool unreadable = false;
  for (const std::string& name : o.files) {
    const int satellite = orvane::observations::MoonOfCatalogueName(name);
    const std::int64_t unknownBefore = run.UnknownSatelliteLines();
    std::string error;
    if (!oc::ReadObservationFile(run, name, satellite, o.format, error)) {
      Log(error);
      unreadable = true;
    }
    if (const std::int64_t n = run.UnknownSatelliteLines() - unknownBefore; n > 0)
      Log(name + ": " + std::to_string(n) + " catalogue line" + (n == 1 ? "" : "s") +
          " left out: catalogue lines do not name their satellite, and the file's name is not a satellite's "
          "catalogue name (Himalia.dat, Elara.dat, Pasiphae.dat, Sinope.dat, Lysithea.dat, Carme.dat, Ananke.dat "
          "or Leda.dat); rename it after the satellite its lines are of");
  }
  result.problems = run.ProblemCount() + (unreadable ? 1 : 0);
  if (run.ProblemCount() > 0)
    Log(std::to_string(run.ProblemCount()) + " line" + (run.ProblemCount() == 1 ? "" : "s") + " skipped");
  std::map<int, std::vector<oc::OcRecord>> byMoon;
  for (const auto& r : sink.records)
    if (o.satellites.empty() || o.satellites.count(r.observation.moon)) byMoon[r.observation.moon].push_back(r);
  for (int moon : o.satellites)
    if (!byMoon.count(moon)) Log(orvane::MoonName(moon) + ": no observation of it: left as it is");
  if (byMoon.empty()) throw RunError("no observation to refit from was read");

  // The sites of the observations, from the same book.
  std::map<std::string, orvane::Site> sites;
  for (const auto& [moon, list] : byMoon)
    for (const auto& r : list) {
      orvane::Site s;
      std::string why;
      if (book.Find(r.observation.site, s, why)) sites[r.observation.site] = s;
    }

  // The builder's inputs and the satellites' model over the files' span.
  const std::vector<mkxyz::OsculatingElements> elements = mkxyz::ReadElements(o.elementsPath);
  const std::map<std::string, orvane::Site> catalogueSites = mkxyz::ReadObservatoryCodes(o.obsCodesPath);
  const std::string statesPath = (fs::path(result.dataDir) / "satellite-states.tsv").string();
  const std::vector<mkxyz::StateRecord> states = mkxyz::ReadStates(statesPath);
  mkxyz::Options build;
  std::vector<std::string> files;
  for (const auto& [moon, list] : byMoon) {
    files.push_back(FileOf(moon));
    build.settings[FileOf(moon)] = mkxyz::DefaultSettings(FileOf(moon));
  }
  Log("tabulating the Sun, Saturn and Jupiter's centre...");
  const mkxyz::SatelliteContext ctx = mkxyz::PrepareSatelliteContext(build, files);
  // The same with the effective J2 scaled, as the builder's uncertainty files have it.
  std::vector<mkxyz::SatelliteContext> variants;
  for (double scale : {0.9, 1.1}) {
    variants.push_back(ctx);
    variants.back().model.j2Scale = scale;
  }

  // Placed on this thread (the observer's caches are not shared).
  struct Work {
    int moon;
    std::vector<mkxyz::Observation> catalogue, user;
    std::vector<mkxyz::ObservationGeometry> catalogueGeometry, userGeometry;
    const mkxyz::StateRecord* shipped = nullptr;
  };
  std::vector<Work> work;
  for (const auto& [moon, list] : byMoon) {
    Work w;
    w.moon = moon;
    for (const auto& r : list) w.user.push_back(r.observation);
    w.userGeometry = mkxyz::PrepareGeometry(w.user, sites);
    w.catalogue = mkxyz::ReadCatalogue(o.catalogueDir, moon);
    w.catalogueGeometry = mkxyz::PrepareGeometry(w.catalogue, catalogueSites);
    for (const auto& s : states)
      if (orvane::MoonFromName(s.satellite) == moon) w.shipped = &s;
    if (!w.shipped) throw RunError(statesPath + ": no state of " + orvane::MoonName(moon));
    work.push_back(std::move(w));
  }

  result.refits.resize(work.size());
  std::vector<std::function<void()>> tasks;
  for (size_t k = 0; k < work.size(); ++k) {
    tasks.push_back([&, k]() {
      const auto began = std::chrono::steady_clock::now();
      const Work& w = work[k];
      SatelliteRefit& r = result.refits[k];
      r.moon = w.moon;
      r.satellite = orvane::MoonName(w.moon);
      r.records = byMoon.at(w.moon);
      const mkxyz::OsculatingElements& el = mkxyz::FindElements(elements, r.satellite, "2026");
      r.name = el.name;
      if (std::fabs(w.shipped->epoch - el.epoch) > 1e-6)
        throw RunError(statesPath + ": the state of " + r.satellite + " is not at the epoch of its 2026 elements");
      double lastTt = 0;
      for (const auto& g : w.userGeometry) lastTt = std::max(lastTt, g.tt);
      mkxyz::FitSettings settings;
      settings.rejectFloorArcsec = o.rejectArcsec;
      settings.uncertaintyDates = ReportDates(lastTt);
      mkxyz::FitSettings quick = settings;
      quick.uncertaintyDates.clear();
      const mkxyz::FitSettings builders = BuildersFitSettings();
      std::vector<mkxyz::ObservationGeometry> geometry;
      // The fits with the effective J2 scaled, for the uncertainty file's
      // J2 term, as the builder makes them: the same observations and prior
      // in the other model.
      std::vector<mkxyz::State> variantStates;
      if (o.prior == PriorKind::Shipped) {
        // Held by the covariance the shipped uncertainty file was made from.
        const ShippedPrior shipped = ShippedPriorOf(ctx, el, w.catalogue, w.catalogueGeometry, w.shipped->state);
        double d2 = 0;
        for (int q = 0; q < 3; ++q) d2 += std::pow(shipped.catalogueFit.fitted[q] - w.shipped->state[q], 2);
        r.priorStateKm = std::sqrt(d2);
        r.priorCovariance = shipped.scaled.epochCovariance;
        r.priorNightFactor = shipped.scaled.nightFactor;
        r.priorFactor = shipped.scaled.priorFactor;
        r.fit = mkxyz::FitOrbitFrom(ctx, el, shipped.prior, w.user, w.userGeometry, settings);
        r.userFirst = 0;
        geometry = w.userGeometry;
        r.shipped = r.fit.before;
        for (const mkxyz::SatelliteContext& vc : variants) {
          const mkxyz::OrbitFit shippedThere = mkxyz::FitOrbit(vc, el, w.catalogue, w.catalogueGeometry, builders);
          variantStates.push_back(mkxyz::FitOrbitFrom(vc, el,
                                                      mkxyz::FitPrior::WithCovariance(shippedThere.fitted,
                                                                                      r.priorCovariance),
                                                      w.user, w.userGeometry, quick)
                                      .fitted);
        }
      } else {
        std::vector<mkxyz::Observation> all = w.catalogue;
        all.insert(all.end(), w.user.begin(), w.user.end());
        geometry = w.catalogueGeometry;
        geometry.insert(geometry.end(), w.userGeometry.begin(), w.userGeometry.end());
        r.fit = mkxyz::FitOrbit(ctx, el, all, geometry, settings);
        r.userFirst = w.catalogue.size();
        r.shipped = mkxyz::ResidualsOf(ctx, w.shipped->state, el.epoch, all, geometry);
        r.priorCovariance = r.fit.priorUsed.root * r.fit.priorUsed.root.transpose();
        for (const mkxyz::SatelliteContext& vc : variants)
          variantStates.push_back(mkxyz::FitOrbit(vc, el, all, geometry, quick).fitted);
      }
      int rejected = 0;
      for (char c : r.fit.rejected) rejected += c;
      Log(r.satellite + " refitted to " + std::to_string(r.fit.observations.size()) + " observations (" +
          std::to_string(rejected) + " rejected) in " + std::to_string(r.fit.iterations) + " passes");
      // The shift from the prior orbit and the new sigma at the report's dates.
      for (size_t i = 0; i < settings.uncertaintyDates.size(); ++i) {
        DateFigures d;
        d.label = settings.uncertaintyDates[i].first;
        d.jd = settings.uncertaintyDates[i].second;
        const auto a = mkxyz::OrbitAt(ctx, w.shipped->state, el.epoch, d.jd, settings.tolerance, false).state;
        const auto b = mkxyz::OrbitAt(ctx, r.fit.fitted, el.epoch, d.jd, settings.tolerance, false).state;
        d.shift = mkxyz::DifferenceOf(Eigen::Vector3d(b[0] - a[0], b[1] - a[1], b[2] - a[2]), mkxyz::SightLineAt(d.jd));
        d.sigma = r.fit.uncertainties[i];
        r.dates.push_back(d);
      }
      // The uncertainty file, made from the refit as the builder makes its
      // own, over the position file's span.
      std::vector<const mkxyz::SatelliteContext*> variantContexts;
      for (const mkxyz::SatelliteContext& vc : variants) variantContexts.push_back(&vc);
      const auto& range = orvane::ValidityInterval[4];
      r.sigma = mkxyz::BuildSatelliteSigma(ctx, variantContexts, variantStates, el, r.fit, geometry, settings,
                                           range.first, range.last, "orvane-fit from the refit");
      const std::string sigPath = (fs::path(o.outDir) / SigOf(w.moon)).string();
      mkxyz::WriteUncertaintyFile(sigPath, r.sigma);
      const orvane::UncertaintyFile sigFile = orvane::UncertaintyFile::Read(sigPath, sigPath);
      for (const DateFigures& d : r.dates) r.sigmaMajorArcsec.push_back(orvane::UncertaintyAt(sigFile, d.jd).majorArcsec);
      Log(SigOf(w.moon) + ": " + std::to_string(r.sigma.nodes) + " nodes, " + std::to_string(r.sigma.bytes) +
          " bytes; factors f " + mkxyz::Fixed(r.sigma.nightFactor, 2) + " k " + mkxyz::Fixed(r.sigma.priorFactor, 2));
      // Integrated and written, read back and measured by BuildFile.
      const mkxyz::SatelliteRun integration = mkxyz::RunSatellite(ctx, elements, r.satellite, false, &r.fit.fitted);
      const std::string path = (fs::path(o.outDir) / FileOf(w.moon)).string();
      const mkxyz::FileFigures fig =
          mkxyz::BuildFile(mkxyz::DefaultSettings(FileOf(w.moon)), mkxyz::JovicentricSource(integration.barycentric),
                           path, mkxyz::CentreOffsetSource(-1.0));
      r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      Log(FileOf(w.moon) + ": " + std::to_string(fig.blocks) + " blocks, " + std::to_string(fig.bytes) +
          " bytes, max " + mkxyz::Fixed(fig.maxKm, 3) + " km from the integration, " + mkxyz::Fixed(r.seconds, 1) +
          " s");
    });
  }
  fs::create_directories(o.outDir);
  mkxyz::RunParallel(std::move(tasks), o.threads);

  // The states: --data's, those refitted replaced.
  std::vector<mkxyz::StateRecord> newStates = states;
  for (const SatelliteRefit& r : result.refits)
    for (auto& s : newStates)
      if (orvane::MoonFromName(s.satellite) == r.moon) {
        s.state = r.fit.fitted;
        s.source = "refit";
      }
  std::string observed;
  for (const auto& f : o.files) observed += (observed.empty() ? "" : ", ") + f;
  mkxyz::WriteStates((fs::path(o.outDir) / "satellite-states.tsv").string(), newStates, mkxyz::FitSettings{},
                     {std::string("source refit: refitted by orvane-fit (prior: ") +
                          (o.prior == PriorKind::Shipped ? "the shipped fit's state and covariance"
                                                         : "the 2026 elements, with the catalogue") +
                          ") to " + observed});

  // The rest of the data folder, copied; a refitted satellite's files are
  // the refit's.
  std::set<std::string> written = {"satellite-states.tsv", "FIT-REPORT.md"};
  for (const SatelliteRefit& r : result.refits) {
    written.insert(FileOf(r.moon));
    written.insert(SigOf(r.moon));
  }
  for (const auto& entry : fs::directory_iterator(result.dataDir)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || written.count(name) || name.rfind(".", 0) == 0) continue;
    if (name == kSigmaCurveName && !result.refits.empty()) {
      WriteSigmaCurve(entry.path().string(), (fs::path(o.outDir) / name).string(), result.refits);
      continue;
    }
    CopyChecked(entry.path().string(), (fs::path(o.outDir) / name).string());
  }

  // The user's observations through the written files.
  orvane::Ephemeris after(o.outDir);
  CollectingSink none;
  oc::OcRun check(after, book, o.rejectArcsec, none);
  for (SatelliteRefit& r : result.refits) {
    for (size_t i = 0; i < r.records.size(); ++i) {
      mkxyz::Residual res;
      std::string why;
      if (!check.Compute(r.records[i].observation, res.ra, res.dec, why))
        throw RunError(FileOf(r.moon) + " written, but the O-C through it failed: " + why);
      r.throughFiles.push_back(res);
      const mkxyz::Residual& own = r.fit.after[r.userFirst + i];
      r.worstFileMas = std::max({r.worstFileMas, 1000 * std::fabs(res.ra - own.ra), 1000 * std::fabs(res.dec - own.dec)});
    }
    Log(r.satellite + ": O-C through the written " + FileOf(r.moon) + " within " + mkxyz::Fixed(r.worstFileMas, 1) +
        " mas of the fit's own");
  }
  // The residual plots, before and after, each satellite: in the
  // refitted folder's refit-plots/, each file through a temporary name.
  // Without the drawing module (a build without Qt) the run goes on and the
  // report says why there are none.
  const fs::path plots = fs::path(o.outDir) / kPlotFolder;
  for (SatelliteRefit& r : result.refits) {
    for (const bool refitted : {false, true}) {
      // The orbit's sigma from the old folder's uncertainty files before, the new one's after.
      const std::vector<orvane::observations::Residual> list = PlottedResiduals(r, refitted, refitted ? check : run);
      const std::string name = PlotName(r.moon, refitted);
      try {
        fs::create_directories(plots);
        oc::WriteResidualPlot(list, r.satellite + " " + r.name + ": O-C " + (refitted ? "after" : "before") +
                                        " the refit (" + std::to_string(list.size()) + " observations)",
                              (plots / name).string());
        r.plots.push_back(std::string(kPlotFolder) + "/" + name);
      } catch (const std::exception& e) {
        result.plotProblem = e.what();
      }
    }
  }
  if (!result.plotProblem.empty()) Log("no residual plots: " + result.plotProblem);
  const std::string report = ReportMarkdown(o, result);
  mkxyz::ReplaceFile((fs::path(o.outDir) / "FIT-REPORT.md").string(), report, [&](const std::string& w) {
    if (mkxyz::ReadInputFile(w) != report) throw std::runtime_error("the report does not read back");
  });
  return result;
}

}  // namespace orvfit
