// The visual magnitudes against independent values: the H, G phase law
// and the distance terms against Swiss Ephemeris' magnitude of Ceres
// (swe_pheno computes it by the same published law from its own H and G),
// the phase law against values worked by hand from Bowell et al.'s
// formula, and the satellites' absolute magnitudes against the magnitudes
// measured on the CCD frames of the Gomes-Junior et al. (2015) catalogue;
// the absolute magnitudes as published, and as the guide lists them.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/ephemeris/ephemeris.h"
#include "core/observations/observations.h"
#include "core/observing/magnitude.h"
#include "core/observing/observing.h"
#include "swiss_sun_moon.h"

namespace orvane {
namespace {

bool SwissDataInstalled() {
  double x[6];
  char err[AS_MAXCH] = "";
  swe_set_ephe_path(ORVANE_SWE_EPHE_DIR);
  const int32 got = swe_calc(2451545.0, SE_CERES, SEFLG_SWIEPH, x, err);
  return got >= 0 && (got & SEFLG_SWIEPH) != 0;
}

// The absolute magnitudes V(1,0) as published: the Explanatory Supplement
// to the Astronomical Almanac (Seidelmann 1992, table 15.10) for all, and
// for Himalia also the H of Tholen's planetary-satellite file for WISE
// (WSDC D-I151, 2009), 8.14. The text is the guide's, "Name value".
struct AbsoluteCase {
  int moon;
  const char* guide;
  double h;
};
const AbsoluteCase kAbsoluteCases[] = {
    {1, "Io -1.68", -1.68},       {2, "Europa -1.41", -1.41},  {3, "Ganymede -2.09", -2.09},
    {4, "Callisto -1.05", -1.05}, {6, "Himalia 8.14", 8.14},   {7, "Elara 10.07", 10.07},
    {8, "Pasiphae 10.33", 10.33}, {9, "Sinope 11.6", 11.6},    {10, "Lysithea 11.7", 11.7},
    {11, "Carme 11.3", 11.3},     {12, "Ananke 12.2", 12.2},   {13, "Leda 13.5", 13.5},
};

TEST(AbsoluteMagnitude, AreThePublishedValuesAndTheGuidesList) {
  std::ifstream in(std::string(ORVANE_DATA_DIR) + "/ORVGUIDE.HLP");
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  // The guide's lines folded into one, as its paragraph reads.
  std::string guide = text.str();
  std::replace(guide.begin(), guide.end(), '\n', ' ');
  for (const AbsoluteCase& c : kAbsoluteCases) {
    EXPECT_EQ(AbsoluteMagnitude(c.moon), c.h) << c.guide;
    EXPECT_NE(guide.find(std::string(c.guide) + (c.moon == 13 ? "." : ",")), std::string::npos)
        << "the guide does not list " << c.guide;
  }
  for (const int none : {-1, 0, 5, 14}) EXPECT_TRUE(std::isnan(AbsoluteMagnitude(none))) << none;
}

// The phase term -2.5 log10((1 - G) Phi1 + G Phi2) worked by hand (to 4
// decimals) from Phi_i = exp(-A_i tan(alpha/2)^B_i), A1 = 3.33, B1 = 0.63,
// A2 = 1.87, B2 = 1.22 (Bowell et al. 1989, Asteroids II, p. 549). At 90
// degrees tan(alpha/2) = 1: Phi1 = e^-3.33 = 0.035793, Phi2 = e^-1.87 =
// 0.154124.
struct PhaseCase {
  double alpha, slope, term;
};
const PhaseCase kPhaseCases[] = {
    {0.0, 0.15, 0.0},
    {90.0, 0.15, 3.1783},  // -2.5 log10(0.85 x 0.035793 + 0.15 x 0.154124)
    {90.0, 0.0, 3.6155},   // 2.5 x 3.33 / ln 10
    {90.0, 1.0, 2.0303},   // 2.5 x 1.87 / ln 10
    {10.0, 0.15, 0.6470},  // tan 5 deg = 0.087489: Phi1 = 0.48793, Phi2 = 0.90871
    {10.0, 0.40, 0.4573},
};

TEST(PhaseLaw, AgreesWithValuesWorkedByHandFromBowellsFormula) {
  for (const PhaseCase& c : kPhaseCases)
    EXPECT_NEAR(PhaseTerm(c.alpha, c.slope), c.term, 2e-4) << "alpha " << c.alpha << " G " << c.slope;
  // Fainter the larger the phase, at any slope parameter.
  for (double g : {0.0, 0.15, 0.5})
    for (double a = 0.0; a < 120.0; a += 1.0) EXPECT_LT(PhaseTerm(a, g), PhaseTerm(a + 1.0, g)) << a;
}

// Swiss Ephemeris gives Ceres the Minor Planet Center's H = 3.34, G = 0.12
// and applies the H, G law with the heliocentric and geocentric distances;
// our V from the same distances and phase angle must give its magnitude,
// over three years of phase angles from 2 to 23 degrees.
TEST(VisualMagnitude, AgreesWithSwissEphemerisForCeres) {
  if (!SwissDataInstalled()) GTEST_SKIP() << "Swiss Ephemeris data not installed (swe-basic-data)";
  double smallest = 180.0, largest = 0.0;
  for (double t = 2460000.5; t < 2460000.5 + 3 * 365.25; t += 11.0) {
    double attr[20], geo[6], helio[6];
    char err[AS_MAXCH] = "";
    ASSERT_GE(swe_pheno(t, SE_CERES, SEFLG_SWIEPH, attr, err), 0) << err;
    ASSERT_GE(swe_calc(t, SE_CERES, SEFLG_SWIEPH, geo, err), 0) << err;
    ASSERT_GE(swe_calc(t, SE_CERES, SEFLG_SWIEPH | SEFLG_HELCTR, helio, err), 0) << err;
    EXPECT_NEAR(VisualMagnitude(3.34, helio[2], geo[2], attr[0], 0.12), attr[4], 2e-3) << "JD " << t;
    smallest = std::min(smallest, attr[0]);
    largest = std::max(largest, attr[0]);
  }
  EXPECT_LT(smallest, 3.0);
  EXPECT_GT(largest, 20.0);
}

// The magnitudes measured on the catalogue's frames in the R band, against
// our V at the same instants and sites: V - R must come out near the
// satellites' measured colours (V - R = 0.4 for Himalia and the others of
// its kind, Rettig et al. 2001, Icarus 154, 313; Grav et al. 2003, Icarus
// 166, 33). The catalogue calls its magnitudes rough; the medians over the
// nights of each satellite stand between 0.26 and 0.86 (within 0.45 +/-
// 0.55), and a satellite's absolute magnitude off by a magnitude either
// way leaves the band.
TEST(VisualMagnitude, SatellitesAgreeWithTheCataloguesMagnitudes) {
  if (!SwissDataInstalled()) GTEST_SKIP() << "Swiss Ephemeris data not installed (swe-basic-data)";
  Ephemeris eph(ORVANE_DATA_DIR);
  test::SwissSunMoon sunMoon;
  Observing observing(eph, sunMoon);
  // The catalogue's three sites in the Minor Planet Center's list.
  const std::map<std::string, Site> sites = {{"874", {314.41735, -0.380986, 0.924359}},
                                             {"511", {5.7157, 0.69034, 0.72140}},
                                             {"809", {289.26626, -0.486052, 0.873440}}};
  for (int moon = 6; moon <= 13; ++moon) {
    const std::string name = observations::MoonName(moon);
    std::ifstream in(std::string(ORVANE_DATA_DIR) + "/sources/observations/" + name + ".dat");
    ASSERT_TRUE(in) << name;
    std::vector<double> vMinusR;
    std::string line, why;
    while (std::getline(in, line)) {
      observations::Observation o;
      if (line.size() < 70 || line.substr(61, 2) != "R " || !observations::ParseCatalogueLine(line, moon, o, why))
        continue;
      const double r = std::stod(line.substr(56, 4));
      double tt;
      ASSERT_TRUE(observations::TerrestrialTimeOfUtc(o.jdUtc, tt));
      vMinusR.push_back(observing.At(moon, tt, sites.at(o.site)).vMagnitude - r);
    }
    ASSERT_GT(vMinusR.size(), 30u) << name;
    std::nth_element(vMinusR.begin(), vMinusR.begin() + vMinusR.size() / 2, vMinusR.end());
    const double median = vMinusR[vMinusR.size() / 2];
    EXPECT_NEAR(median, 0.45, 0.55) << name << ": median V - R over " << vMinusR.size() << " frames";
    std::printf("%-9s V - R %+.2f (%zu frames)\n", name.c_str(), median, vMinusR.size());
  }
}

}  // namespace
}  // namespace orvane
