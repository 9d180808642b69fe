#include "build.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "builders.h"
#include "core/ephemeris/data_search.h"
#include "core/ephemeris/position_file.h"
#include "core/ephemeris/satellites.h"
#include "fit_outputs.h"
#include "galilean.h"
#include "horizons.h"
#include "numbers.h"
#include "orbit_fit.h"
#include "orbit_sigma.h"
#include "report.h"
#include "safe_files.h"
#include "satellites.h"
#include "swiss_source.h"

namespace mkxyz {

namespace {

// Progress lines on standard error, whole lines from any thread.
class Log {
 public:
  void operator()(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::cerr << line << "\n";
  }

 private:
  std::mutex mutex_;
};

std::string SatelliteOf(const std::string& file) { return file.substr(0, file.find('.')); }

// What the run reads, all of it read and checked before anything is computed.
struct Inputs {
  std::map<std::string, HorizonsTable> tables;  // by file
  std::map<std::string, Tabulated> tableSources;
  std::vector<std::string> satellites;          // the satellites' files made from their orbits
  std::vector<OsculatingElements> elements;
  std::map<std::string, orvane::Site> sites;
  std::map<std::string, std::vector<Observation>> catalogue;  // by satellite, "J6"
};

// A Horizons table for each file that has one: read, and checked for what
// the file needs (span, rows close enough, distances of its body, the
// right centre), with the lines at fault.
void ReadTables(const Options& o, const std::vector<std::string>& files, Inputs& in, Log& log) {
  for (const auto& [name, path] : o.horizons) {
    if (!std::count(files.begin(), files.end(), name)) continue;
    HorizonsTable t = ReadHorizonsVectors(path);
    const FileSettings& s = o.settings.at(name);
    double lo, hi;
    SourceSpan(s.index, s.length, lo, hi);
    // Jupiter's centre wobbles about the system barycentre with a 1.8-day
    // period; the tables must be of (JUPITER) or relative to (satellites) the
    // barycentre, smooth enough for a daily table, and the wobble is added
    // from Swiss Ephemeris.
    if (s.index == 3 && t.target.find("(5)") == std::string::npos)
      throw std::runtime_error(path + ": for JUPITER.XYZ give the Jupiter-system barycentre (target 5, centre @0), not \"" +
                               t.target + "\"");
    if (s.index == 4 && t.centre.find("(5)") == std::string::npos)
      throw std::runtime_error(path + ": for a satellite give its vectors relative to the Jupiter-system barycentre "
                               "(centre 500@5), not \"" + t.centre + "\"");
    CheckTableFor(t, TableNeedsFor(s.index, name, lo, hi), path);
    log(name + ": from " + path + " (" + std::to_string(t.jd.size()) + " rows, " + t.target + " from " + t.centre +
        (t.ecliptic ? ", ecliptic" : ", equator") + ")");
    in.tableSources[name] = AsTable(t);
    in.tables[name] = std::move(t);
  }
}

Inputs ReadInputs(const Options& o, const std::vector<std::string>& files, Log& log) {
  Inputs in;
  ReadTables(o, files, in, log);
  for (const auto& f : files)
    if (o.settings.at(f).index == 4 && !o.horizons.count(f) && !GalileanMoonOfFile(f)) in.satellites.push_back(f);
  if (in.satellites.empty()) return in;
  in.elements = ReadElements(o.elementsPath);
  for (const auto& f : in.satellites) {
    FindElements(in.elements, SatelliteOf(f), "2026");
    FindElements(in.elements, SatelliteOf(f), "2008");
  }
  if (o.fitOrbits) {
    in.sites = ReadObservatoryCodes(o.sitesPath);
    for (const auto& f : in.satellites) {
      const std::string sat = SatelliteOf(f);
      in.catalogue[sat] = ReadCatalogue(o.observationsDir, orvane::MoonFromName(sat));
    }
  }
  return in;
}

// The satellites' model, tabulated once, and each satellite's observations placed.
struct SatelliteWork {
  SatelliteContext ctx;
  std::vector<SatelliteContext> variants;  // the model with the effective J2 scaled
  std::map<std::string, std::vector<ObservationGeometry>> geometry;  // by satellite
};

SatelliteWork PrepareSatelliteWork(const Options& o, const Inputs& in, Log& log) {
  SatelliteWork w;
  if (in.satellites.empty()) return w;
  log("tabulating the Sun, Saturn and Jupiter's centre...");
  w.ctx = PrepareSatelliteContext(o, in.satellites);
  if (o.fitOrbits) {
    // The fits that measure how much the orbits depend on the effective J2.
    for (double scale : {0.9, 1.1}) {
      w.variants.push_back(w.ctx);
      w.variants.back().model.j2Scale = scale;
    }
    // Placed here, on one thread.
    for (const auto& [sat, list] : in.catalogue) w.geometry[sat] = PrepareGeometry(list, in.sites);
  }
  return w;
}

// What the run has made, gathered from the threads.
struct Results {
  std::mutex mutex;
  std::map<std::string, FileFigures> figures;
  std::map<std::string, SatelliteRun> runs;
  std::map<std::string, OrbitFit> fits;
  std::map<std::string, StateRecord> initialStates;  // by file, the state each satellite file starts from
};

std::string FiguresLine(const FileFigures& fig) {
  return fig.name + ": " + std::to_string(fig.blocks) + " blocks, " + std::to_string(fig.termsMin) + "-" +
         std::to_string(fig.termsMax) + " terms, " + std::to_string(fig.bytes) + " bytes, max " + Fixed(fig.maxKm, 3) +
         " km, RMS " + Fixed(fig.rmsKm, 3) + " km, " + Fixed(fig.seconds, 1) + " s";
}

// BARYCENT, EMB, JUPITER, SUN or MOON from Swiss Ephemeris (SwissSourceFor); Jupiter's
// centre with its wobble about the system's barycentre fitted on a grid of
// its own.
FileFigures BuildSwissFile(const FileSettings& s, const std::string& path) {
  SourceFn offset;
  if (s.name == "JUPITER.XYZ") offset = CentreOffsetSource(1.0);
  FileFigures fig = BuildFile(s, SwissSourceFor(s.name), path, offset);
  fig.source = "Swiss Ephemeris";
  return fig;
}

// A file from its Horizons table.
FileFigures BuildHorizonsFile(const Options& o, const Inputs& in, const FileSettings& s, const std::string& path) {
  const Tabulated& table = in.tableSources.at(s.name);
  FileFigures fig;
  if (s.index == 3) {
    // A table of the Jupiter-system barycentre: Jupiter's centre is that
    // plus Swiss Ephemeris' centre-of-body wobble, fitted on its own grid.
    const SourceFn offset = CentreOffsetSource(1.0);
    const SourceFn centre = [&table, offset](const std::vector<double>& t) {
      std::vector<Vec3> v = TableSource(table)(t);
      const std::vector<Vec3> off = offset(t);
      for (size_t i = 0; i < v.size(); ++i)
        for (int q = 0; q < 3; ++q) v[i][q] += off[i][q];
      return v;
    };
    FileSettings js = s;
    js.smoothJoins = false;
    fig = BuildFile(js, centre, path, offset);
  } else if (s.index == 4) {
    // A table relative to the Jupiter-system barycentre: relative to
    // Jupiter's centre the satellite is that minus the centre's wobble.
    fig = BuildFile(s, JovicentricSource(table), path, CentreOffsetSource(-1.0));
  } else {
    fig = BuildFile(s, TableSource(table), path);
  }
  fig.source = "JPL Horizons vectors " + o.horizons.at(s.name) + " (" + in.tables.at(s.name).target + ")";
  return fig;
}

// A satellite's orbit fitted to its observations, with the older element
// set measured against them and the fits with the effective J2 scaled.
OrbitFit FitSatellite(const Options& o, const Inputs& in, const SatelliteWork& w, const std::string& sat) {
  const auto& list = in.catalogue.at(sat);
  const auto& geometry = w.geometry.at(sat);
  OrbitFit fit = FitOrbit(w.ctx, FindElements(in.elements, sat, "2026"), list, geometry, o.fitSettings);
  const OsculatingElements& old = FindElements(in.elements, sat, "2008");
  const std::vector<Residual> r = ResidualsOf(w.ctx, PriorState(old, w.ctx.model), old.epoch, list, geometry);
  for (size_t i = 0; i < r.size(); ++i)
    if (std::fabs(list[i].jdUtc - old.epoch) <= 3 * 365.25) {
      ++fit.oldCount;
      fit.oldRmsRa += r[i].ra * r[i].ra;
      fit.oldRmsDec += r[i].dec * r[i].dec;
    }
  if (fit.oldCount) {
    fit.oldRmsRa = std::sqrt(fit.oldRmsRa / fit.oldCount);
    fit.oldRmsDec = std::sqrt(fit.oldRmsDec / fit.oldCount);
  }
  for (const SatelliteContext& vc : w.variants) {
    FitSettings quick = o.fitSettings;
    quick.uncertaintyDates.clear();
    const OrbitFit v = FitOrbit(vc, FindElements(in.elements, sat, "2026"), list, geometry, quick);
    OrbitFit::Variant variant;
    variant.j2Scale = vc.model.j2Scale;
    double sr = 0, sd = 0;
    int kept = 0;
    for (size_t i = 0; i < v.after.size(); ++i) {
      if (v.rejected[i]) {
        ++variant.rejected;
        continue;
      }
      sr += v.after[i].ra * v.after[i].ra;
      sd += v.after[i].dec * v.after[i].dec;
      ++kept;
    }
    variant.rmsRa = std::sqrt(sr / kept);
    variant.rmsDec = std::sqrt(sd / kept);
    variant.moved = PositionChange(w.ctx, fit, vc, v, o.fitSettings);
    variant.fitted = v.fitted;
    fit.variants.push_back(variant);
  }
  return fit;
}

// A satellite's file from its orbit: fitted (or the 2026 elements alone)
// and integrated.
FileFigures BuildSatelliteFile(const Options& o, const Inputs& in, const SatelliteWork& w, const FileSettings& s,
                               const std::string& path, Results& results, Log& log) {
  const std::string sat = SatelliteOf(s.name);
  OrbitFit fit;
  if (o.fitOrbits) {
    fit = FitSatellite(o, in, w, sat);
    int rejected = 0;
    for (char c : fit.rejected) rejected += c;
    log(sat + " fitted to " + std::to_string(fit.observations.size()) + " observations (" + std::to_string(rejected) +
        " rejected) in " + std::to_string(fit.iterations) + " passes, " + Fixed(fit.seconds, 1) + " s");
  }
  SatelliteRun run = RunSatellite(w.ctx, in.elements, sat, true, o.fitOrbits ? &fit.fitted : nullptr);
  log(sat + " integrated in " + Fixed(run.seconds, 1) + " s");
  FileFigures fig = BuildFile(s, JovicentricSource(run.barycentric), path, CentreOffsetSource(-1.0));
  fig.source = o.fitOrbits ? "integration of the state fitted to the observations (prior: the 2026 elements of " +
                                 run.name + ")"
                           : "integration of the 2026 elements of " + run.name;
  StateRecord initial;
  initial.satellite = sat;
  const OsculatingElements& el = FindElements(in.elements, sat, "2026");
  initial.epoch = el.epoch;
  initial.source = o.fitOrbits ? "fit" : "elements";
  initial.state = o.fitOrbits ? fit.fitted : PriorState(el, w.ctx.model);
  std::lock_guard<std::mutex> lock(results.mutex);
  results.initialStates[s.name] = initial;
  results.runs[s.name] = std::move(run);
  if (o.fitOrbits) results.fits[s.name] = std::move(fit);
  return fig;
}

// The files of all but the Galilean satellites, one a thread, the largest
// first (Jupiter and BARYCENT take longest).
void BuildFiles(const Options& o, const std::vector<std::string>& files, const Inputs& in, const SatelliteWork& w,
                Results& results, Log& log) {
  std::vector<std::string> order;
  for (const char* f : {"JUPITER.XYZ", "BARYCENT.XYZ"})
    if (std::count(files.begin(), files.end(), f)) order.push_back(f);
  for (const auto& f : files)
    if (f != "JUPITER.XYZ" && f != "BARYCENT.XYZ" && !GalileanMoonOfFile(f)) order.push_back(f);
  std::vector<std::function<void()>> tasks;
  for (const auto& name : order) {
    tasks.push_back([&, name]() {
      const FileSettings& s = o.settings.at(name);
      const std::string path = (std::filesystem::path(o.outDir) / name).string();
      const FileFigures fig = in.tableSources.count(name) ? BuildHorizonsFile(o, in, s, path)
                              : s.index == 4             ? BuildSatelliteFile(o, in, w, s, path, results, log)
                                                         : BuildSwissFile(s, path);
      log(FiguresLine(fig));
      std::lock_guard<std::mutex> lock(results.mutex);
      results.figures[name] = fig;
    });
  }
  RunParallel(std::move(tasks), o.threads);
  // The Galilean satellites' files, one after another, each with its blocks
  // fitted on every thread.
  for (const auto& name : files) {
    const int moon = GalileanMoonOfFile(name);
    if (!moon) continue;
    FileFigures fig = BuildGalileanFile(o.settings.at(name), GalileanSource(moon),
                                        (std::filesystem::path(o.outDir) / name).string(), o.threads);
    fig.source = GalileanSourceText(moon);
    log(FiguresLine(fig));
    results.figures[name] = fig;
  }
}

// Each fitted satellite's uncertainty file (J<n>.SIG), one satellite a thread.
std::map<std::string, SatelliteSigma> BuildSigmas(const Options& o, const Inputs& in, const SatelliteWork& w,
                                                  const Results& results, Log& log) {
  std::map<std::string, SatelliteSigma> sigmas;
  std::mutex mutex;
  std::vector<std::function<void()>> tasks;
  for (const auto& [file, fit] : results.fits) {
    tasks.push_back([&, file = file]() {
      const OrbitFit& f = results.fits.at(file);
      std::vector<const SatelliteContext*> variants;
      std::vector<State> states;
      for (size_t k = 0; k < w.variants.size() && k < f.variants.size(); ++k) {
        variants.push_back(&w.variants[k]);
        states.push_back(f.variants[k].fitted);
      }
      const auto& range = orvane::ValidityInterval[4];
      SatelliteSigma s = BuildSatelliteSigma(w.ctx, variants, states, FindElements(in.elements, f.satellite, "2026"),
                                             f, w.geometry.at(f.satellite), o.fitSettings, range.first, range.last);
      const std::string path = (std::filesystem::path(o.outDir) / (f.satellite + ".SIG")).string();
      WriteUncertaintyFile(path, s);
      log(f.satellite + ".SIG: " + std::to_string(s.nodes) + " nodes every " + Fixed(s.step, 2) + " days, " +
          std::to_string(s.bytes) + " bytes; leave-nights-out RMS z " + Fixed(s.rmsZ, 2) + ", factors f " +
          Fixed(s.nightFactor, 2) + " k " + Fixed(s.priorFactor, 2));
      std::lock_guard<std::mutex> lock(mutex);
      sigmas[f.satellite] = std::move(s);
    });
  }
  RunParallel(std::move(tasks), o.threads);
  if (!sigmas.empty()) ReplaceFile((std::filesystem::path(o.outDir) / "sigma-curve.tsv").string(), SigmaCurveTsv(sigmas));
  return sigmas;
}

// Swiss Ephemeris' own steps in Jupiter's barycentric position: JD, km.
std::vector<std::pair<double, double>> JupiterSteps() {
  std::vector<std::pair<double, double>> jumps;
  for (double t = 2418496.5; t < 2469420.5; t += 4000.0) {
    const Vec3 a = JupiterCentre(t - 1e-7), b = JupiterCentre(t + 1e-7);
    double d = 0;
    for (int q = 0; q < 3; ++q) d += (a[q] - b[q]) * (a[q] - b[q]);
    jumps.emplace_back(t, std::sqrt(d) * kAuKm);
  }
  return jumps;
}

// The states the satellite files were integrated from; those of satellites
// not rebuilt now keep their lines.
void WriteStatesFile(const Options& o, const Results& results) {
  if (results.initialStates.empty()) return;
  const std::string statesPath = (std::filesystem::path(o.outDir) / "satellite-states.tsv").string();
  std::map<int, StateRecord> all;
  if (results.initialStates.size() < 8 && std::filesystem::exists(statesPath))
    for (const StateRecord& r : ReadStates(statesPath)) all[orvane::MoonFromName(r.satellite)] = r;
  for (const auto& [name, r] : results.initialStates) all[orvane::MoonFromName(r.satellite)] = r;
  std::vector<StateRecord> list;
  for (const auto& [moon, r] : all) list.push_back(r);
  WriteStates(statesPath, list, o.fitSettings);
}

// The O−C of the observations through the written files, against the fit's own.
std::map<std::string, FileResiduals> MeasureThroughFiles(const Options& o, const Inputs& in,
                                                         const std::vector<const OrbitFit*>& fitList, Log& log) {
  std::map<std::string, FileResiduals> throughFiles = ResidualsThroughFiles(o.outDir, fitList, in.sites);
  for (const OrbitFit* f : fitList) {
    const FileResiduals& r = throughFiles[f->satellite];
    if (!r.available) {
      log(f->satellite + ": O-C through the files not measured: " + r.why);
      continue;
    }
    double worst = 0;
    for (size_t i = 0; i < r.residuals.size(); ++i)
      worst = std::max({worst, std::fabs(r.residuals[i].ra - f->after[i].ra),
                        std::fabs(r.residuals[i].dec - f->after[i].dec)});
    log(f->satellite + ": O-C through the written files within " + Fixed(worst * 1000, 1) + " mas of the fit's own");
  }
  return throughFiles;
}

// Machine-readable figures, read by the tests.
void WriteFiguresFile(const Options& o, const std::map<std::string, FileFigures>& figures) {
  std::string tsv = "file\tindex\tblocks\tterms_min\tterms_max\tbytes\tmax_km\trms_km\n";
  for (const std::string& f : AllFiles()) {
    if (!figures.count(f)) continue;
    const auto& g = figures.at(f);
    tsv += g.name + "\t" + std::to_string(g.index) + "\t" + std::to_string(g.blocks) + "\t" +
           std::to_string(g.termsMin) + "\t" + std::to_string(g.termsMax) + "\t" + std::to_string(g.bytes) + "\t" +
           Fixed(g.maxKm, 4) + "\t" + Fixed(g.rmsKm, 4) + "\n";
  }
  ReplaceFile((std::filesystem::path(o.outDir) / "fit-figures.tsv").string(), tsv);
}

}  // namespace

std::string InstalledInput(const std::string& name, const char* sourceTree) {
  const std::string installed = orvane::InstalledDataDirectory() + "/" + name;
  return std::filesystem::exists(installed) ? installed : std::string(sourceTree);
}

SatelliteContext PrepareSatelliteContext(const Options& o, const std::vector<std::string>& satelliteFiles) {
  double satLast = orvane::ValidityInterval[4].last;
  for (const auto& f : satelliteFiles) {
    const double length = o.settings.at(f).length;
    satLast = std::max(satLast, orvane::ValidityInterval[4].first + BlocksNeeded(4, length) * length);
  }
  return PrepareSatellites(orvane::ValidityInterval[4].first, std::ceil(satLast) + 1.5);
}

void RunBuild(const Options& o) {
  const auto began = std::chrono::steady_clock::now();
  Log log;
  if (!o.ephemerisDir.empty()) SetEphemerisPath(o.ephemerisDir);
  const std::vector<std::string> files = o.Files();
  const Inputs in = ReadInputs(o, files, log);
  // Jupiter's and the satellites' files take the centre's wobble from Swiss
  // Ephemeris even when a Horizons table gives the rest.
  bool needSwiss = false;
  for (const auto& f : files) needSwiss = needSwiss || !o.horizons.count(f) || o.settings.at(f).index >= 3;
  std::string why;
  if (needSwiss && !SwissDataAvailable(&why)) throw std::runtime_error("Swiss Ephemeris data not usable: " + why);
  std::filesystem::create_directories(o.outDir);
  const SatelliteWork work = PrepareSatelliteWork(o, in, log);

  Results results;
  BuildFiles(o, files, in, work, results, log);
  std::vector<std::pair<double, double>> jumps;
  if (results.figures.count("JUPITER.XYZ") && !in.tableSources.count("JUPITER.XYZ")) jumps = JupiterSteps();

  // The fits: the states the files were integrated from, the residuals, and
  // the O−C through the written files.
  WriteStatesFile(o, results);
  std::vector<const OrbitFit*> fitList;
  for (const std::string& f : AllFiles())
    if (results.fits.count(f)) fitList.push_back(&results.fits.at(f));
  std::map<std::string, FileResiduals> throughFiles;
  if (!fitList.empty()) {
    if (!o.residualsPath.empty()) WriteResiduals(o.residualsPath, fitList);
    throughFiles = MeasureThroughFiles(o, in, fitList, log);
  }
  WriteFiguresFile(o, results.figures);
  const std::map<std::string, SatelliteSigma> sigmas = BuildSigmas(o, in, work, results, log);
  if (!o.report.empty())
    ReplaceFile(o.report, ReportMarkdown({AllFiles(), o.settings, results.figures, jumps, results.runs, results.fits,
                                          throughFiles, o.fitOrbits, work.ctx.model.EffectiveJ2(), o.fitSettings}) +
                              SigmaReport(sigmas, results.fits));
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  log("built in " + Fixed(total, 0) + " s with " + std::to_string(o.threads) + " threads");
  for (const auto& [f, r] : results.runs)
    log(r.satellite + ": round trip " + Fixed(r.roundTripKm, 4) + " km, tolerance/100 " + Fixed(r.toleranceKm, 4) +
        " km, 2008 set at 2026: " + Fixed(r.diff2008At2026Km, 0) + " km " + Fixed(r.diff2008At2026Arcsec, 2) +
        "\", at 2008: " + Fixed(r.diffAt2008Km, 0) + " km " + Fixed(r.diffAt2008Arcsec, 2) + "\"");
}

}  // namespace mkxyz
