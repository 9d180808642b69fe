#include "swiss_source.h"

#include <swephexp.h>

#include <cmath>
#include <mutex>

namespace mkxyz {

namespace {

std::string& PathStorage() {
  static std::string path = ORVANE_SWE_EPHE_DIR;
  return path;
}
std::mutex path_mutex;

// Swiss Ephemeris keeps its state per thread: every thread sets the path once.
thread_local std::string thread_path;

void EnsureThreadPath() {
  std::string wanted;
  {
    std::lock_guard<std::mutex> lock(path_mutex);
    wanted = PathStorage();
  }
  if (thread_path != wanted) {
    swe_set_ephe_path(wanted.c_str());
    thread_path = wanted;
  }
}

constexpr int32 kBaseFlags = SEFLG_SWIEPH | SEFLG_J2000 | SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_TRUEPOS |
                             SEFLG_NONUT | SEFLG_NOABERR | SEFLG_NOGDEFL | SEFLG_BARYCTR | SEFLG_SPEED;

const char* BodyName(Body b) {
  switch (b) {
    case Body::Sun: return "Sun";
    case Body::Earth: return "Earth";
    case Body::Moon: return "Moon";
    case Body::JupiterBarycentre: return "Jupiter barycentre";
    case Body::JupiterCentre: return "Jupiter centre";
    case Body::SaturnBarycentre: return "Saturn barycentre";
  }
  return "?";
}

}  // namespace

void SetEphemerisPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(path_mutex);
  PathStorage() = path;
}

const std::string& EphemerisPath() { return PathStorage(); }

State BarycentricState(Body body, double jd) {
  EnsureThreadPath();
  int32 ipl = SE_SUN;
  int32 flags = kBaseFlags;
  switch (body) {
    case Body::Sun: ipl = SE_SUN; break;
    case Body::Earth: ipl = SE_EARTH; break;
    case Body::Moon: ipl = SE_MOON; break;
    case Body::JupiterBarycentre: ipl = SE_JUPITER; break;
    case Body::JupiterCentre: ipl = SE_JUPITER; flags |= SEFLG_CENTER_BODY; break;
    case Body::SaturnBarycentre: ipl = SE_SATURN; break;
  }
  double x[6];
  char err[AS_MAXCH] = "";
  const int32 got = swe_calc(jd, ipl, flags, x, err);
  if (got < 0)
    throw SourceError(std::string("Swiss Ephemeris: ") + BodyName(body) + " at JD " + std::to_string(jd) + ": " + err);
  if (got != flags)
    throw SourceError(std::string("Swiss Ephemeris answered ") + BodyName(body) + " at JD " + std::to_string(jd) +
                      " with flags " + std::to_string(got) + " instead of " + std::to_string(flags) +
                      " (a data file is missing from " + EphemerisPath() + "?) " + err);
  for (double v : x)
    if (!std::isfinite(v)) throw SourceError(std::string("Swiss Ephemeris: non-finite ") + BodyName(body));
  return {x[0], x[1], x[2], x[3], x[4], x[5]};
}

Vec3 BarycentricPosition(Body body, double jd) {
  const State s = BarycentricState(body, jd);
  return {s[0], s[1], s[2]};
}

Vec3 EmbMinusEarth(double jd) {
  const Vec3 e = BarycentricPosition(Body::Earth, jd);
  const Vec3 m = BarycentricPosition(Body::Moon, jd);
  Vec3 r;
  for (int i = 0; i < 3; ++i) r[i] = (m[i] - e[i]) / (1.0 + kEarthMoonRatio);
  return r;
}

Vec3 EarthMoonBarycentre(double jd) {
  const Vec3 e = BarycentricPosition(Body::Earth, jd);
  const Vec3 m = BarycentricPosition(Body::Moon, jd);
  Vec3 r;
  for (int i = 0; i < 3; ++i) r[i] = e[i] + (m[i] - e[i]) / (1.0 + kEarthMoonRatio);
  return r;
}

Vec3 JupiterCentre(double jd) { return BarycentricPosition(Body::JupiterCentre, jd); }

State JupiterCentreOffset(double jd) {
  const State c = BarycentricState(Body::JupiterCentre, jd);
  const State b = BarycentricState(Body::JupiterBarycentre, jd);
  State d;
  for (int i = 0; i < 6; ++i) d[i] = c[i] - b[i];
  if (d[0] == 0.0 && d[1] == 0.0 && d[2] == 0.0)
    throw SourceError("Swiss Ephemeris gives no centre-of-body correction for Jupiter at JD " + std::to_string(jd) +
                      " (sat/sepm9599.se1 of swe-sat-data missing or not covering it)");
  return d;
}

bool SwissDataAvailable(std::string* why) {
  try {
    (void)BarycentricState(Body::Earth, 2451545.0);
    (void)BarycentricState(Body::Moon, 2451545.0);
    (void)JupiterCentreOffset(2451545.0);
    return true;
  } catch (const SourceError& e) {
    if (why) *why = e.what();
    return false;
  }
}

}  // namespace mkxyz
