// orvane-table's --observing rows, which evaluate the Earth, the Moon and
// the Sun eight instants at a time, against rows made one instant after
// another by the plain path: each instant's place by ComputeInstant, its
// observer frame by Observing::Frame from the instant's TT alone, every
// number printed by printf's %.17g. The same bytes on tables in UT and TT,
// with --relative and --uncertainty, forward and backward, from sites of
// both hemispheres and the date line, with weather given, on one thread
// and on several with chunks that cut the batches, across the Moon's and
// the Earth's blocks, with a stop inside a batch (the files' end, and a
// MOON.XYZ cut short), on every vector unit.
// Under it, the rate of a block at eight instants against the rate at one,
// and the rate against the position's own differences.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ephemeris/bulk_trig.h"
#include "core/ephemeris/ephemeris.h"
#include "core/ephemeris/time_scales.h"
#include "core/ephemeris/uncertainty.h"
#include "core/errors.h"
#include "core/observing/observing.h"
#include "core/observing/position_rate.h"
#include "core/table/ephemeris_table.h"
#include "core/table/parallel_table.h"
#include "csv_columns.h"
#include "csv_rows.h"
#include "observing_columns.h"
#include "vector_units.h"

namespace orvane {
namespace {

const std::filesystem::path kData = ORVANE_DATA_DIR;

bool HaveData() {
  for (const char* f : {"EMB.XYZ", "SUN.XYZ", "MOON.XYZ", "J6.XYZ", "J6.SIG"})
    if (!std::filesystem::exists(kData / f)) return false;
  return true;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- The rate of a block at eight instants.

PositionFile OpenFile(const char* name, int index) {
  PositionFile file;
  file.Open((kData / name).string(), index, name);
  return file;
}

struct RateCase {
  const char* file;
  int index;
  double first;   // the batch's first instant
  double spread;  // lane l at first + l * spread
};

// The Moon's 32-day blocks and the Earth-Moon barycentre's: inside one
// block, across one boundary, across several; the Sun's single block.
const RateCase kRateCases[] = {
    {"MOON.XYZ", Ephemeris::EarthMoon, 2461050.3, 0.01},     {"MOON.XYZ", Ephemeris::EarthMoon, 2461068.2, 0.1},
    {"MOON.XYZ", Ephemeris::EarthMoon, 2461060.0, 11.0},     {"MOON.XYZ", Ephemeris::EarthMoon, 2415020.5, 0.001},
    {"EMB.XYZ", Ephemeris::EarthMoon, 2461050.3, 1.0 / 24},  {"EMB.XYZ", Ephemeris::EarthMoon, 2450000.0, 7.3},
    {"EMB.XYZ", Ephemeris::EarthMoon, 2440000.0, 97.0},      {"EMB.XYZ", Ephemeris::EarthMoon, 2469370.0, 1.2},
    {"SUN.XYZ", Ephemeris::JupiterCentre, 2430000.5, 301.7}, {"SUN.XYZ", Ephemeris::JupiterCentre, 2461050.3, 0.01},
};

TEST(BlockRate, EachLaneOfABatchIsTheRateAtItsInstant) {
  if (!HaveData()) GTEST_SKIP() << "no position files in " << kData;
  for (VectorUnit unit : testing::Units()) {
    testing::UnitInUse use(unit);
    for (const RateCase& c : kRateCases) {
      PositionFile batched = OpenFile(c.file, c.index), single = OpenFile(c.file, c.index);
      bool batchedFresh = true, singleFresh = true;
      double t[BatchLanes];
      for (int l = 0; l < BatchLanes; ++l) t[l] = c.first + l * c.spread;
      std::shared_ptr<const SeriesBlock> blocks[BatchLanes];
      int which[BatchLanes];
      const int distinct = batched.BlocksFor(t, blocks, which, batchedFresh);
      BatchScratch scratch;
      double xyz[BatchLanes][3], rate[BatchLanes][3];
      EvaluateBlocksRate(blocks, which, distinct, t, xyz, rate, scratch);
      for (int l = 0; l < BatchLanes; ++l) {
        double x[3], v[3];
        EvaluateBlockRate(single.BlockFor(t[l], singleFresh), t[l], x, v);
        for (int q = 0; q < 3; ++q) {
          EXPECT_TRUE(SameBits(xyz[l][q], x[q]) && SameBits(rate[l][q], v[q]))
              << c.file << " at " << t[l] << " lane " << l << " coordinate " << q << " unit " << VectorUnitName(unit)
              << ": " << xyz[l][q] << " " << rate[l][q] << " against " << x[q] << " " << v[q];
        }
      }
      // The file is left on the last lane's block, as one by one.
      EXPECT_EQ(batched.CurrentBlockIndex(), single.CurrentBlockIndex()) << c.file << " " << c.first;
    }
  }
}

// The velocity against the central differences of the reference evaluation
// (Richardson's extrapolation of two steps, error of order h^4), and the
// position against that evaluation itself.
TEST(BlockRate, IsTheDerivativeOfThePosition) {
  if (!HaveData()) GTEST_SKIP() << "no position files in " << kData;
  std::mt19937_64 random(20261230);
  for (const RateCase& c : kRateCases) {
    PositionFile file = OpenFile(c.file, c.index);
    bool fresh = true;
    std::uniform_real_distribution<double> within(0.05, 0.95);
    for (int i = 0; i < 20; ++i) {
      const double t0 = c.first + (i % BatchLanes) * c.spread;
      const PositionBlock block = file.BlockFor(t0, fresh);
      // Away from the block's ends, so that the differences stay in it.
      const double t = block.Length > 0 ? block.Start + within(random) * block.Length : t0;
      double x[3], v[3], reference[3];
      EvaluateBlockRate(block, t, x, v);
      EvaluateBlock(block, t, reference);
      const double h = 0.02;
      double p1[3], m1[3], p2[3], m2[3];
      EvaluateBlock(block, t + h, p1);
      EvaluateBlock(block, t - h, m1);
      EvaluateBlock(block, t + 2 * h, p2);
      EvaluateBlock(block, t - 2 * h, m2);
      const double speed = std::hypot(v[0], v[1], v[2]), size = std::hypot(x[0], x[1], x[2]);
      for (int q = 0; q < 3; ++q) {
        const double difference = (8 * (p1[q] - m1[q]) - (p2[q] - m2[q])) / (12 * h);
        EXPECT_NEAR(v[q], difference, 1e-7 * speed) << c.file << " at " << t << " coordinate " << q;
        // The same sums in another order: a few of the largest term's last bits.
        EXPECT_NEAR(x[q], reference[q], 1e-13 * size + 1e-15) << c.file << " at " << t << " coordinate " << q;
      }
    }
  }
}

// ---- The rows.

struct Case {
  const char* name;
  int moon;
  bool universalTime;
  Site site;
  double start;
  double step;  // days; negative backward
  long count;
  bool relative = false;
  bool uncertainty = false;
  Weather weather = {};
  int jobs = 1;
  long chunk = 1024;  // the parallel table's
};

const Site kLaSilla{289.26626, -0.486052, 0.873440};
const Site kMaunaKea{204.52780, 0.36, 0.93};
const Site kTromso{340.0, 0.935, 0.358};    // 69 degrees north
const Site kDateLine{180.0, -0.30, 0.95};   // on the date line, south

const Case kCases[] = {
    {"ut_south_10min", 6, true, kLaSilla, 2461050.5, 10.0 / 1440, 2000},
    {"tt_north_relative_blocks", 7, false, kMaunaKea, 2461040.1, 67.0 / 1440, 2100, true},
    {"weather_arctic_3jobs", 8, true, kTromso, 2455000.3, 3.0 / 24, 1500, false, false, {700.0, -5.0}, 3, 100},
    {"backward_dateline_4jobs", 13, true, kDateLine, 2450123.7, -29.0 / 1440, 1999, true, false, {}, 4, 37},
    {"uncertainty", 6, true, kLaSilla, 2461050.5, 1.0 / 24, 333, false, true},
    {"one_instant", 9, true, kLaSilla, 2461050.123, 0.0, 1},
    {"seven_instants", 10, false, kMaunaKea, 2461050.2, 0.01, 7},
    {"early_1900", 11, false, kTromso, 2415021.0, 7.0 / 1440, 700, true, false, {1013.25, 25.0}},
};

TablePlan PlanOf(const Case& c) {
  TablePlan plan;
  plan.Moon = c.moon;
  plan.UniversalTime = c.universalTime;
  plan.Topocentric = true;
  plan.Site = c.site;
  plan.Relative = c.relative;
  plan.Start = c.start;
  if (c.count > 1) {
    plan.Interval = true;
    plan.Step = c.step;
    plan.End = c.start + (static_cast<double>(c.count) - 0.5) * c.step;
  }
  return plan;
}

std::string G17(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// An error as the program reports it.
std::string Describe(const Error& e) {
  if (const auto* io = dynamic_cast<const IoError*>(&e)) return io->Report();
  if (const auto* v = dynamic_cast<const ValidityError*>(&e))
    return std::string(e.what()) + " " + v->file() + " " + std::to_string(v->instant()) + " " + v->cause();
  return e.what();
}

// What the table gave: its text and, when it stopped, the error's text.
struct Outcome {
  std::string text;
  std::string error;
  long rows = 0;
};

// The oracle, an instant at a time.
Outcome OneByOne(const std::filesystem::path& data, const Case& c) {
  Outcome o;
  try {
    Ephemeris eph(data.string());
    SunMoonFiles files(eph);
    Observing observing(eph, files);
    UncertaintyFile uncertainty;
    if (c.uncertainty) uncertainty = UncertaintyFile::Read((data / UncertaintyFileName(c.moon)).string(), "u");
    const TablePlan plan = PlanOf(c);
    for (long n = 0; plan.HasInstant(n); ++n) {
      const TableInstant r = ComputeInstant(eph, plan, plan.InstantAt(n));
      const double tt = c.universalTime ? r.RunJD + DeltaT(r.RunJD) : r.RunJD;
      const ObserverFrame f = observing.Frame(tt, c.site);
      Place place;
      place.ra = r.ra;
      place.dec = r.dec;
      place.jovicentricDistance = r.jovicentricDistance;
      place.distance = r.distance;
      const ObservingQuantities q = observing.Quantities(f, observing.SunMoon(f), c.moon, place, c.weather);
      std::string row = DateToText(r.Date) + "," + TimeToText(r.Time);
      for (double v : {r.RunJD, r.ra, r.dec, r.jovicentricDistance, r.distance}) row += "," + G17(v);
      if (c.relative)
        for (double v : {r.relative.xi, r.relative.eta, r.relative.separation, r.relative.positionAngle})
          row += "," + G17(v);
      for (double v : {q.altitude, q.azimuth, q.apparentAltitude, q.airmass, q.hourAngle, q.sunAltitude,
                       q.moonAltitude, q.moonSeparation, q.moonIllumination, q.phaseAngle, q.solarElongation,
                       q.vMagnitude})
        row += std::isnan(v) ? std::string(",") : "," + G17(v);
      if (c.uncertainty) {
        char columns[table::UncertaintyColumnsSize];
        row.append(columns, table::AppendUncertaintyColumns(uncertainty, c.universalTime, r.RunJD, columns));
      }
      o.text += row + "\r\n";
      ++o.rows;
    }
  } catch (const Error& e) {
    o.error = Describe(e);
  }
  return o;
}

// orvane-table's way: the instants computed together (on c.jobs threads
// in chunks of c.chunk), the rows of each piece by AppendRows.
class RowsSink : public EphemerisSink {
 public:
  RowsSink(table::ObservingColumns& columns, const UncertaintyFile* uncertainty, std::string& text)
      : columns_(columns), uncertainty_(uncertainty), text_(text) {}
  void AppendLine(const std::string&) override {}
  void AppendInstant(const TableInstant& instant) override { AppendInstants(&instant, 1); }
  void AppendInstants(const TableInstant* instants, size_t count) override {
    columns_.AppendRows(instants, count, uncertainty_, text_);
  }

 private:
  table::ObservingColumns& columns_;
  const UncertaintyFile* uncertainty_;
  std::string& text_;
};

Outcome Together(const std::filesystem::path& data, const Case& c) {
  Outcome o;
  try {
    Ephemeris eph(data.string());
    TablePlan plan = PlanOf(c);
    plan.KeepOrientation = true;
    table::ObservingColumns columns(eph, plan, c.weather);
    UncertaintyFile uncertainty;
    if (c.uncertainty) uncertainty = UncertaintyFile::Read((data / UncertaintyFileName(c.moon)).string(), "u");
    RowsSink sink(columns, c.uncertainty ? &uncertainty : nullptr, o.text);
    if (c.jobs <= 1) {
      WriteInstants(eph, plan, sink);
    } else {
      ParallelTable parallel(eph, plan, c.jobs, c.chunk);
      ParallelTable::Chunk chunk;
      while (parallel.Next(chunk)) {
        sink.AppendInstants(chunk.instants.data(), chunk.instants.size());
        if (chunk.error) std::rethrow_exception(chunk.error);
      }
    }
  } catch (const Error& e) {
    o.error = Describe(e);
  }
  for (char ch : o.text) o.rows += ch == '\n';
  return o;
}

// The first line where two texts differ, for the message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  const size_t line = a.rfind('\n', i) == std::string::npos ? 0 : a.rfind('\n', i) + 1;
  return "\n  together: " + a.substr(line, a.find('\n', i) - line) + "\n  one by one: " + b.substr(line, b.find('\n', i) - line);
}

void ExpectSame(const std::filesystem::path& data, const Case& c, const char* unit) {
  const Outcome expected = OneByOne(data, c);
  const Outcome got = Together(data, c);
  EXPECT_EQ(got.rows, expected.rows) << c.name << " " << unit;
  EXPECT_EQ(got.error, expected.error) << c.name << " " << unit;
  EXPECT_TRUE(got.text == expected.text) << c.name << " " << unit << FirstDifference(got.text, expected.text);
}

TEST(ObservingRows, AreTheRowsOfOneInstantAtATime) {
  if (!HaveData()) GTEST_SKIP() << "no position files in " << kData;
  for (const Case& c : kCases) {
    const Outcome expected = OneByOne(kData, c);
    ASSERT_TRUE(expected.error.empty()) << c.name << ": " << expected.error;
    ASSERT_EQ(expected.rows, c.count) << c.name;
    ExpectSame(kData, c, VectorUnitName(CurrentVectorUnit()));
  }
}

TEST(ObservingRows, AreTheSameOnEveryVectorUnit) {
  if (!HaveData()) GTEST_SKIP() << "no position files in " << kData;
  for (VectorUnit unit : testing::Units()) {
    testing::UnitInUse use(unit);
    ExpectSame(kData, kCases[1], VectorUnitName(unit));
    ExpectSame(kData, kCases[3], VectorUnitName(unit));
  }
}

// Tables like `base` at each step (minutes) over `days`, on one thread
// and on `jobs`: the same rows and the same stop as one instant at a time,
// the stop naming `file`. Returns how many lanes of a batch the stops fell
// on.
int ExpectStops(const std::filesystem::path& data, Case base, std::initializer_list<double> steps, double days,
                int jobs, const char* file) {
  int lanes = 0;
  for (double minutes : steps) {
    for (int j : {1, jobs}) {
      Case c = base;
      c.step = minutes / 1440;
      c.count = static_cast<long>(days * 1440 / minutes);
      c.jobs = j;
      const Outcome expected = OneByOne(data, c);
      EXPECT_NE(expected.error.find(file), std::string::npos) << minutes << ": " << expected.error;
      EXPECT_GT(expected.rows, 8) << minutes;
      lanes |= 1 << (expected.rows % BatchLanes);
      ExpectSame(data, c, base.name);
    }
  }
  return __builtin_popcount(static_cast<unsigned>(lanes));
}

// Tables that run past the end of the files (in UT, whose TT is a minute
// later): the rows up to the first instant outside, then the same stop,
// wherever it falls in a batch, on one thread and on several.
TEST(ObservingRows, StopAtTheEndOfTheFilesAfterTheSameRows) {
  if (!HaveData()) GTEST_SKIP() << "no position files in " << kData;
  Case c{"end", 8, true, kMaunaKea, 2469379.9, 0.0, 0};
  c.chunk = 64;
  EXPECT_GT(ExpectStops(kData, c, {10.0, 7.0, 1.0, 0.7}, 1.0, 4, "XYZ"), 1) << "the stops should fall on several lanes";
}

// A data folder whose MOON.XYZ ends inside the table: the rows up to the
// instant whose Moon is missing, then the reader's error, as one by one.
class CutMoon : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveData()) GTEST_SKIP() << "no position files in " << kData;
    folder_ = std::filesystem::path(::testing::TempDir()) / "observing_rows_cut_moon";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    for (const char* f : {"BARYCENT.XYZ", "EMB.XYZ", "JUPITER.XYZ", "J6.XYZ", "J6.SIG", "SUN.XYZ"})
      std::filesystem::copy_file(kData / f, folder_ / f);
    // The file's first 1000 blocks of 51 lines or fewer: it ends inside a
    // block of 1988.
    std::ifstream in(kData / "MOON.XYZ", std::ios::binary);
    std::ofstream out(folder_ / "MOON.XYZ", std::ios::binary);
    std::string line;
    for (int n = 0; n < 51000 && std::getline(in, line); ++n) out << line << '\n';
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(CutMoon, StopsAfterTheSameRowsWithTheSameError) {
  // 40 days from 1988-03-02 (the file ends on 1988-03-24), at steps that
  // put the stop at other lanes of a batch and other places of a chunk.
  Case c{"cut", 6, true, kLaSilla, 2447222.5, 0.0, 0};
  c.chunk = 100;
  EXPECT_GT(ExpectStops(folder_, c, {60.0, 47.0, 191.0, 5.0}, 40.0, 3, "MOON.XYZ"), 2)
      << "the stops should fall on several lanes";
  c.uncertainty = true;
  ExpectStops(folder_, c, {23.0}, 40.0, 3, "MOON.XYZ");
}

// ---- The table's own CSV numbers: printf's %.17g text.

std::string PrintfColumns(const TableInstant& r) {
  char row[512];
  int n = std::snprintf(row, sizeof row, "%s,%s,%.17g,%.17g,%.17g,%.17g,%.17g", DateToText(r.Date).c_str(),
                        TimeToText(r.Time).c_str(), r.RunJD, r.ra, r.dec, r.jovicentricDistance, r.distance);
  if (r.hasRelative)
    n += std::snprintf(row + n, sizeof row - static_cast<size_t>(n), ",%.17g,%.17g,%.17g,%.17g", r.relative.xi,
                       r.relative.eta, r.relative.separation, r.relative.positionAngle);
  return std::string(row, static_cast<size_t>(n));
}

TEST(CsvColumns, AreTheTextOfPrintf) {
  std::mt19937_64 random(1230);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> digits(1, 18);
  std::uniform_int_distribution<int> kind(0, 5);
  const double special[] = {0.0,
                            -0.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(),
                            1e-5,
                            9.9999999999999991e-6,
                            1e17,
                            99999999999999984.0,
                            0.5,
                            1234567890123456.25};
  auto value = [&](double scale) {
    switch (kind(random)) {
      case 0: {  // any double at all, NaNs of either sign among them
        const uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
      }
      case 1: return special[random() % std::size(special)];
      case 2: {  // a short decimal, beside the ties of the seventeenth digit
        const double s = std::pow(10.0, digits(random) - 6);
        const double x = std::nearbyint((unit(random) - 0.5) * scale * s) / s;
        return random() % 2 ? x : std::nextafter(x, 0.0);
      }
      case 3: return std::pow(10.0, 60.0 * unit(random) - 30.0) * (random() % 2 ? 1 : -1);
      default: return (unit(random) - 0.5) * scale;  // the column's own range
    }
  };
  long mismatches = 0, values = 0;
  for (int i = 0; i < 300000; ++i) {
    TableInstant r;
    SplitInstant(2415020.5 + 54360.0 * unit(random), r.Date, r.Time);
    r.RunJD = i % 2 ? 2415020.5 + 54360.0 * unit(random) : value(5e6);
    r.ra = value(48.0);
    r.dec = value(180.0);
    r.jovicentricDistance = value(0.3);
    r.distance = value(12.0);
    r.hasRelative = i % 3 != 0;
    r.relative.xi = value(20000.0);
    r.relative.eta = value(20000.0);
    r.relative.separation = value(20000.0);
    r.relative.positionAngle = value(720.0);
    values += r.hasRelative ? 9 : 5;
    std::string text;
    table::AppendCsvColumns(r, text);
    const std::string expected = PrintfColumns(r);
    if (text != expected && ++mismatches < 10) ADD_FAILURE() << "written " << text << "\n printf " << expected;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(values, 2000000);
}

}  // namespace
}  // namespace orvane
