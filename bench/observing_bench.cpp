// Speed of the observing quantities and of the planner, on the position
// files of ORVANE_DATA (default: the shipped data/, which must hold SUN.XYZ
// and MOON.XYZ):
//   BM_TopocentricPlace   one topocentric place, as a table line computes it;
//   BM_PlaceAndObserving  the same place plus every observing quantity, so
//                         that the difference is what --observing adds a line;
//   BM_TableRows          orvane-table --csv --topocentric at --jobs 1, a row
//                         computed and printed (the time is a row's);
//   BM_TableRowsObserving the same with --observing: the difference is what
//                         the twelve columns add to a row;
//   BM_TenYearsHourly, BM_TenYearsHourlyObserving
//                         the same over ten years of hourly rows (87,660),
//                         a row crossing the EMB and Moon files' blocks;
//   BM_PlanThirtyNights   orvane-plan's work for 8 satellites over 30 nights.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/ephemeris/ephemeris.h"
#include "core/datetime/dates.h"
#include "core/ephemeris/time_scales.h"
#include "core/observing/night_plan.h"
#include "core/observing/observing.h"
#include "core/table/ephemeris_table.h"
#include "csv_columns.h"
#include "csv_rows.h"
#include "observing_columns.h"

namespace {

using namespace orvane;

std::string DataDirectory() {
  const char* d = std::getenv("ORVANE_DATA");
  return d && *d ? d : std::string(ORVANE_SOURCE_DIR) + "/data";
}

const Site kLaSilla{289.26626, -0.486052, 0.873440};

void BM_TopocentricPlace(benchmark::State& state) {
  Ephemeris eph(DataDirectory());
  double tt = 2461050.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eph.Topocentric(6, tt, kLaSilla));
    tt += 1.0 / 1440.0;
  }
}
BENCHMARK(BM_TopocentricPlace);

void BM_PlaceAndObserving(benchmark::State& state) {
  Ephemeris eph(DataDirectory());
  SunMoonFiles sunMoon(eph);
  Observing observing(eph, sunMoon);
  double tt = 2461050.5;
  for (auto _ : state) {
    const Place p = eph.Topocentric(6, tt, kLaSilla);
    const ObserverFrame f = observing.Frame(tt, kLaSilla);
    benchmark::DoNotOptimize(observing.Quantities(f, observing.SunMoon(f), 6, p));
    tt += 1.0 / 1440.0;
  }
}
BENCHMARK(BM_PlaceAndObserving);

// A day of a table at 10-second steps from La Silla, each row made as
// orvane-table's single thread makes it and dropped.
class RowSink : public EphemerisSink {
 public:
  explicit RowSink(table::ObservingColumns* observing) : observing_(observing) {}
  void AppendLine(const std::string&) override {}
  void AppendInstant(const TableInstant& instant) override { AppendInstants(&instant, 1); }
  void AppendInstants(const TableInstant* instants, size_t count) override {
    text_.clear();
    if (observing_)
      observing_->AppendRows(instants, count, nullptr, text_);
    else
      for (size_t i = 0; i < count; ++i) table::AppendCsvText(instants[i], text_);
    benchmark::DoNotOptimize(text_.data());
  }

 private:
  table::ObservingColumns* observing_;
  std::string text_;
};

TablePlan DayOfRows() {
  TablePlan plan;
  plan.Moon = 6;
  plan.Topocentric = true;
  plan.Site = kLaSilla;
  plan.Interval = true;
  plan.Start = 2461050.5;
  plan.Step = 10.0 / 86400.0;
  plan.End = plan.Start + 1.0;
  return plan;
}

TablePlan TenYearsOfRows() {
  TablePlan plan = DayOfRows();
  plan.Start = 2461041.5;  // 2026-01-01 0h
  plan.Step = 1.0 / 24.0;
  plan.End = plan.Start + 3652.5;
  return plan;
}

void TableRows(benchmark::State& state, bool observing, TablePlan (*rows)() = DayOfRows) {
  Ephemeris eph(DataDirectory());
  TablePlan plan = rows();
  plan.KeepOrientation = observing;  // as orvane-table --observing plans it
  std::unique_ptr<table::ObservingColumns> columns;
  if (observing) columns = std::make_unique<table::ObservingColumns>(eph, plan);
  RowSink sink(columns.get());
  for (auto _ : state) WriteInstants(eph, plan, sink);
  state.SetItemsProcessed(state.iterations() * plan.Count());
  state.counters["row"] = benchmark::Counter(static_cast<double>(state.iterations() * plan.Count()),
                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_TableRows(benchmark::State& state) { TableRows(state, false); }
void BM_TableRowsObserving(benchmark::State& state) { TableRows(state, true); }
BENCHMARK(BM_TableRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRowsObserving)->Unit(benchmark::kMillisecond);
void BM_TenYearsHourly(benchmark::State& state) { TableRows(state, false, TenYearsOfRows); }
void BM_TenYearsHourlyObserving(benchmark::State& state) { TableRows(state, true, TenYearsOfRows); }
BENCHMARK(BM_TenYearsHourly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenYearsHourlyObserving)->Unit(benchmark::kMillisecond);

void BM_PlanThirtyNights(benchmark::State& state) {
  Ephemeris eph(DataDirectory());
  SunMoonFiles sunMoon(eph);
  const std::vector<int> moons = {6, 7, 8, 9, 10, 11, 12, 13};
  for (auto _ : state) {
    Planner planner(eph, sunMoon, kLaSilla);
    for (int night = 0; night < 30; ++night) {
      TDateRec d;
      JulianToDate(JulianDateOf(2026, 1, 10) + night, d);
      benchmark::DoNotOptimize(planner.Plan(d.Year, d.Month, d.Day, moons));
    }
  }
  state.SetLabel("8 satellites, 30 nights");
}
BENCHMARK(BM_PlanThirtyNights)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
