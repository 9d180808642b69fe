#include "core/ephemeris/astrometric_place.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "core/datetime/angles.h"
#include "core/ephemeris/ephemeris.h"
#include "core/errors.h"
#include "core/ephemeris/satellites.h"

namespace orvane {
namespace {

// No place of Jupiter or of its satellites lies this far from the Earth
// (Jupiter is never 7 au away): a longer distance comes from a position
// file's values, or a site's, that are not a real position.
constexpr double MaxPlausibleDistance = 100.0;  // au

// Without overflow: a vector of 1e200 au has a length.
double Length(const double v[3]) { return std::hypot(v[0], v[1], v[2]); }
bool Finite(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// One of the vectors a place is made of, and where it comes from.
struct Source {
  std::string name;  // a file's name, or "the site"
  const double* v;
};

// The source to blame for a place that cannot be: the first vector that is
// not a finite number, otherwise the longest.
std::string Blame(std::initializer_list<Source> sources) {
  const Source* worst = nullptr;
  double longest = -1.0;
  for (const Source& s : sources) {
    if (!Finite(s.v)) return s.name + " gives a vector that is not a finite number";
    const double length = Length(s.v);
    if (!(length <= longest)) {
      longest = length;
      worst = &s;
    }
  }
  if (!worst) return {};
  return worst->name + " gives a vector of " + Number(longest) + " au";
}

// The place of the direction D at the light time's distance rho.
Place PlaceOf(const double D[3], double jov, double rho) {
  Place place;
  place.ra = ArcTan2(D[1], D[0]) / Pi * 12.0;
  if (place.ra < 0) place.ra = place.ra + 24.0;
  place.dec = ArcTan2(D[2], std::sqrt(D[0] * D[0] + D[1] * D[1])) / Pi * 180.0;
  place.jovicentricDistance = jov;
  place.distance = rho;
  return place;
}

// moon 0: Jupiter's centre itself.
Place LightTimePlace(Ephemeris& eph, int moon, double tt, const double observer[3]) {
  double B[3], M[3], E[3], S[3] = {0.0, 0.0, 0.0}, J[3] = {0.0, 0.0, 0.0};
  // The observer at tt: the Earth-Moon barycentre minus BARYCENT is the
  // Earth's centre, plus the site.
  eph.Barycent(tt, B);
  eph.Emb(tt, M);
  for (int i = 0; i < 3; ++i) E[i] = M[i] - B[i] + observer[i];
  if (moon != 0) eph.Moon(moon, tt, S);
  const double jov = std::sqrt(S[0] * S[0] + S[1] * S[1] + S[2] * S[2]);
  const std::string& moonFile = moon != 0 ? eph.MoonFile(moon).Name() : std::string();
  auto blame = [&] {
    const Source barycent{eph.File(Ephemeris::Barycentre).Name(), B};
    const Source emb{eph.File(Ephemeris::EarthMoon).Name(), M};
    const Source jupiter{eph.File(Ephemeris::JupiterCentre).Name(), J};
    const Source site{"the site", observer};
    return moon != 0 ? Blame({barycent, emb, jupiter, {moonFile, S}, site}) : Blame({barycent, emb, jupiter, site});
  };
  // The body where it was when the light left it: the satellite's file and
  // Jupiter's at the emission instant (the satellite's at tt was read above).
  LightTimeIteration it;
  double lastJ[3] = {0.0, 0.0, 0.0}, lastS[3] = {0.0, 0.0, 0.0};
  auto body = [&](int pass, double t, double p[3]) {
    if (pass > 1)
      for (int i = 0; i < 3; ++i) {
        lastJ[i] = J[i];
        lastS[i] = S[i];
      }
    try {
      if (moon != 0 && pass > 1) eph.Moon(moon, t, S);
      eph.Jupiter(t, J);
    } catch (const ValidityError& e) {
      // The light time took the instant out of a file's validity: when no
      // real position is that far, say whose values made the distance.
      if (pass > 1 && !(it.distance <= MaxPlausibleDistance))
        throw ValidityError(e.file(), e.instant(),
                            "a light time of " + Number(it.lightTime) + " days, from a distance of " +
                                Number(it.distance) + " au: " + blame());
      throw;
    }
    for (int i = 0; i < 3; ++i) p[i] = S[i] + J[i];
  };
  switch (IterateLightTime(tt, E, body, it)) {
    case LightTimeEnd::Converged:
      break;
    case LightTimeEnd::NotFinite:
      throw ConvergenceError("Light-time iteration: the positions are not finite numbers (" + blame() + ")");
    case LightTimeEnd::TooManyPasses: {
      // Only Jupiter and the satellite move with the light time: the one
      // whose position jumps most between the last passes keeps it moving.
      double dJ[3], dS[3];
      for (int i = 0; i < 3; ++i) {
        dJ[i] = J[i] - lastJ[i];
        dS[i] = S[i] - lastS[i];
      }
      const bool jupiter = moon == 0 || !(Length(dS) > Length(dJ));
      throw ConvergenceError("Light-time iteration does not converge after " + std::to_string(LightTimeMaxPasses) +
                             " passes (" + (jupiter ? eph.File(Ephemeris::JupiterCentre).Name() : moonFile) +
                             " gives positions " + Number(Length(jupiter ? dJ : dS)) +
                             " au apart at two light times " + Number(it.change) + " days apart)");
    }
  }
  return PlaceOf(it.difference, jov, it.distance);
}

// The places of the BatchLanes instants tt from the observers O, lane by
// lane what LightTimePlace computes: the files evaluated for the eight
// instants at once, the light time iterated for each lane until it settles,
// a lane that settles keeping its result while the others go on. False
// when a lane meets what the batch leaves to LightTimePlace (a file that
// refuses an instant, a light time that is not finite or does not settle):
// the caller then computes the lanes one by one, which says what failed.
bool BatchPlaces(Ephemeris& eph, int moon, const double tt[BatchLanes], const double O[BatchLanes][3],
                 Place out[BatchLanes]) {
  double B[BatchLanes][3], M[BatchLanes][3], E[BatchLanes][3], S[BatchLanes][3] = {}, J[BatchLanes][3];
  double next[BatchLanes][3], D[BatchLanes][3];
  double jov[BatchLanes], previous[BatchLanes], tp[BatchLanes], rho[BatchLanes];
  bool settled[BatchLanes];
  try {
    eph.Barycent(tt, B);
    eph.Emb(tt, M);
    if (moon != 0) eph.Moon(moon, tt, S);
  } catch (const Error&) {
    return false;
  }
  for (int l = 0; l < BatchLanes; ++l) {
    for (int i = 0; i < 3; ++i) E[l][i] = M[l][i] - B[l][i] + O[l][i];
    jov[l] = std::sqrt(S[l][0] * S[l][0] + S[l][1] * S[l][1] + S[l][2] * S[l][2]);
    previous[l] = 0.0;
    tp[l] = tt[l];
    settled[l] = false;
  }
  int unsettled = BatchLanes;
  for (int pass = 1; unsettled > 0; ++pass) {
    // A settled lane is evaluated again at its last instant, and the result
    // dropped.
    try {
      if (moon != 0 && pass > 1) eph.Moon(moon, tp, next);
      eph.Jupiter(tp, J);
    } catch (const Error&) {
      return false;
    }
    for (int l = 0; l < BatchLanes; ++l) {
      if (settled[l]) continue;
      if (moon != 0 && pass > 1)
        for (int i = 0; i < 3; ++i) S[l][i] = next[l][i];
      for (int i = 0; i < 3; ++i) D[l][i] = S[l][i] + J[l][i] - E[l][i];
      rho[l] = std::sqrt(D[l][0] * D[l][0] + D[l][1] * D[l][1] + D[l][2] * D[l][2]);
      const double tau = LightTimeFactor * rho[l];
      if (!std::isfinite(tau)) return false;
      if (std::fabs(tau - previous[l]) <= LightTimeTolerance) {
        settled[l] = true;
        --unsettled;
        continue;
      }
      if (pass >= LightTimeMaxPasses) return false;
      tp[l] = tt[l] - tau;
      previous[l] = tau;
    }
  }
  for (int l = 0; l < BatchLanes; ++l) out[l] = PlaceOf(D[l], jov[l], rho[l]);
  return true;
}

void CheckMoon(int moon) {
  if (!IsMoonNumber(moon)) throw Error("J" + std::to_string(moon) + " is not a satellite of the program");
}

// Fewer instants than this go one by one: the batch costs what eight do.
constexpr size_t kBatchAtLeast = 3;

}  // namespace

void AstrometricPlaces(Ephemeris& ephemeris, int moon, std::span<const double> tt, const ObserverAt& observer,
                       std::span<Place> out, size_t* done) {
  AstrometricPlaces(ephemeris, moon, tt, observer, ObserverLanes(), out, done);
}

void AstrometricPlaces(Ephemeris& ephemeris, int moon, std::span<const double> tt, const ObserverAt& observer,
                       const ObserverLanes& lanes, std::span<Place> out, size_t* done) {
  if (done) *done = 0;
  if (tt.empty()) return;
  if (moon != 0) CheckMoon(moon);
  if (out.size() < tt.size()) throw Error("room for " + std::to_string(out.size()) + " places, not " + std::to_string(tt.size()));
  double O[BatchLanes][3];
  for (size_t first = 0; first < tt.size(); first += BatchLanes) {
    const size_t n = std::min<size_t>(BatchLanes, tt.size() - first);
    if (n >= kBatchAtLeast) {
      // The lanes past the last instant repeat it.
      double lane[BatchLanes];
      Place place[BatchLanes];
      bool batched = true;
      try {
        for (size_t l = 0; l < BatchLanes; ++l) lane[l] = tt[first + std::min(l, n - 1)];
        if (lanes) {
          lanes(lane, O);
        } else {
          for (size_t l = 0; l < BatchLanes; ++l) {
            if (l < n)
              observer(lane[l], O[l]);
            else
              for (int i = 0; i < 3; ++i) O[l][i] = O[n - 1][i];
          }
        }
        batched = BatchPlaces(ephemeris, moon, lane, O, place);
      } catch (const Error&) {
        batched = false;
      }
      if (batched) {
        for (size_t l = 0; l < n; ++l) out[first + l] = place[l];
        if (done) *done = first + n;
        continue;
      }
    }
    for (size_t l = 0; l < n; ++l) {
      double o[3];
      observer(tt[first + l], o);
      out[first + l] = LightTimePlace(ephemeris, moon, tt[first + l], o);
      if (done) *done = first + l + 1;
    }
  }
}

Place AstrometricPlace(Ephemeris& ephemeris, int moon, double tt, const double observer[3]) {
  CheckMoon(moon);
  return LightTimePlace(ephemeris, moon, tt, observer);
}

Place JupiterAstrometricPlace(Ephemeris& ephemeris, double tt, const double observer[3]) {
  return LightTimePlace(ephemeris, 0, tt, observer);
}

Place GeocentricPlace(Ephemeris& ephemeris, int moon, double tt) {
  CheckMoon(moon);
  const double origin[3] = {0.0, 0.0, 0.0};
  return LightTimePlace(ephemeris, moon, tt, origin);
}

Place TopocentricPlace(Ephemeris& ephemeris, int moon, double tt, double rhoCosPhi, double rhoSinPhi,
                       double westLongitude) {
  CheckMoon(moon);
  double O[3];
  ephemeris.Orientation().ObserverVector(rhoCosPhi, rhoSinPhi, westLongitude, tt, O);
  return LightTimePlace(ephemeris, moon, tt, O);
}

}  // namespace orvane
