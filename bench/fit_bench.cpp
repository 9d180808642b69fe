// Cost of one satellite's orbit fit in orvane-mkxyz: reading nothing, the
// observations and their geometry prepared once; each iteration is a whole
// fit (Gauss-Newton passes with the variational integration, rejection, the
// covariances and the uncertainty propagated to 1900, 2000, 2026 and 2048).
// Arg: the satellite (6 .. 13). Needs Swiss Ephemeris' data files.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "orbit_fit.h"
#include "swiss_source.h"

namespace {

using namespace mkxyz;

struct Inputs {
  std::vector<OsculatingElements> elements;
  SatelliteContext ctx;
  std::map<int, std::vector<Observation>> observations;
  std::map<int, std::vector<ObservationGeometry>> geometry;
};

const Inputs& Prepared() {
  static const Inputs in = [] {
    Inputs i;
    i.elements = ReadElements(ORVANE_MKXYZ_ELEMENTS);
    i.ctx = PrepareSatellites(2415020.5 - 1, 2469500.5);
    const auto sites = ReadObservatoryCodes(std::string(ORVANE_SOURCE_DIR) + "/data/sources/ObsCodes.html");
    for (int k = 6; k <= 13; ++k) {
      i.observations[k] = ReadCatalogue(std::string(ORVANE_SOURCE_DIR) + "/data/sources/observations", k);
      i.geometry[k] = PrepareGeometry(i.observations[k], sites);
    }
    return i;
  }();
  return in;
}

void BM_FitOrbit(benchmark::State& state) {
  std::string why;
  if (!SwissDataAvailable(&why)) {
    why.insert(0, "Swiss Ephemeris data missing: ");
    state.SkipWithError(why.c_str());
    return;
  }
  const int k = static_cast<int>(state.range(0));
  const Inputs& in = Prepared();
  std::string satellite = std::to_string(k);
  satellite.insert(satellite.begin(), 'J');
  const OsculatingElements& el = FindElements(in.elements, satellite, "2026");
  int passes = 0;
  for (auto _ : state) {
    const OrbitFit fit = FitOrbit(in.ctx, el, in.observations.at(k), in.geometry.at(k));
    passes = fit.iterations;
    benchmark::DoNotOptimize(fit.fitted);
  }
  state.SetLabel(el.name);
  state.counters["observations"] = static_cast<double>(in.observations.at(k).size());
  state.counters["passes"] = passes;
}
BENCHMARK(BM_FitOrbit)->DenseRange(6, 13)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
