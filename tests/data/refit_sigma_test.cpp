// orvane-fit's prior and its new uncertainty files. The shipped prior is the
// covariance the shipped J<n>.SIG was made from: f^2 data + k^2 prior with
// the f and k that file states, worked out here from the parts of the
// shipped fit run again. A refit with observations that agree with the
// shipped orbit writes a J<n>.SIG close to the shipped one (the builder's
// file is the oracle), and more such observations shrink it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "agreeing_observations.h"
#include "build.h"
#include "core/ephemeris/ephemeris.h"
#include "oc.h"
#include "core/ephemeris/uncertainty.h"
#include "fit_outputs.h"
#include "options.h"
#include "orbit_sigma.h"
#include "refit.h"
#include "satellites.h"
#include "swiss_available.h"

namespace {

namespace fs = std::filesystem;
using namespace mkxyz;

const std::string kData = std::string(ORVANE_SOURCE_DIR) + "/data";
const std::string kCatalogue = kData + "/sources/observations";
const std::string kObsCodes = kData + "/sources/ObsCodes.html";

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The f and k the shipped uncertainty file states in its header.
void PublishedFactors(int moon, double& f, double& k) {
  const std::string text = Slurp(kData + "/J" + std::to_string(moon) + ".SIG");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("night-model factor ([0-9.]+), prior factor ([0-9.]+)")))
      << "J" << moon << ".SIG states no factors";
  f = std::stod(m[1]);
  k = std::stod(m[2]);
}

const SatelliteContext& Context() {
  static const SatelliteContext ctx = [] {
    Options build;
    std::vector<std::string> files;
    for (int moon = 6; moon <= 13; ++moon) {
      files.push_back("J" + std::to_string(moon) + ".XYZ");
      build.settings[files.back()] = DefaultSettings(files.back());
    }
    return PrepareSatelliteContext(build, files);
  }();
  return ctx;
}

class ShippedPriorCase : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPriorCase, IsTheScaledCovarianceOfThePublishedFactors) {
  SKIP_WITHOUT_SWISS_EPHEMERIS();
  const int moon = GetParam();
  double f = 0, k = 0;
  PublishedFactors(moon, f, k);
  if (HasFatalFailure()) return;
  const OsculatingElements el = FindElements(ReadElements(ORVANE_MKXYZ_ELEMENTS), orvane::MoonName(moon), "2026");
  const std::vector<Observation> list = ReadCatalogue(kCatalogue, moon);
  const std::vector<ObservationGeometry> geometry = PrepareGeometry(list, ReadObservatoryCodes(kObsCodes));
  State shipped{};
  for (const StateRecord& s : ReadStates(kData + "/satellite-states.tsv"))
    if (s.satellite == orvane::MoonName(moon)) shipped = s.state;

  const orvfit::ShippedPrior used = orvfit::ShippedPriorOf(Context(), el, list, geometry, shipped);

  // The parts of the shipped fit, run again here, scaled by the published f and k.
  const OrbitFit fit = FitOrbit(Context(), el, list, geometry, orvfit::BuildersFitSettings());
  const CovarianceParts parts = CovariancePartsOf(Context(), el, fit, geometry, orvfit::BuildersFitSettings());
  const Matrix6 expected = f * f * parts.data + k * k * parts.prior;
  const Matrix6 held = used.prior.root * used.prior.root.transpose();
  double worst = 0, worstInflated = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const double scale = std::sqrt(expected(i, i) * expected(j, j));
      worst = std::max(worst, std::fabs(held(i, j) - expected(i, j)) / scale);
      worstInflated = std::max(worstInflated, std::fabs(fit.inflated(i, j) - expected(i, j)) / scale);
    }
  // f and k are published to 0.001: 0.2 % of f^2 or k^2 at most.
  EXPECT_LT(worst, 2e-3) << "the prior held is not f^2 data + k^2 prior with f " << f << ", k " << k;
  // The case tells the scaled covariance from the fit's own.
  EXPECT_GT(worstInflated, 0.05) << "f " << f << " and k " << k << " leave the fit's covariance as it was";
  EXPECT_EQ(used.prior.state, shipped);
  EXPECT_FALSE(used.prior.diagonal);
}

// Lysithea's f and Ananke's k are far from 1.
INSTANTIATE_TEST_SUITE_P(Refit, ShippedPriorCase, ::testing::Values(10, 12),
                         [](const auto& info) { return "J" + std::to_string(info.param); });

struct SigmaAt {
  double major = 0, minor = 0;
};

std::vector<SigmaAt> SigmasOf(const std::string& sigPath, const std::vector<double>& dates) {
  const orvane::UncertaintyFile file = orvane::UncertaintyFile::Read(sigPath, sigPath);
  std::vector<SigmaAt> out;
  for (double jd : dates) {
    const orvane::PlaceUncertainty u = orvane::UncertaintyAt(file, jd);
    out.push_back({u.known ? u.majorArcsec : NAN, u.known ? u.minorArcsec : NAN});
  }
  return out;
}

// The residual plots' points against orvane-oc's O-C of the same
// observations: before, through the shipped files (the records orvane-fit
// read); after, through the files it wrote; to 1 mas, each with the orbit's
// sigma of that folder's uncertainty file.
class NoSink : public orvane::oc::OcSink {
 public:
  void Record(const orvane::oc::OcRecord&) override {}
  void Problem(const orvane::oc::LineProblem&) override {}
};

void ExpectPlotsShowTheOc(const orvfit::SatelliteRefit& r, const std::string& out) {
  ASSERT_EQ(r.records.size(), r.fit.observations.size());
  ASSERT_EQ(r.throughFiles.size(), r.fit.observations.size());
  for (const bool after : {false, true}) {
    orvane::Ephemeris ephemeris(after ? out : kData);
    std::string unavailable;
    orvane::oc::SiteBook book({}, orvane::oc::SiteTablePath(kData, "", unavailable));
    NoSink none;
    orvane::oc::OcRun run(ephemeris, book, 1.0, none);
    const std::vector<orvane::observations::Residual> list = orvfit::PlottedResiduals(r, after, run);
    ASSERT_EQ(list.size(), r.records.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const double ra = after ? r.throughFiles[i].ra : r.records[i].ocRa;
      const double dec = after ? r.throughFiles[i].dec : r.records[i].ocDec;
      EXPECT_NEAR(list[i].dRaCosDecArcsec, ra, 1e-3) << (after ? "after " : "before ") << i;
      EXPECT_NEAR(list[i].dDecArcsec, dec, 1e-3) << (after ? "after " : "before ") << i;
      EXPECT_EQ(list[i].jdUtc, r.records[i].observation.jdUtc);
      EXPECT_EQ(list[i].site, "874");
      double see = 0, sen = 0, snn = 0;
      ASSERT_TRUE(run.OrbitCovariance(r.records[i].observation, see, sen, snn));
      EXPECT_DOUBLE_EQ(list[i].sigmaDecArcsec, std::sqrt(snn));
    }
  }
}

// sigma-curve.tsv of a refitted folder: the other satellites' rows as the
// data folder has them, the refitted satellite's from its new uncertainty
// (its sigma_major where the new J<n>.SIG has a value, to the file's 2 %
// interpolation, and not the old curve).
void ExpectSigmaCurveOfTheRefit(const std::string& out, const std::string& satellite) {
  auto rows = [](const std::string& path) {
    std::istringstream in(Slurp(path));
    std::vector<std::vector<std::string>> table;
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      std::istringstream fields(line);
      for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
      table.push_back(cells);
    }
    return table;
  };
  const auto before = rows(kData + "/sigma-curve.tsv"), after = rows(out + "/sigma-curve.tsv");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], before[0]);
  std::vector<std::vector<std::string>> othersBefore, othersAfter;
  for (size_t i = 1; i < before.size(); ++i)
    if (before[i][0] != satellite) othersBefore.push_back(before[i]);
  const orvane::UncertaintyFile sig = orvane::UncertaintyFile::Read(out + "/" + satellite + ".SIG", satellite);
  int own = 0, moved = 0;
  for (size_t i = 1; i < after.size(); ++i) {
    if (after[i][0] != satellite) {
      othersAfter.push_back(after[i]);
      continue;
    }
    ++own;
    const double jd = std::stod(after[i][1]), major = std::stod(after[i][2]);
    const orvane::PlaceUncertainty u = orvane::UncertaintyAt(sig, jd);
    if (!u.known) continue;
    EXPECT_NEAR(major, u.majorArcsec, 0.02 * u.majorArcsec + 1e-5) << satellite << " JD " << after[i][1];
    for (size_t j = 1; j < before.size(); ++j)
      if (before[j][0] == satellite && before[j][1] == after[i][1] && before[j][2] != after[i][2]) ++moved;
  }
  EXPECT_EQ(othersAfter, othersBefore);
  EXPECT_GT(own, 100);
  EXPECT_GT(moved, own / 2) << "the refitted satellite's curve is the old one";
}

orvfit::RunResult Refit(const std::string& obs, const std::string& out) {
  orvfit::Options o;
  o.dataDir = kData;
  o.outDir = out;
  o.files = {obs};
  o.threads = 1;
  o.elementsPath = ORVANE_MKXYZ_ELEMENTS;
  o.catalogueDir = kCatalogue;
  o.obsCodesPath = kObsCodes;
  return orvfit::RunRefit(o);
}

// Leda's J13.SIG after refits from 2 and 24 nights (2025-11 to 2026-06) that
// agree with the shipped orbit, against the shipped file: far from the new
// nights the ellipse stays the shipped one, over them it shrinks, and more
// nights shrink it more.
TEST(RefitUncertainty, AgreeingObservationsKeepTheShippedSigmaAndMoreShrinkIt) {
  SKIP_WITHOUT_SWISS_EPHEMERIS();
  const fs::path work = fs::path(ORVANE_TEST_WORK_DIR) / "refit-sigma";
  fs::remove_all(work);
  fs::create_directories(work);
  // Every half year, 1900-2048 (from 2 January 1900: the files start at 1900-01-01 0h TT).
  std::vector<double> dates;
  for (double jd = 2415021.5; jd < 2469258.5; jd += 182.625) dates.push_back(jd);
  const std::vector<SigmaAt> shipped = SigmasOf(kData + "/J13.SIG", dates);

  std::vector<std::vector<SigmaAt>> refits;
  for (int nights : {2, 24}) {
    const std::string obs = (work / ("leda-" + std::to_string(nights) + ".mpc")).string();
    // Four a night, 9 days apart from 2025-11-01, 0.05" of noise.
    orvtest::AgreeingPlan plan;
    plan.moon = 13;
    plan.nights = nights;
    ASSERT_EQ(orvtest::WriteAgreeingObservations(kData, obs, plan), "");
    const std::string out = (work / ("out-" + std::to_string(nights))).string();
    const orvfit::RunResult r = Refit(obs, out);
    ASSERT_EQ(r.refits.size(), 1u);
    EXPECT_EQ(r.problems, 0);
    EXPECT_EQ(r.refits[0].fit.observations.size(), static_cast<size_t>(4 * nights));
    refits.push_back(SigmasOf(out + "/J13.SIG", dates));
    ExpectPlotsShowTheOc(r.refits[0], out);
    ExpectSigmaCurveOfTheRefit(out, "J13");
  }
  const double kNewFirst = 2460980.5 - 365.25, kNewLast = 2460980.5 + 9 * 24 + 365.25;
  int far = 0, near = 0;
  double farMajor2 = 0, farMinor2 = 0;
  for (size_t d = 0; d < dates.size(); ++d) {
    const double jd = dates[d];
    const SigmaAt& s = shipped[d];
    const SigmaAt& few = refits[0][d];
    const SigmaAt& more = refits[1][d];
    ASSERT_TRUE(std::isfinite(s.major) && std::isfinite(few.major) && std::isfinite(more.major)) << "JD " << jd;
    if (jd < 2451544.5) {
      // Before 2000, a quarter of a century and more from the new nights:
      // two of them leave the shipped ellipse as it was, on the whole (the
      // J2 term and the orbit's phase move the minor axis most).
      ++far;
      const double major = std::log(few.major / s.major), minor = std::log(few.minor / s.minor);
      farMajor2 += major * major;
      farMinor2 += minor * minor;
      EXPECT_LT(std::fabs(major), std::log(1.3)) << "JD " << jd;
    } else if (jd >= kNewFirst && jd <= kNewLast) {
      // Within a year of the new nights: smaller than the shipped ellipse
      // with two nights, and less than half that with twenty-four.
      ++near;
      EXPECT_LT(few.major, 0.9 * s.major) << "JD " << jd;
      EXPECT_LT(more.major, 0.5 * few.major) << "JD " << jd;
    } else if (jd > kNewLast) {
      // After them: more nights, never a larger ellipse.
      EXPECT_LE(more.major, few.major * 1.02) << "JD " << jd;
    }
  }
  EXPECT_GT(far, 190);
  // RMS of the logarithm of the ratio: 8 % for the major axis, 20 % for the minor.
  EXPECT_LT(std::sqrt(farMajor2 / far), 0.08);
  EXPECT_LT(std::sqrt(farMinor2 / far), 0.2);
  EXPECT_GE(near, 4);
}

}  // namespace
