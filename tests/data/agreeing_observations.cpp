#include "agreeing_observations.h"

#include <erfa.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

#include "core/constants.h"
#include "core/ephemeris/ephemeris.h"
#include "core/observations/observations.h"
#include "oc.h"

namespace orvtest {

namespace {

// An MPC line at `jdUtc` (its day to six decimals) of the ICRS place.
std::string MpcLine(int moon, const std::string& site, double jdUtc, double raHours, double decDegrees) {
  int year = 0, month = 0, day = 0;
  double fraction = 0;
  eraJd2cal(jdUtc, 0.0, &year, &month, &day, &fraction);
  const long long ms = std::llround(raHours * 3600e3);
  const long long cas = std::llround(std::fabs(decDegrees) * 3600e2);
  char line[128];
  std::snprintf(line, sizeof line,
                "J%03dS         C%04d %02d %09.6f%02lld %02lld %06.3f%c%02lld %02lld %05.2f         18.0 V      %3s",
                moon, year, month, day + fraction, ms / 3600000, ms / 60000 % 60,
                static_cast<double>(ms % 60000) / 1000.0, decDegrees < 0 ? '-' : '+', cas / 360000, cas / 6000 % 60,
                static_cast<double>(cas % 6000) / 100.0, site.c_str());
  return line;
}

}  // namespace

std::string WriteAgreeingObservations(const std::string& dataDir, const std::string& path, const AgreeingPlan& plan) {
  orvane::Ephemeris ephemeris(dataDir);
  std::string unavailable;
  orvane::oc::SiteBook book({}, orvane::oc::SiteTablePath(dataDir, "", unavailable));
  orvane::Site site;
  std::string why;
  if (!book.Find(plan.site, site, why)) return "site " + plan.site + ": " + why + unavailable;
  std::mt19937 random(plan.seed);
  std::normal_distribution<double> gauss(0.0, plan.noiseArcsec);
  std::ofstream out(path);
  for (int n = 0; n < plan.nights; ++n)
    for (int i = 0; i < plan.perNight; ++i) {
      // To the microday, as the line says it.
      const double jdUtc = std::round((plan.firstJdUtc + plan.nightStep * n + i * 20.0 / 1440.0) * 1e6) / 1e6;
      double tt = 0;
      if (!orvane::observations::TerrestrialTimeOfUtc(jdUtc, tt)) return "no TT at JD " + std::to_string(jdUtc);
      const orvane::Place p = ephemeris.Topocentric(plan.moon, tt, site);
      double ra = 0, dec = 0;
      orvane::observations::J2000PlaceToIcrs(p.ra, p.dec, ra, dec);
      dec += gauss(random) / 3600.0;
      ra += gauss(random) / 3600.0 / 15.0 / std::cos(dec * orvane::Pi / 180.0);
      if (ra < 0) ra += 24.0;
      if (ra >= 24.0) ra -= 24.0;
      out << MpcLine(plan.moon, plan.site, jdUtc, ra, dec) << "\n";
    }
  out.close();
  return out ? "" : "cannot write " + path;
}

}  // namespace orvtest
