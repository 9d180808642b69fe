/*
 * Reads one observation file into an ObservationSet through a sink that the run calls back with
 * records and problems. LoadObservationSet then groups the collected records by satellite and
 * site, while ProblemLines and Csv turn what was kept into text. A standard exception while
 * reading becomes text in the set, so a caller looks at failure instead of catching.
 */
#include "document/observations_set.h"

#include <cmath>
#include <exception>

#include "core/errors.h"
#include "core/ephemeris/ephemeris.h"

namespace orvane {
namespace {

// Keeps every record with its residual, and every problem.
class SetSink : public oc::OcSink {
 public:
  explicit SetSink(ObservationSet& set) : set_(set) {}
  // The run takes the sink in its constructor, so the sink learns of the run afterwards; until
  // this is called no record gets an orbit sigma.
  void SetRun(oc::OcRun* run) { run_ = run; }
  void Record(const oc::OcRecord& r) override {
    set_.records.push_back(r);
    observations::Residual x;
    x.jdUtc = r.observation.jdUtc;
    x.satellite = r.observation.moon;
    x.site = r.observation.site;
    x.dRaCosDecArcsec = r.ocRa;
    x.dDecArcsec = r.ocDec;
    x.rejected = r.rejected;
    x.line = r.line;
    double see, sen, snn;
    if (r.hasOrbitSigma && run_ && run_->OrbitCovariance(r.observation, see, sen, snn)) {
      // A variance even slightly below zero would make the square root NaN, hence the clamp.
      x.sigmaRaArcsec = std::sqrt(std::max(0.0, see));
      x.sigmaDecArcsec = std::sqrt(std::max(0.0, snn));
      set_.anyOrbitSigma = true;
    }
    set_.residuals.push_back(x);
  }
  void Problem(const oc::LineProblem& p) override { set_.problems.push_back(p); }

 private:
  ObservationSet& set_;
  oc::OcRun* run_ = nullptr;
};

}  // namespace

ObservationSet LoadObservationSet(const std::string& path, const std::string& dataDirectory, double reject) {
  ObservationSet set;
  set.path = path;
  set.dataDirectory = dataDirectory;
  set.reject = reject;
  try {
    Ephemeris ephemeris(dataDirectory);
    std::string unavailable;
    const std::string table = oc::SiteTablePath(dataDirectory, {}, unavailable);
    oc::SiteBook sites({}, table);
    if (!unavailable.empty()) sites.SetUnavailable(unavailable);
    SetSink sink(set);
    oc::OcRun run(ephemeris, sites, reject, sink);
    sink.SetRun(&run);
    std::string error;
    if (!oc::ReadObservationFile(run, path, observations::MoonOfCatalogueName(path), oc::Format::Auto, error))
      set.failure = error;
    // A throw skips this line and leaves satellites empty, while records gathered before it stay
    // in the set.
    set.satellites = run.Summaries();
  } catch (const IoError& e) {
    set.failure = e.Report();
  } catch (const Error& e) {
    set.failure = std::string(e.what()) + ".";
  } catch (const std::exception& e) {
    set.failure = e.what();
  }
  // Per satellite and site, with the same threshold.
  std::map<std::pair<int, std::string>, observations::OcAccumulator> sums;
  // try_emplace builds an accumulator with the threshold for a new key and otherwise returns the
  // existing one; records flagged as rejected are added too.
  for (const oc::OcRecord& r : set.records)
    sums.try_emplace({r.observation.moon, r.observation.site}, reject).first->second.Add(r.ocRa, r.ocDec);
  for (const auto& [key, a] : sums) set.sites.push_back({key.first, key.second, a.Summary()});
  return set;
}

std::vector<std::string> ObservationSet::ProblemLines() const {
  std::vector<std::string> lines;
  for (const oc::LineProblem& p : problems) lines.push_back(oc::ProblemLine(p));
  // One problem gives "1 line skipped", three give "3 lines skipped", and none leaves the list
  // empty.
  if (!problems.empty())
    lines.push_back(std::to_string(problems.size()) + (problems.size() == 1 ? " line" : " lines") + " skipped");
  return lines;
}

std::string ObservationSet::Csv() const {
  std::string out = oc::CsvHeading() + "\n";
  for (const oc::OcRecord& r : records) out += oc::CsvRow(r) + "\n";
  return out;
}

}  // namespace orvane
