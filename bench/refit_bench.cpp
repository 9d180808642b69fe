// orvane-fit's refit of one satellite from 1,000 observations on one thread,
// everything it does: the shipped fit run again for its prior's covariance,
// the refit, the fits with the effective J2 scaled, the new uncertainty file
// and the position file, each written, read back and checked, the rest of
// the data folder copied and the report. The observations (J6 Himalia, 250
// nights of four at site 874 from 2025-11-01, a night every 3 days, 0.05"
// of noise) agree with the shipped orbit. A separate program: one iteration
// takes tens of seconds. Needs Swiss Ephemeris' data files.
//   refit_bench [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "agreeing_observations.h"
#include "refit.h"
#include "swiss_source.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(ORVANE_SOURCE_DIR) + "/data";

void BM_RefitOneSatellite(benchmark::State& state) {
  std::string why;
  if (!mkxyz::SwissDataAvailable(&why)) {
    why.insert(0, "Swiss Ephemeris data missing: ");
    state.SkipWithError(why.c_str());
    return;
  }
  const fs::path work = fs::temp_directory_path() / ("orvane-refit-bench-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const std::string obs = (work / "himalia.mpc").string();
  orvtest::AgreeingPlan plan;
  plan.moon = 6;
  plan.nights = 250;
  plan.nightStep = 3.0;
  why = orvtest::WriteAgreeingObservations(kData, obs, plan);
  if (!why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  orvfit::Options o;
  o.dataDir = kData;
  o.files = {obs};
  o.threads = 1;
  o.elementsPath = ORVANE_MKXYZ_ELEMENTS;
  o.catalogueDir = kData + "/sources/observations";
  o.obsCodesPath = kData + "/sources/ObsCodes.html";
  size_t observations = 0;
  int run = 0;
  for (auto _ : state) {
    o.outDir = (work / ("out-" + std::to_string(run++))).string();
    const orvfit::RunResult r = orvfit::RunRefit(o);
    observations = r.refits.empty() ? 0 : r.refits[0].fit.observations.size();
    state.PauseTiming();
    fs::remove_all(o.outDir);
    state.ResumeTiming();
  }
  fs::remove_all(work);
  state.counters["observations"] = static_cast<double>(observations);
}
BENCHMARK(BM_RefitOneSatellite)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
