// What orvane-table --csv --uncertainty costs: the CSV row of an instant
// with and without the four uncertainty columns, over ten years of J6 at a
// one-hour step (the instants computed once, before the timing), and the
// columns alone and the uncertainty alone (the file's interpolation and the
// ellipse). The columns alone are the option's cost a line at --jobs 1
// (the rows' difference says the same, within the noise of a row's 3-4 us);
// it should stay under 0.5 us.
//
// BM_G17Text: printf's %.17g text of a row's numbers (items: numbers).
//
// The shipped data directory (data/, or ORVANE_DATA) is used.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/datetime/numbers.h"
#include "core/ephemeris/ephemeris.h"
#include "core/ephemeris/uncertainty.h"
#include "core/table/ephemeris_table.h"
#include "csv_rows.h"

namespace {

using namespace orvane;

std::string DataDirectory() {
  const char* env = std::getenv("ORVANE_DATA");
  return env && *env ? env : ORVANE_SOURCE_DIR "/data";
}

// The instants of ten years of J6 at a one-hour step (UT, geocentric, with
// the relative place), computed once.
class Collect : public EphemerisSink {
 public:
  void AppendLine(const std::string&) override {}
  void AppendInstant(const TableInstant& instant) override { instants.push_back(instant); }
  std::vector<TableInstant> instants;
};

const std::vector<TableInstant>& Instants() {
  static const std::vector<TableInstant> all = [] {
    Ephemeris ephemeris(DataDirectory());
    TableRequest request;
    request.Start = {{2001, 1, 1}, {0, 0, 0.0}};
    request.End = CalendarInstant{{2011, 1, 1}, {0, 0, 0.0}};
    request.Step = {0, {1, 0, 0.0}};
    request.Relative = true;
    Collect sink;
    WriteInstants(ephemeris, BeginTable(request, sink), sink);
    return sink.instants;
  }();
  return all;
}

const UncertaintyFile& J6File() {
  static const UncertaintyFile file = [] {
    Ephemeris ephemeris(DataDirectory());
    return UncertaintyFile::Read(ephemeris.PathOf("J6.SIG"), "J6.SIG");
  }();
  return file;
}

// arg 0: the row alone; 1: with the uncertainty columns.
void BM_CsvRow(benchmark::State& state) {
  const auto& instants = Instants();
  const UncertaintyFile& file = J6File();
  const bool uncertainty = state.range(0) == 1;
  std::string text;
  size_t i = 0, lines = 0;
  for (auto _ : state) {
    text.clear();
    if (uncertainty)
      table::AppendCsvUncertaintyText(instants[i], file, true, text);
    else
      table::AppendCsvText(instants[i], text);
    benchmark::DoNotOptimize(text.data());
    if (++i == instants.size()) i = 0;
    ++lines;
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CsvRow)->ArgName("uncertainty")->Arg(0)->Arg(1);

// What --uncertainty adds to a row: the four columns alone (TT from UT,
// the interpolation, the ellipse and the four numbers written).
void BM_UncertaintyColumns(benchmark::State& state) {
  const auto& instants = Instants();
  const UncertaintyFile& file = J6File();
  char columns[table::UncertaintyColumnsSize];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table::AppendUncertaintyColumns(file, true, instants[i].RunJD, columns));
    benchmark::ClobberMemory();
    if (++i == instants.size()) i = 0;
  }
}
BENCHMARK(BM_UncertaintyColumns);

// The uncertainty of one place: the interpolation over the file's nodes
// (a binary search, four Lagrange weights) and the ellipse.
void BM_UncertaintyAt(benchmark::State& state) {
  const auto& instants = Instants();
  const UncertaintyFile& file = J6File();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(UncertaintyAt(file, instants[i].RunJD));
    if (++i == instants.size()) i = 0;
  }
}
BENCHMARK(BM_UncertaintyAt);

// printf's %.17g text of the numbers of a row with --relative and
// --observing: a Julian date, hours, degrees, au, arcseconds, magnitudes.
void BM_G17Text(benchmark::State& state) {
  const double row[] = {2461050.5069444445, 6.8551234567890123, 23.123456789012345, 5.2034567890123456,
                        4.2187654321098765, -123.45678901234567, 98.765432109876543, 150.12345678901234,
                        321.98765432109876, 45.678901234567891, 210.98765432109876, 45.6823456789012,
                        1.4123456789012345, -2.8765432109876543, -35.123456789012345, -12.345678901234567,
                        87.654321098765432, 0.61234567890123456, 7.8901234567890123, 112.34567890123456,
                        15.234567890123456};
  char text[G17TextRoom];
  for (auto _ : state)
    for (double v : row) {
      benchmark::DoNotOptimize(WriteG17Text(text, v));
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(std::size(row)));
}
BENCHMARK(BM_G17Text);

}  // namespace

BENCHMARK_MAIN();
