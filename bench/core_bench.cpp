// Speed of the computation core: one evaluation of a full block, one place,
// and a ten-year table at a one-hour step through the table writer.
//
// With ORVANE_DATA=DIR the position files of DIR (the shipped ones in data/)
// are used; otherwise full-size files (250 terms a coordinate in every file)
// are generated.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "core/ephemeris/astrometric_place.h"
#include "core/ephemeris/bulk_trig.h"
#include "core/ephemeris/earth_orientation.h"
#include "core/ephemeris/ephemeris.h"
#include "core/ephemeris/position_file.h"
#include "core/table/ephemeris_table.h"
#include "core/table/parallel_table.h"
#include "fixtures.h"

namespace {

using namespace orvane;
namespace fs = std::filesystem;

// A block with 250 terms a coordinate spread over groups 0, 1 and 2.
testing::BlockText FullBlock(double start, double length, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> amp(-1e7, 1e7), freq(0.001, 1.0);
  testing::BlockText b;
  b.start = start;
  b.length = length;
  for (testing::Section* s : {&b.x, &b.y, &b.z}) {
    s->coefficients = {amp(rng) * 1e3, amp(rng), amp(rng), amp(rng)};
    s->groups.resize(3);
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < (k == 0 ? 84 : 83); ++j) s->groups[k].push_back({amp(rng), amp(rng), freq(rng)});
  }
  return b;
}

const fs::path& DataDirectory() {
  static const fs::path dir = [] {
    if (const char* d = std::getenv("ORVANE_DATA")) return fs::path(d);
    const fs::path generated = fs::temp_directory_path() / "orvane-bench-data";
    if (fs::exists(generated / "J6.XYZ")) return generated;
    fs::create_directories(generated);
    std::mt19937_64 rng(42);
    const double first = 2415020.5, last = 2469420.5;
    auto many = [&](double length) {
      std::vector<testing::BlockText> blocks;
      for (double s = first; s <= last; s += length) blocks.push_back(FullBlock(s, length, rng));
      return testing::FileText(blocks);
    };
    // Realistic magnitudes matter little for speed; the geometry must stay
    // sane so that the light-time iteration converges as usual.
    testing::WriteFile(generated / "BARYCENT.XYZ", testing::FileText({FullBlock(first, 0, rng)}));
    testing::WriteFile(generated / "JUPITER.XYZ", testing::FileText({[&] {
                         auto b = FullBlock(first, 60000, rng);
                         b.x.coefficients[0] = 5e10;
                         return b;
                       }()}));
    testing::WriteFile(generated / "EMB.XYZ", many(365.0));
    testing::WriteFile(generated / "J6.XYZ", many(1000.0));
    return generated;
  }();
  return dir;
}

// The position files of the data directory, opened afresh.
Ephemeris OpenEphemeris() { return Ephemeris(DataDirectory().string()); }

// Ten years of J6 at a one-hour step, UT, geocentric (topocentric from a
// site); backward from the end.
TableRequest TenYears(bool backward, bool topocentric = false) {
  TableRequest request;
  if (topocentric) request.Location = NamedSite{"Castelmar", {2.33717, 0.74922, 0.65947}};
  const CalendarInstant a{{2001, 1, 1}, {0, 0, 0.0}}, b{{2011, 1, 1}, {0, 0, 0.0}};
  request.Start = backward ? b : a;
  request.End = backward ? a : b;
  request.Step = {0, {1, 0, 0.0}};
  return request;
}

// One evaluation of a file, at instants moving forward within a few blocks.
void EvaluateFile(benchmark::State& state, const char* name, int index) {
  const fs::path path = DataDirectory() / name;
  if (!fs::exists(path)) {
    state.SkipWithError("file missing");
    return;
  }
  PositionFile file;
  file.Open(path.string(), index, name);
  bool fresh = true;
  double xyz[3];
  double t = 2451545.0;
  file.Evaluate(t, xyz, fresh);
  for (auto _ : state) {
    file.Evaluate(t, xyz, fresh);
    benchmark::DoNotOptimize(xyz);
    t += 1e-2;
    if (t > 2452545.0) t = 2451545.0;
  }
}
BENCHMARK_CAPTURE(EvaluateFile, BARYCENT, "BARYCENT.XYZ", 1);
BENCHMARK_CAPTURE(EvaluateFile, EMB, "EMB.XYZ", 2);
BENCHMARK_CAPTURE(EvaluateFile, JUPITER, "JUPITER.XYZ", 3);
BENCHMARK_CAPTURE(EvaluateFile, J6, "J6.XYZ", 4);
BENCHMARK_CAPTURE(EvaluateFile, J7, "J7.XYZ", 4);
BENCHMARK_CAPTURE(EvaluateFile, J8, "J8.XYZ", 4);
BENCHMARK_CAPTURE(EvaluateFile, J9, "J9.XYZ", 4);
BENCHMARK_CAPTURE(EvaluateFile, J10, "J10.XYZ", 4);
BENCHMARK_CAPTURE(EvaluateFile, J11, "J11.XYZ", 4);
BENCHMARK_CAPTURE(EvaluateFile, J12, "J12.XYZ", 4);
BENCHMARK_CAPTURE(EvaluateFile, J13, "J13.XYZ", 4);

// The vector unit of a benchmark's argument, while it runs.
struct Unit {
  explicit Unit(const benchmark::State& state) : previous(UseVectorUnit(static_cast<VectorUnit>(state.range(0)))) {}
  ~Unit() { UseVectorUnit(previous); }
  VectorUnit previous;
};

// The units of this processor, as benchmark arguments.
void Units(benchmark::internal::Benchmark* b) {
  for (VectorUnit u : {VectorUnit::Sse2, VectorUnit::Avx2, VectorUnit::Avx512})
    if (static_cast<int>(u) <= static_cast<int>(BestVectorUnit())) b->Arg(static_cast<int>(u));
}

// Time per instant of a benchmark that computes `n` instants an iteration.
benchmark::Counter PerInstant(int n) {
  return benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One block evaluated at eight instants an iteration by each routine: 0 the
// reference (one coordinate and one term after another, as the reader did
// before), 1 X, Y and Z side by side, 2 the eight instants at once, one a
// vector lane. Argument: the vector unit.
void EvaluateBlockBy(benchmark::State& state, const char* name, int index, int routine) {
  const fs::path path = DataDirectory() / name;
  if (!fs::exists(path)) {
    state.SkipWithError("file missing");
    return;
  }
  Unit unit(state);
  PositionFile file;
  file.Open(path.string(), index, name);
  bool fresh = true;
  double xyz[3];
  file.Evaluate(2451545.0, xyz, fresh);
  const SeriesBlock block(*file.CurrentBlock());
  const double start = index == 1 ? 2451545.0 : block.Start();
  const double span = index == 1 ? 1000.0 : block.Length() - 1.0;
  BatchScratch scratch;
  double t[BatchLanes], lanes[BatchLanes][3];
  double at = 0.0;
  for (auto _ : state) {
    for (int l = 0; l < BatchLanes; ++l) t[l] = start + at + l * 0.01;
    at += 0.08;
    if (at > span) at = 0.0;
    switch (routine) {
      case 0:
        for (int l = 0; l < BatchLanes; ++l) EvaluateBlock(block.Block(), t[l], lanes[l]);
        break;
      case 1:
        for (int l = 0; l < BatchLanes; ++l) block.Evaluate(t[l], lanes[l]);
        break;
      default:
        block.Evaluate(t, lanes, scratch);
        break;
    }
    benchmark::DoNotOptimize(lanes);
  }
  state.counters["per_instant"] = PerInstant(BatchLanes);
}
BENCHMARK_CAPTURE(EvaluateBlockBy, JUPITER_reference, "JUPITER.XYZ", 3, 0)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, JUPITER_side_by_side, "JUPITER.XYZ", 3, 1)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, JUPITER_batch, "JUPITER.XYZ", 3, 2)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, BARYCENT_reference, "BARYCENT.XYZ", 1, 0)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, BARYCENT_side_by_side, "BARYCENT.XYZ", 1, 1)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, BARYCENT_batch, "BARYCENT.XYZ", 1, 2)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, EMB_reference, "EMB.XYZ", 2, 0)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, EMB_side_by_side, "EMB.XYZ", 2, 1)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, EMB_batch, "EMB.XYZ", 2, 2)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, J6_reference, "J6.XYZ", 4, 0)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, J6_side_by_side, "J6.XYZ", 4, 1)->Apply(Units);
BENCHMARK_CAPTURE(EvaluateBlockBy, J6_batch, "J6.XYZ", 4, 2)->Apply(Units);

// Places of 64 consecutive instants (0.01 day apart) an iteration, moving
// forward: one call each (0) or all at once (1). Arguments: the vector
// unit, the routine, geocentric (0) or topocentric (1).
void BM_Places(benchmark::State& state) {
  Ephemeris eph = OpenEphemeris();
  Unit unit(state);
  const bool batch = state.range(1) == 1, topocentric = state.range(2) == 1;
  const Site site{2.33717, 0.74922, 0.65947};
  constexpr int kCount = 64;
  std::vector<double> tt(kCount);
  std::vector<Place> out(kCount);
  double t = 2451545.0;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) tt[static_cast<size_t>(i)] = t + i * 0.01;
    t += kCount * 0.01;
    if (t > 2452000.0) t = 2451545.0;
    if (batch) {
      if (topocentric)
        eph.TopocentricPlaces(6, tt, site, out);
      else
        eph.GeocentricPlaces(6, tt, out);
    } else {
      for (int i = 0; i < kCount; ++i)
        out[static_cast<size_t>(i)] = topocentric ? eph.Topocentric(6, tt[static_cast<size_t>(i)], site)
                                                  : eph.Geocentric(6, tt[static_cast<size_t>(i)]);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["per_instant"] = PerInstant(kCount);
}
BENCHMARK(BM_Places)->ArgsProduct({{1, 2, 3}, {0, 1}, {0, 1}})->ArgNames({"unit", "batch", "topocentric"});

// The place of one instant late in the files from a freshly opened
// ephemeris, the files' text already in memory: what a one-line table
// computes. Argument: the year.
void BM_FirstPlace(benchmark::State& state) {
  const double jd = 2415020.5 + (static_cast<double>(state.range(0)) - 1900.0) * 365.25 + 150.0;
  std::string text[5];
  const char* names[5] = {"", "BARYCENT.XYZ", "EMB.XYZ", "JUPITER.XYZ", "J6.XYZ"};
  for (int i = 1; i <= 4; ++i) {
    std::ifstream in(DataDirectory() / names[i], std::ios::binary);
    text[i].assign(std::istreambuf_iterator<char>(in), {});
  }
  for (auto _ : state) {
    PositionFile file[5];
    bool fresh[5] = {false, true, true, true, true};
    double xyz[3];
    for (int i = 1; i <= 4; ++i) {
      file[i].OpenText(text[i], i, names[i]);
      file[i].Evaluate(i == 3 ? jd - 0.03 : jd, xyz, fresh[i]);
    }
    benchmark::DoNotOptimize(xyz);
  }
}
BENCHMARK(BM_FirstPlace)->Arg(1901)->Arg(2047)->Unit(benchmark::kMicrosecond);

// The same with the files read from the disk (the system's cache) on each
// opening, as a one-line table reads them.
void BM_FirstPlaceFromFiles(benchmark::State& state) {
  const double jd = 2415020.5 + (static_cast<double>(state.range(0)) - 1900.0) * 365.25 + 150.0;
  const char* names[5] = {"", "BARYCENT.XYZ", "EMB.XYZ", "JUPITER.XYZ", "J6.XYZ"};
  for (auto _ : state) {
    PositionFile file[5];
    bool fresh[5] = {false, true, true, true, true};
    double xyz[3];
    for (int i = 1; i <= 4; ++i) {
      file[i].Open((DataDirectory() / names[i]).string(), i, names[i]);
      file[i].Evaluate(i == 3 ? jd - 0.03 : jd, xyz, fresh[i]);
    }
    benchmark::DoNotOptimize(xyz);
  }
}
BENCHMARK(BM_FirstPlaceFromFiles)->Arg(1901)->Arg(2047)->Unit(benchmark::kMicrosecond);

void BM_GeocentricPlace(benchmark::State& state) {
  Ephemeris ephemeris = OpenEphemeris();
  double ra;
  double t = 2451545.0;
  for (auto _ : state) {
    const Place p = GeocentricPlace(ephemeris, 6, t);
    ra = p.ra;
    benchmark::DoNotOptimize(ra);
    t += 0.01;
    if (t > 2452000.0) t = 2451545.0;
  }
}
BENCHMARK(BM_GeocentricPlace);

void BM_TopocentricPlace(benchmark::State& state) {
  Ephemeris ephemeris = OpenEphemeris();
  const double rc = 0.65947 * 6378.140 / 149597870.0, rs = 0.74922 * 6378.140 / 149597870.0;
  double ra;
  double t = 2451545.0;
  for (auto _ : state) {
    const Place p = TopocentricPlace(ephemeris, 6, t, rc, rs, -2.33717);
    ra = p.ra;
    benchmark::DoNotOptimize(ra);
    t += 0.01;
    if (t > 2452000.0) t = 2451545.0;
  }
}
BENCHMARK(BM_TopocentricPlace);

// The nutation series at one instant (a topocentric place computes it twice,
// at its UT and at its TT).
void BM_Nutation(benchmark::State& state) {
  double t = 2451545.0;
  for (auto _ : state) {
    double dpsi, deps;
    Nutation(t, dpsi, deps);
    benchmark::DoNotOptimize(dpsi);
    benchmark::DoNotOptimize(deps);
    t += 0.01;
    if (t > 2452000.0) t = 2451545.0;
  }
}
BENCHMARK(BM_Nutation);

class CountingSink : public EphemerisSink {
 public:
  void AppendLine(const std::string& line) override { bytes += line.size() + 2; }
  size_t bytes = 0;
};

// Ten years at a one-hour step: 87,660 lines; arg 1 runs it backward, 2
// topocentric.
void BM_TenYearTable(benchmark::State& state) {
  Ephemeris ephemeris = OpenEphemeris();
  const TableRequest request = TenYears(state.range(0) == 1, state.range(0) == 2);
  size_t lines = 0;
  for (auto _ : state) {
    CountingSink sink;
    WriteInstants(ephemeris, BeginTable(request, sink), sink);
    benchmark::DoNotOptimize(sink.bytes);
    lines += 87660;
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TenYearTable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same ten years computed on N threads (arg), each over its own copy of
// the ephemeris, the lines laid out on the threads and taken in order: what
// orvane-table --jobs N does. Wall-clock time.
void BM_ParallelTenYearTable(benchmark::State& state) {
  const Ephemeris ephemeris = OpenEphemeris();
  const TablePlan plan = PlanTable(TenYears(false));
  const int jobs = static_cast<int>(state.range(0));
  size_t lines = 0;
  for (auto _ : state) {
    ParallelTable table(ephemeris, plan, jobs, 1024, [](const TableInstant& i, std::string& text) {
      AppendTableLine(i, text);
      text += "\r\n";
    });
    ParallelTable::Chunk chunk;
    size_t bytes = 0;
    while (table.Next(chunk)) bytes += chunk.text.size();
    benchmark::DoNotOptimize(bytes);
    lines += 87660;
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParallelTenYearTable)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Laying out one table line alone.
void BM_FormatTableLine(benchmark::State& state) {
  TableInstant r;
  r.RunJD = 2451545.123;
  SplitInstant(r.RunJD, r.Date, r.Time);
  r.ra = 1.5913199;
  r.dec = -8.5960123;
  r.jovicentricDistance = 0.0812345678;
  r.distance = 4.621163601;
  for (auto _ : state) benchmark::DoNotOptimize(FormatTableLine(r));
}
BENCHMARK(BM_FormatTableLine);

}  // namespace

BENCHMARK_MAIN();
