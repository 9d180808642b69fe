/*
 * Turns an orbit fit into a table of 1-sigma position errors over a span of dates, with the report
 * that explains it. The fit's covariance is first scaled by two factors: f from refits that leave
 * nights out, k from the fit's shift away from its prior. SigmaNodes carries the scaled covariance
 * to each date by the transition matrix, adds the J2 term and projects the sum on the sky.
 * BuildSatelliteSigma runs this on ever denser grids until the parsed text interpolates well
 * enough, then fills the yearly curve and the quoted sigmas. WriteUncertaintyFile and the two
 * report functions work from that finished SatelliteSigma.
 */
#include "orbit_sigma.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "core/datetime/dates.h"
#include "core/ephemeris/satellites.h"
#include "core/ephemeris/sky_uncertainty.h"
#include "core/ephemeris/uncertainty.h"
#include "core/observations/observations.h"
#include "numbers.h"
#include "safe_files.h"

namespace mkxyz {

namespace {

using Vector6 = Eigen::Matrix<double, 6, 1>;
constexpr double kSecondsPerDay = 86400.0;
// The interpolation's largest error of sigma_major and sigma_minor, relative to sigma_major.
constexpr double kInterpolationTolerance = 0.02;
// ... or 2 mas, whichever is larger: where the error points along the line
// of sight, the ellipse shrinks for a few days to a few mas, and there 2 %
// of it would ask for a grid several times denser for errors of tenths of a
// mas, far below the observations' 50 mas.
constexpr double kInterpolationFloorArcsec = 0.002;

// The indices of `times` before `epoch`, going back from it, and after it,
// going forward: each side integrated in one pass away from the epoch
// (times at the epoch itself are on neither).
std::array<std::vector<size_t>, 2> SidesOf(double epoch, const std::vector<double>& times) {
  // Indices are returned instead of times, so that results integrated side by side can be put back
  // in the caller's order. Equal times keep separate indices.
  std::vector<size_t> back, fwd;
  for (size_t i = 0; i < times.size(); ++i) {
    if (times[i] < epoch) back.push_back(i);
    else if (times[i] > epoch) fwd.push_back(i);
  }
  // Descending order before the epoch and ascending after it keep each list monotonic away from
  // the start, as a single pass of the integrator needs.
  std::sort(back.begin(), back.end(), [&](size_t a, size_t b) { return times[a] > times[b]; });
  std::sort(fwd.begin(), fwd.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });
  return {std::move(back), std::move(fwd)};
}

// Keeps the order of `side`, so result k of an integration over these times belongs to index
// side[k].
std::vector<double> TimesOf(const std::vector<size_t>& side, const std::vector<double>& times) {
  std::vector<double> t;
  for (size_t i : side) t.push_back(times[i]);
  return t;
}

// The state and transition matrix at each of `times` (any order), from the
// state at `epoch`.
struct Carried {
  State state{};
  // At the epoch the state depends on itself alone, so the identity is the right value for a time
  // that no integration touches.
  Matrix6 phi = Matrix6::Identity();
};
// One integration a side serves all the times on it, and the rows are scattered back through the
// side's indices. out[i] therefore answers times[i], whatever order the times came in.
std::vector<Carried> CarryTo(const SatelliteContext& ctx, const State& x0, double epoch,
                             const std::vector<double>& times, double tolerance) {
  std::vector<Carried> out(times.size());
  // SidesOf leaves out times equal to the epoch, so every slot starts with the given state and an
  // identity matrix; the integrated slots are overwritten below.
  for (size_t i = 0; i < times.size(); ++i) out[i].state = x0;  // the epoch itself
  for (const std::vector<size_t>& side : SidesOf(epoch, times)) {
    if (side.empty()) continue;
    const auto s = IntegrateWithPartials(ctx.model, ctx.perturbers, x0, epoch, TimesOf(side, times), tolerance);
    for (size_t k = 0; k < side.size(); ++k) {
      Carried& c = out[side[k]];
      for (int i = 0; i < 6; ++i) {
        c.state[i] = s[k][i];
        // A row holds the 6 state components and then the 36 partials by rows: d state_i / d x0_j
        // stands at 6 + 6 i + j. For i = 2, j = 3 that is element 21.
        for (int j = 0; j < 6; ++j) c.phi(i, j) = s[k][6 + 6 * i + j];
      }
    }
  }
  return out;
}

// Positions only, in another model.
std::vector<Eigen::Vector3d> PositionsAt(const SatelliteContext& ctx, const State& x0, double epoch,
                                         const std::vector<double>& times, double tolerance) {
  // Filled with the starting position for the same reason as in CarryTo: a time at the epoch is on
  // neither side and keeps this value.
  std::vector<Eigen::Vector3d> out(times.size(), Eigen::Vector3d(x0[0], x0[1], x0[2]));
  for (const std::vector<size_t>& side : SidesOf(epoch, times)) {
    if (side.empty()) continue;
    const auto s = Integrate(ctx.model, ctx.perturbers, x0, epoch, TimesOf(side, times), tolerance);
    for (size_t k = 0; k < side.size(); ++k) out[side[k]] = Eigen::Vector3d(s[k][0], s[k][1], s[k][2]);
  }
  return out;
}

// East and north on the sky at the direction u: the core's basis.
void SkyBasis(const Eigen::Vector3d& u, Eigen::Vector3d& east, Eigen::Vector3d& north) {
  orvane::SkyBasis(u.data(), east.data(), north.data());
}

// A number printed by "%.*f" or "%.*g" written as short as it can be:
// trailing zeros, the leading zero, the exponent's sign and zeros left out,
// an exponent up to 6 written out (0.0120 is ".012", 1.42e+03 is "1420",
// 1.23e-05 is "1.23e-5").
std::string Compact(const std::string& text) {
  // Without an exponent `find` gives npos, the mantissa is then the whole text and the power 0, so
  // fixed and exponent forms go through the same steps.
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const int power = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
  const bool negative = !mantissa.empty() && mantissa[0] == '-';
  if (negative) mantissa = mantissa.substr(1);
  const size_t point = mantissa.find('.');
  std::string whole = mantissa.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
  std::string exponent;
  if (power > 0 && power <= 6) {
    // Shift the point.
    const std::string moved = frac + std::string(static_cast<size_t>(power), '0');
    // Zeros are appended first so that there are always enough digits to move. For 1.42e+03 the
    // fraction "42" becomes "42000", its first three digits join the "1" to give "1420", and no
    // fraction is left.
    whole += moved.substr(0, static_cast<size_t>(power));
    frac = frac.size() > static_cast<size_t>(power) ? frac.substr(static_cast<size_t>(power)) : std::string();
  } else if (power != 0) {
    exponent = "e" + std::to_string(power);
  }
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  // The leading zero goes only when a fraction remains; a plain "0" must keep its digit or nothing
  // would be printed.
  if (whole == "0" && !frac.empty()) whole.clear();
  std::string out = whole + (frac.empty() ? "" : "." + frac) + exponent;
  // Tested before the sign is put back, so a small negative value rounded to "-0.00" is written
  // "0" and not "-0".
  if (out.empty() || out == "0") return "0";
  return negative ? "-" + out : out;
}

// Three significant digits.
std::string Sig3(double v) {
  if (v == 0.0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3g", v);
  return Compact(buf);
}

// Fixed decimals.
std::string Decimals(double v, int digits) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return Compact(buf);
}

}  // namespace

// The labels are the keys by which SigmaReport sorts the shifts into columns, and the dates those
// at which the refits are compared. The epoch is whatever the caller passes; the report passes 0
// because it reads the labels alone.
std::vector<std::pair<std::string, double>> LeaveOutDates(double epoch) {
  return {{"1900-01-01", 2415020.5}, {"1950-01-01", 2433282.5}, {"2000-01-01", 2451544.5},
          {"epoch", epoch},          {"2048-07-01", 2469258.5}};
}

// `variants` and `variantStates` run in parallel: each state, given at the same epoch, is
// integrated in the model of its own context. `covariance` is that of the fitted state at the
// epoch in km and km/day. An empty variant list gives the fit's error alone, and a zero covariance
// the J2 term alone.
std::vector<SigmaNode> SigmaNodes(const SatelliteContext& ctx, const std::vector<const SatelliteContext*>& variants,
                                  const std::vector<State>& variantStates, const State& fitted, double epoch,
                                  const Matrix6& covariance, const std::vector<double>& times, double tolerance) {
  const std::vector<Carried> carried = CarryTo(ctx, fitted, epoch, times, tolerance);
  std::vector<std::vector<Eigen::Vector3d>> moved;
  for (size_t k = 0; k < variants.size(); ++k)
    moved.push_back(PositionsAt(*variants[k], variantStates[k], epoch, times, tolerance));
  std::vector<SigmaNode> out(times.size());
  for (size_t i = 0; i < times.size(); ++i) {
    SigmaNode& n = out[i];
    n.jd = times[i];
    // The three position rows of the transition matrix take the epoch's 6 x 6 covariance straight
    // to a 3 x 3 position covariance in km^2; the velocity's error at the date is not needed.
    const Eigen::Matrix<double, 3, 6> phi = carried[i].phi.topRows<3>();
    n.position = phi * covariance * phi.transpose();
    // The J2 term needs exactly two variants, one on each side of the nominal model; with another
    // number it is left out.
    if (moved.size() == 2) {
      // Half the difference is taken as a 1-sigma displacement, and its outer product adds
      // variance along that one direction. Orbits 400 km apart in x give j = 200 km and add 40000
      // km^2 to the xx element. Swapping the variants changes the sign of j but not the product.
      const Eigen::Vector3d j = 0.5 * (moved[1][i] - moved[0][i]);
      n.position += j * j.transpose();
    }
    // As seen from the Earth's centre at t: the satellite's geometric
    // direction (the light time moves it by some 1e-5 radian, nothing for a
    // projection of its error).
    const Vec3 earth = BarycentricPosition(Body::Earth, times[i]);
    const Vec3 jup = BarycentricPosition(Body::JupiterBarycentre, times[i]);
    Eigen::Vector3d d;
    // The integrated state is relative to the Jupiter system's barycentre in km, while the two
    // ephemeris vectors are in au, hence the factor on their difference alone.
    for (int q = 0; q < 3; ++q) d(q) = (jup[q] - earth[q]) * kAuKm + carried[i].state[q];
    n.distanceKm = d.norm();
    n.u = d / n.distanceKm;
    // The core's projection on the sky, the one every reader of the file
    // and the report use.
    double c[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) c[i][k] = n.position(i, k);
    const orvane::SkyCovariance sky = orvane::ProjectOnSky(c, n.u.data());
    // Milliarcseconds per km at this distance: about 0.34 at 6e8 km, so 100 km across the line of
    // sight show as 34 mas. The three sky terms are variances and take the square of it; the
    // fourth value, along the line of sight, is stored as it comes.
    const double toMas = orvane::observations::kArcsecPerRadian * 1000.0 / n.distanceKm;
    n.values = {sky.ee * toMas * toMas, sky.en * toMas * toMas, sky.nn * toMas * toMas, sky.along};
  }
  return out;
}

// Writes a short header and then one line a node. The nodes must be in time order, since each line
// gives the days since the one before and a reader recovers the dates by summing.
std::string UncertaintyText(const std::string& satellite, const std::string& name, const std::vector<SigmaNode>& nodes,
                            const std::vector<std::string>& comments) {
  std::string t = "ORVANE SATELLITE UNCERTAINTY 2\n";
  t += "# " + satellite + " " + name + "\n";
  for (const auto& c : comments) t += "# " + c + "\n";
  t += "satellite " + satellite + "\n";
  // Dates are rounded to whole hundredths before they are subtracted, so the rounding does not
  // build up over the file. Nodes at 10.006, 20.012 and 30.018 become 1001, 2001 and 3002; the
  // steps 10 and 10.01 still add up to 30.02 from the first.
  const auto hundredths = [](double jd) { return std::llround(jd * 100.0); };
  t += "first " + Fixed(nodes.empty() ? 0.0 : static_cast<double>(hundredths(nodes.front().jd)) / 100.0, 2) + "\n";
  t += "count " + std::to_string(nodes.size()) + "\n";
  // Starting from the first node itself makes its step 0: its date is already in the header.
  long long last = nodes.empty() ? 0 : hundredths(nodes.front().jd);
  for (const SigmaNode& n : nodes) {
    const long long at = hundredths(n.jd);
    t += Decimals(static_cast<double>(at - last) / 100.0, 2);
    last = at;
    // The ellipse: its axes to three significant digits each (a fourth
    // shrinks the interpolation's error by a tenth of a percent and needs no
    // fewer nodes), its angle to 0.1 degree (179.96 written 0).
    const orvane::PlaceUncertainty u = orvane::UncertaintyOfSky(n.values[0], n.values[1], n.values[2], n.values[3]);
    double pa = std::round(u.paDeg * 10.0) / 10.0;
    if (pa >= 180.0) pa -= 180.0;
    t += " " + Sig3(u.majorArcsec * 1000.0) + " " + Sig3(u.minorArcsec * 1000.0) + " " + Decimals(pa, 1) + " " +
         Sig3(u.distanceKm) + "\n";
  }
  return t;
}

// Gives the angle swept since `first` at daily instants, in radians and growing over all
// revolutions without wrapping at a full turn. EvenInTrueAnomaly inverts this relation between
// time and angle.
TrueAnomalyTrack TrackTrueAnomaly(const SatelliteContext& ctx, const State& x0, double epoch, double first,
                                  double last, double tolerance) {
  TrueAnomalyTrack track;
  std::vector<double>& days = track.days;
  std::vector<double>& angle = track.angle;
  // The angular rate |r x v| / r^2 on a daily grid, and its integral.
  for (double t = first; t < last; t += 1.0) days.push_back(t);
  // The loop stops short of `last`, so the end is added once and the final interval may be shorter
  // than a day.
  days.push_back(last);
  const auto carried = [&]() {
    std::vector<State> out(days.size());
    std::vector<size_t> back, fwd;
    // A day equal to the epoch goes to the forward side here, unlike in SidesOf, and needs the
    // nudge below.
    for (size_t i = 0; i < days.size(); ++i) (days[i] < epoch ? back : fwd).push_back(i);
    std::reverse(back.begin(), back.end());
    for (const auto* side : {&back, &fwd}) {
      std::vector<double> t;
      for (size_t i : *side) t.push_back(days[i]);
      if (t.empty()) continue;
      // Keeps the first requested time strictly after the starting epoch. Near JD 2.46 million
      // neighbouring doubles are about 4.7e-10 day apart, so 1e-9 is still a distinct time, and
      // the motion in it is negligible.
      if (t.front() == epoch) t.front() = epoch + 1e-9;
      // A hundred times looser than the caller's tolerance, 1e-10 for 1e-12: the states serve only
      // to find the angular rate, not the errors themselves.
      const auto st = Integrate(ctx.model, ctx.perturbers, x0, epoch, t, tolerance * 100);
      for (size_t k = 0; k < side->size(); ++k) out[(*side)[k]] = st[k];
    }
    return out;
  }();
  angle.assign(days.size(), 0.0);
  // The rate is a length over a square and so never negative. The angle therefore does not
  // decrease, which the search in EvenInTrueAnomaly relies on.
  auto rate = [](const State& s) {
    const Eigen::Vector3d r(s[0], s[1], s[2]), v(s[3], s[4], s[5]);
    return r.cross(v).norm() / r.squaredNorm();
  };
  // Trapezoidal rule over the actual interval, which also covers the shorter last one.
  for (size_t i = 1; i < days.size(); ++i)
    angle[i] = angle[i - 1] + 0.5 * (rate(carried[i - 1]) + rate(carried[i])) * (days[i] - days[i - 1]);
  return track;
}

// Equal steps of angle become unequal steps of time: short where the satellite moves fast near the
// pericentre, long far out. Both ends of the track are kept unrounded, so the grid covers the
// whole span.
std::vector<double> EvenInTrueAnomaly(const TrueAnomalyTrack& track, int perOrbit) {
  const std::vector<double>& days = track.days;
  const std::vector<double>& angle = track.angle;
  const double first = days.front(), last = days.back();
  // The instants where the angle passes multiples of the step (to 0.01 day).
  const long count = std::max(3L, static_cast<long>(std::ceil(angle.back() / (2 * 3.14159265358979323846 / perOrbit))));
  // The step is shrunk to fit a whole number of times. With 100 radians swept and 16 an orbit,
  // 254.6 steps round up to 255 and the step becomes 0.3922 instead of 0.3927. There are at least
  // three intervals.
  const double step = angle.back() / static_cast<double>(count);
  std::vector<double> out = {first};
  // The targets increase, so j moves forward only and the whole search is one pass over the track.
  size_t j = 1;
  for (long k = 1; k < count; ++k) {
    const double target = step * static_cast<double>(k);
    while (j + 1 < angle.size() && angle[j] < target) ++j;
    // Here angle[j - 1] lies below the target and angle[j] at or above it, so the divisor is
    // positive and f is the fraction of the interval.
    const double f = (target - angle[j - 1]) / (angle[j] - angle[j - 1]);
    const double t = std::round((days[j - 1] + f * (days[j] - days[j - 1])) * 100.0) / 100.0;
    // Rounding can bring a node onto the one before or onto the end; such a node is dropped to
    // keep the dates strictly increasing. The grid can thus hold fewer nodes than were asked for.
    if (t > out.back() && t < last) out.push_back(t);
  }
  out.push_back(last);
  return out;
}

// For a single grid. When several densities are tried on the same span, take the track once and
// call the other overload, since the integration is the costly part.
std::vector<double> EvenInTrueAnomaly(const SatelliteContext& ctx, const State& x0, double epoch, double first,
                                      double last, int perOrbit, double tolerance) {
  return EvenInTrueAnomaly(TrackTrueAnomaly(ctx, x0, epoch, first, last, tolerance), perOrbit);
}

// Finds f first, because the estimate of k subtracts the observations' part already scaled by f^2.
// Both factors are at least 1, so the fit's covariance is widened or left alone, never narrowed.
ScaledCovariance ScaledCovarianceOf(const SatelliteContext& ctx, const OsculatingElements& el, const OrbitFit& fit,
                                    const std::vector<ObservationGeometry>& geometry, const FitSettings& settings) {
  ScaledCovariance out;
  out.parts = CovariancePartsOf(ctx, el, fit, geometry, settings);
  const CovarianceParts& parts = out.parts;
  const double tol = settings.tolerance;

  // Leave nights out: the kept observations' nights in date order, dealt to the folds.
  std::map<long, int> foldOf;
  // The whole part of a Julian date changes at noon UTC, so observations at 20h and at 4h UTC,
  // with fractions .33 and .67, share one night. Nights whose observations were all rejected get
  // no fold.
  for (size_t i = 0; i < fit.observations.size(); ++i)
    if (!fit.rejected[i]) foldOf[static_cast<long>(std::floor(fit.observations[i].jdUtc))] = 0;
  {
    int rank = 0;
    // The map runs through the nights in date order, so neighbouring nights go to different folds
    // and each fold samples the whole span. With four folds, ten nights are dealt 3, 3, 2 and 2.
    for (auto& [night, fold] : foldOf) fold = rank++ % kLeaveOutFolds;
  }
  const auto dates = LeaveOutDates(el.epoch);
  std::vector<double> dateJd;
  for (const auto& d : dates) dateJd.push_back(d.second);
  // The transition matrices belong to the full fit's state and are shared by the folds: a refit's
  // shift is small enough to be carried linearly.
  const std::vector<Carried> atDates = CarryTo(ctx, fit.fitted, el.epoch, dateJd, tol);
  std::vector<SightLine> sights;
  for (double jd : dateJd) sights.push_back(SightLineAt(jd));
  FitSettings quick = settings;
  // The refits are wanted for their states alone, so the position uncertainties at these dates are
  // not worked out for each of them.
  quick.uncertaintyDates.clear();
  double sumZ2 = 0;
  int countZ = 0;
  for (int fold = 0; fold < kLeaveOutFolds; ++fold) {
    std::vector<char> leftOut(fit.observations.size(), 0);
    std::vector<Observation> list;
    std::vector<ObservationGeometry> geo;
    int nights = 0;
    for (const auto& [night, f] : foldOf) nights += f == fold;
    for (size_t i = 0; i < fit.observations.size(); ++i) {
      const auto it = foldOf.find(static_cast<long>(std::floor(fit.observations[i].jdUtc)));
      // A rejected observation follows its night when that night has kept ones; otherwise it stays
      // in the list of every refit. Each refit makes its own rejection.
      leftOut[i] = it != foldOf.end() && it->second == fold;
      if (!leftOut[i]) {
        list.push_back(fit.observations[i]);
        geo.push_back(geometry[i]);
      }
    }
    // Recorded before the empty fold is skipped, so the report still shows a count for each fold.
    out.foldNights.push_back(nights);
    if (nights == 0) continue;
    // Held to the same prior as the full fit, a condition of LeaveOutDifference: the covariance
    // below would not describe the shift otherwise.
    const OrbitFit part = FitOrbitFrom(ctx, el, fit.priorUsed, list, geo, quick);
    Vector6 dx;
    for (int q = 0; q < 6; ++q) dx(q) = part.fitted[q] - fit.fitted[q];
    const CovarianceParts diff = LeaveOutDifference(ctx, el, fit, geometry, leftOut, settings);
    const Matrix6 cd = diff.data + diff.prior;
    for (size_t d = 0; d < dates.size(); ++d) {
      const Eigen::Matrix<double, 3, 6> phi = atDates[d].phi.topRows<3>();
      Eigen::Vector3d east, north;
      SkyBasis(sights[d].direction, east, north);
      Eigen::Matrix<double, 2, 3> e;
      e.row(0) = east.transpose();
      e.row(1) = north.transpose();
      const double toArcsec = orvane::observations::kArcsecPerRadian / sights[d].distanceKm;
      // The state's shift at the epoch is carried to the date, projected on east and north and
      // turned from km into arcseconds. The covariance below goes through the same chain, so the
      // two can be compared.
      const Eigen::Vector2d shift = e * phi * dx * toArcsec;
      const Eigen::Matrix2d cs = e * phi * cd * phi.transpose() * e.transpose() * toArcsec * toArcsec;
      const Eigen::LLT<Eigen::Matrix2d> llt(cs);
      // Solving with the Cholesky factor gives two uncorrelated numbers of unit variance if the
      // error model holds. A shift of (0.2, 0.1) arcsec with variances 0.04 and 0.01 and no
      // correlation gives z = (1, 1).
      const Eigen::Vector2d z = llt.matrixL().solve(shift);
      LeaveOutShift s;
      s.fold = fold;
      s.label = dates[d].first;
      s.jd = dateJd[d];
      s.z[0] = z(0);
      s.z[1] = z(1);
      s.shiftArcsec = shift.norm();
      // The root of the larger eigenvalue is the semi-major axis of the expected shift's ellipse.
      s.predictedArcsec = std::sqrt(Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d>(cs).eigenvalues().maxCoeff());
      out.shifts.push_back(s);
      sumZ2 += z.squaredNorm();
      countZ += 2;
    }
  }
  // With no refit at all the RMS is set to 0, and the factor below then falls back to 1.
  out.rmsZ = countZ ? std::sqrt(sumZ2 / countZ) : 0.0;
  out.nightFactor = std::max(1.0, out.rmsZ);

  // The prior's own error: the fit's shift from the prior against its
  // covariance, in the prior's units (its sigma a component for the
  // builder's diagonal prior; L^-1 for a full covariance L L^T).
  const FitPrior& prior = fit.priorUsed;
  // The state mixes km and km/day, so the shift and both covariances are expressed in the prior's
  // sigmas before any length or trace is taken; otherwise the sums would depend on the units.
  Vector6 shift;
  Matrix6 dataU, priorU;
  if (prior.diagonal) {
    const Vector6 sp = prior.root.diagonal();
    for (int q = 0; q < 6; ++q) shift(q) = (fit.fitted[q] - fit.prior[q]) / sp(q);
    const Matrix6 unscale = sp.cwiseInverse().asDiagonal();
    dataU = unscale * parts.data * unscale;
    priorU = unscale * parts.shiftByPrior * unscale;
  } else {
    const auto l = prior.root.triangularView<Eigen::Lower>();
    for (int q = 0; q < 6; ++q) shift(q) = fit.fitted[q] - fit.prior[q];
    shift = l.solve(shift);
    // Two solves with a transpose between them give L^-1 C L^-T, since C is symmetric, without
    // forming the inverse of L.
    const Matrix6 half = l.solve(parts.data);
    dataU = l.solve(Matrix6(half.transpose()));
    const Matrix6 halfPrior = l.solve(parts.shiftByPrior);
    priorU = l.solve(Matrix6(halfPrior.transpose()));
  }
  const double f2 = out.nightFactor * out.nightFactor;
  auto chi2 = [&](double k) {
    const Matrix6 c = f2 * dataU + k * k * priorU;
    return shift.dot(c.ldlt().solve(shift));
  };
  // Taken with the observations' part already scaled by f^2 but the prior at its stated error, so
  // it shows how the shift looks before k is applied.
  out.chi2Shift = chi2(1.0);
  // The mean square of the shift is f^2 tr(data) + k^2 tr(prior part): k
  // from the shift's length (a moment, which stays finite where the shift
  // lies along what the observations fix; the chi-square is reported).
  const double k2 = (shift.squaredNorm() - f2 * dataU.trace()) / priorU.trace();
  // With a squared shift of 12, an observations' part of 3 and a prior trace of 2, k^2 is 4.5 and
  // k about 2.12. If the observations' part alone exceeds the shift, k^2 is negative, and the
  // bound of 1 also keeps the root real.
  const double k = std::sqrt(std::max(1.0, k2));
  out.priorFactor = k;
  // k was found from shiftByPrior, the prior's part in the shift, but it multiplies parts.prior,
  // the prior's part in the state. The J2 term is not in here; SigmaNodes adds it date by date.
  out.epochCovariance = f2 * parts.data + k * k * parts.prior;
  return out;
}

// `first` and `last` bound the grid in JD TT, and the variants are the J2 models with their own
// fitted states. The scaled covariance must come first, as every later step reads it.
SatelliteSigma BuildSatelliteSigma(const SatelliteContext& ctx, const std::vector<const SatelliteContext*>& variants,
                                   const std::vector<State>& variantStates, const OsculatingElements& el,
                                   const OrbitFit& fit, const std::vector<ObservationGeometry>& geometry,
                                   const FitSettings& settings, double first, double last, const std::string& madeBy) {
  SatelliteSigma out;
  // Assigns the base part of the result alone; the fields that SatelliteSigma adds are filled one
  // by one below.
  static_cast<ScaledCovariance&>(out) = ScaledCovarianceOf(ctx, el, fit, geometry, settings);
  out.satellite = fit.satellite;
  out.name = fit.name;
  const CovarianceParts& parts = out.parts;
  const double tol = settings.tolerance;
  std::vector<double> dateJd;
  for (const auto& d : LeaveOutDates(el.epoch)) dateJd.push_back(d.second);

  // The grid: the coarsest step (a fraction of the period) whose file, read
  // back (its three significant digits and cubic interpolation), stays
  // within 2 % of sigma_major (or 2 mas) at the midpoints.
  const double span = last - first;
  std::string text;
  orvane::UncertaintyFile file;
  // The orbit's true anomaly over the span, once for every grid tried.
  const TrueAnomalyTrack track = TrackTrueAnomaly(ctx, fit.fitted, el.epoch, first, last, tol);
  // Densities go from coarse to fine and the first that passes ends the loop. If none does, the
  // grid of 40 an orbit is kept, with its interpolation errors on record.
  for (int per : {16, 20, 24, 28, 32, 40}) {
    const std::vector<double> nodesJd = EvenInTrueAnomaly(track, per);
    std::vector<double> mids;
    // Midpoints are farthest from the nodes on either side, so the interpolation is tested there
    // against values computed directly.
    for (size_t i = 0; i + 1 < nodesJd.size(); ++i) mids.push_back(0.5 * (nodesJd[i] + nodesJd[i + 1]));
    const double step = span / static_cast<double>(nodesJd.size() - 1);
    const auto nodes = SigmaNodes(ctx, variants, variantStates, fit.fitted, el.epoch, out.epochCovariance, nodesJd, tol);
    const auto check = SigmaNodes(ctx, variants, variantStates, fit.fitted, el.epoch, out.epochCovariance, mids, tol);
    std::vector<std::string> comments = {
        "1-sigma error of the position relative to Jupiter's centre, made by " + madeBy,
        "seen from the Earth's centre; nodes: days since the node before (TT), the error ellipse's semi-axes",
        "(mas) and position angle (degrees, north through east), sigma of the distance (km), evenly in true",
        "anomaly; data/README.md gives the rest",
        "night-model factor " + Fixed(out.nightFactor, 3) + ", prior factor " + Fixed(out.priorFactor, 3) +
            ", effective J2 +-10 % as 1 sigma"};
    text = UncertaintyText(fit.satellite, fit.name, nodes, comments);
    // Parsing the text just made, instead of using the nodes in memory, puts the rounding of the
    // written digits into the error measured below.
    file = orvane::UncertaintyFile::Parse(text, fit.satellite + ".SIG");
    double worstMajor = 0, worstMinor = 0;
    for (const SigmaNode& c : check) {
      const orvane::PlaceUncertainty a = orvane::UncertaintyAt(file, c.jd);
      const orvane::PlaceUncertainty b = orvane::UncertaintyOfSky(c.values[0], c.values[1], c.values[2], c.values[3]);
      if (!a.known || !(b.majorArcsec > 0)) continue;
      // Relative to sigma_major, or to the floor where the ellipse shrinks.
      const double scale = std::max(b.majorArcsec, kInterpolationFloorArcsec / kInterpolationTolerance);
      // The floor divided by the tolerance is 0.1 arcsec. For a 0.03 arcsec axis an error of 1.5
      // mas counts as 0.015 and passes, though it is 5 % of the axis; above 0.1 arcsec the plain 2
      // % applies.
      worstMajor = std::max(worstMajor, std::fabs(a.majorArcsec - b.majorArcsec) / scale);
      worstMinor = std::max(worstMinor, std::fabs(a.minorArcsec - b.minorArcsec) / scale);
    }
    // Overwritten for each density tried, so these figures describe the grid whose text is kept.
    out.step = step;
    out.nodes = nodes.size();
    out.bytes = text.size();
    out.worstMajor = worstMajor;
    out.worstMinor = worstMinor;
    if (worstMajor <= kInterpolationTolerance && worstMinor <= kInterpolationTolerance) break;
  }
  out.text = text;

  // sigma_major from the Earth, yearly, and its parts.
  std::vector<double> years;
  for (double t = first; t <= last; t += 365.25) years.push_back(t);
  // The three runs differ in what they let in: everything scaled, the fit's covariance with f = k
  // = 1 and no J2 term, and the J2 term alone. Covariances add but ellipse axes do not, so the
  // parts need not sum to the whole, even in squares.
  const auto all = SigmaNodes(ctx, variants, variantStates, fit.fitted, el.epoch, out.epochCovariance, years, tol);
  const auto fitOnly = SigmaNodes(ctx, {}, {}, fit.fitted, el.epoch, parts.data + parts.prior, years, tol);
  const auto j2Only = SigmaNodes(ctx, variants, variantStates, fit.fitted, el.epoch, Matrix6::Zero(), years, tol);
  for (size_t i = 0; i < years.size(); ++i) {
    SigmaAtDate s;
    s.jd = years[i];
    const auto sky = [](const SigmaNode& n) {
      return orvane::UncertaintyOfSky(n.values[0], n.values[1], n.values[2], n.values[3]);
    };
    const auto a = sky(all[i]);
    s.majorArcsec = a.majorArcsec;
    s.minorArcsec = a.minorArcsec;
    s.fitMajorArcsec = sky(fitOnly[i]).majorArcsec;
    s.j2MajorArcsec = sky(j2Only[i]).majorArcsec;
    out.curve.push_back(s);
  }
  const auto quoted = SigmaNodes(ctx, variants, variantStates, fit.fitted, el.epoch, out.epochCovariance, dateJd, tol);
  // The exact comparison of dates works because both sides come from LeaveOutDates with the same
  // epoch and hold the same doubles. The quoted sigma has to wait until now, since it needs the
  // factors that the shifts themselves gave.
  for (LeaveOutShift& s : out.shifts)
    for (size_t d = 0; d < dateJd.size(); ++d)
      if (s.jd == dateJd[d])
        s.quotedArcsec =
            orvane::UncertaintyOfSky(quoted[d].values[0], quoted[d].values[1], quoted[d].values[2], quoted[d].values[3])
                .majorArcsec;
  return out;
}

// The check handed to ReplaceFile reads the written file again and throws on a difference in
// bytes, satellite or number of nodes, or when the text does not parse.
void WriteUncertaintyFile(const std::string& path, const SatelliteSigma& sigma) {
  ReplaceFile(path, sigma.text, [&](const std::string& written) {
    const std::string back = ReadInputFile(written);
    if (back != sigma.text) throw std::runtime_error("the uncertainty file does not read back as written");
    const orvane::UncertaintyFile file = orvane::UncertaintyFile::Parse(back, written);
    if (orvane::MoonName(file.Moon()) != sigma.satellite || file.Count() != sigma.nodes)
      throw std::runtime_error("the uncertainty file reads back as another satellite's or with other nodes");
  });
}

}  // namespace mkxyz

namespace mkxyz {

namespace {

std::string Year(double jd) {
  orvane::TDateRec date{};
  orvane::JulianToDate(jd, date);
  return std::to_string(date.Year);
}

}  // namespace

// Builds the report's Markdown section: method, a table of factors and grids, the shifts by date
// and sigma_major against time. It expects results finished by BuildSatelliteSigma, since it
// divides by the quoted sigma of each shift.
std::string SigmaReport(const std::map<std::string, SatelliteSigma>& sigmas,
                        const std::map<std::string, OrbitFit>& fits) {
  if (sigmas.empty()) return {};
  std::vector<const SatelliteSigma*> list;
  // Counting upwards gives J6 to J13 in numeric order; the map's text keys would put J10 before
  // J6.
  for (int moon = 6; moon <= 13; ++moon) {
    const auto it = sigmas.find("J" + std::to_string(moon));
    if (it != sigmas.end()) list.push_back(&it->second);
  }
  auto spanOf = [&](const std::string& sat, double& first, double& last) {
    // The start values are reversed on purpose: a satellite without observations keeps first above
    // last, and no date then falls inside its span.
    first = 1e300;
    last = -1e300;
    for (const auto& [file, fit] : fits)
      if (fit.satellite == sat)
        for (size_t i = 0; i < fit.observations.size(); ++i) {
          first = std::min(first, fit.observations[i].jdUtc);
          last = std::max(last, fit.observations[i].jdUtc);
        }
  };
  std::string t;
  // The prose below repeats numbers set in the code: the 2 % and 2 mas limits, the number of folds
  // and the prior's 50 km and 1 mm/s. A change to one of them needs the same change here.
  t += "\n## The uncertainty of the places (J6.SIG to J13.SIG)\n\n";
  t += "Each fitted satellite's uncertainty file holds the 1-sigma error of its position relative to Jupiter's "
       "centre on a grid over the position file's span (data/README.md gives the format); the programs turn it into "
       "the error ellipse of each place on the sky and the error of its distance. At the epoch: the fit's covariance "
       "under the residuals' night model times f^2, plus the prior's error (its stated 50 km and 1 mm/s a component) "
       "times k^2; carried along the orbit by the state transition matrix; plus, at every date, half the difference "
       "between the orbits fitted with the effective J2 at x 0.9 and x 1.1 (taken as 1 sigma).\n\n";
  t += "- f: refits leaving a quarter of the nights out (four folds, the nights in date order dealt in turn) move "
       "the orbit on the sky at 1900, 1950, 2000, the epoch and 2048; each shift, whitened by the covariance of the "
       "difference between the two estimators under the same error model (exact for nested fits: the observations "
       "left out and the others' change of weight), is a pair of unit normals if that model is right. f is the RMS of "
       "all those numbers, at least 1.\n";
  t += "- k: the fit's shift from the prior (in prior sigmas) has the mean square f^2 tr(observations' part) + "
       "k^2 tr(prior's part) of its covariance; k, at least 1, is what makes it the shift's own square (a moment: the "
       "chi-square beside it, 6 expected, says how well the directions agree).\n";
  t += "- The nodes stand evenly in true anomaly (closer near the pericentre); their number per orbit is the smallest with which cubic interpolation keeps sigma_major and "
       "sigma_minor within 2 % of sigma_major (or 2 mas, whichever is larger) at every midpoint of 1900-2049 (seen from the Earth's centre), the file read back as the programs read it (three significant digits an axis, the angle to 0.1 degree).\n\n";
  t += "| satellite | nights | nights out per fold | RMS z | f | shift chi-square (k = 1) | k | mean step (days) | nodes | "
       "bytes | interpolation: sigma_major | sigma_minor |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const SatelliteSigma* s : list) {
    int nights = 0;
    std::string per;
    for (int n : s->foldNights) {
      nights += n;
      per += (per.empty() ? "" : ", ") + std::to_string(n);
    }
    t += "| " + s->satellite + " " + s->name + " | " + std::to_string(nights) + " | " + per + " | " +
         Fixed(s->rmsZ, 2) + " | " + Fixed(s->nightFactor, 2) + " | " + Fixed(s->chi2Shift, 1) + " | " +
         Fixed(s->priorFactor, 2) + " | " + Fixed(s->step, 1) + " | " + std::to_string(s->nodes) + " | " +
         std::to_string(s->bytes) + " | " + Fixed(s->worstMajor * 100, 2) + " % | " + Fixed(s->worstMinor * 100, 2) +
         " % |\n";
  }
  t += "\nThe leave-nights-out shifts by date: the RMS of the whitened numbers z (8 a date: four folds, east and "
       "north; 1 if the fit's error model is right, before f), and the shift's length on the sky divided by the "
       "shipped sigma_major there (mean and largest over the folds; a refit on three quarters of the nights is "
       "expected to move by about 0.6 of the full fit's sigma, sqrt(4/3 - 1)):\n\n";
  t += "| satellite |";
  const auto dates = LeaveOutDates(0);
  for (const auto& d : dates) t += " " + (d.first == "epoch" ? std::string("epoch (2026)") : d.first) + " |";
  t += "\n|---|";
  for (size_t i = 0; i < dates.size(); ++i) t += "---|";
  t += "\n";
  for (const SatelliteSigma* s : list) {
    t += "| " + s->satellite + " |";
    for (const auto& d : dates) {
      double z2 = 0, sum = 0, worst = 0;
      int n = 0;
      for (const LeaveOutShift& x : s->shifts) {
        if (x.label != d.first) continue;
        z2 += x.z[0] * x.z[0] + x.z[1] * x.z[1];
        // Above 1 the refit moved the orbit by more than the shipped sigma. The length of the
        // shift is compared with the major axis whatever its direction.
        const double r = x.shiftArcsec / x.quotedArcsec;
        sum += r;
        worst = std::max(worst, r);
        ++n;
      }
      // Each shift gives two whitened numbers, hence the division by 2n. A date without shifts
      // leaves its cell empty and avoids a division by zero.
      t += n ? " z " + Fixed(std::sqrt(z2 / (2 * n)), 2) + "; shift/sigma " + Fixed(sum / n, 2) + ", max " +
                   Fixed(worst, 2) + " |"
             : " |";
    }
    t += "\n";
  }
  t += "\nsigma_major (arcsec, 1 sigma, from the Earth's centre towards Jupiter) against time; the observations "
       "span the rows marked *. In brackets: the fit's covariance alone (f = k = 1, no J2 term), the figure the "
       "builder quoted before.\n\n| year |";
  for (const SatelliteSigma* s : list) t += " " + s->satellite + " |";
  t += "\n|---|";
  for (size_t i = 0; i < list.size(); ++i) t += "---|";
  t += "\n";
  if (!list.empty()) {
    // The first satellite's curve supplies the dates of the rows, so the curves must share their
    // first date and yearly step for index i to mean the same date in each column.
    const auto& curve = list.front()->curve;
    // Every fourth point of the yearly curve, a row for each 1461 days.
    for (size_t i = 0; i < curve.size(); i += 4) {
      const std::string year = Year(curve[i].jd);
      bool inside = false;
      std::string row;
      for (const SatelliteSigma* s : list) {
        if (i >= s->curve.size()) continue;
        double a = 0, b = 0;
        spanOf(s->satellite, a, b);
        // The margin of 730 days is half the spacing of the rows, so a short span between two rows
        // still marks the nearer one. One satellite observed near the date is enough for the star.
        inside = inside || (curve[i].jd >= a - 730 && curve[i].jd <= b + 730);
        row += " " + Fixed(s->curve[i].majorArcsec, 3) + " (" + Fixed(s->curve[i].fitMajorArcsec, 3) + ") |";
      }
      t += "| " + year + (inside ? " *" : "") + " |" + row + "\n";
    }
  }
  t += "\n`sigma-curve.tsv` holds the same yearly, with sigma_minor and the parts.\n";
  return t;
}

// One line a satellite and year, the full curve of which the report prints every fourth point.
// Satellites come in the map's text order, J10 before J6.
std::string SigmaCurveTsv(const std::map<std::string, SatelliteSigma>& sigmas) {
  std::string t = "satellite\tjd\tsigma_major_arcsec\tsigma_minor_arcsec\tfit_only_arcsec\tj2_only_arcsec\n";
  for (const auto& [sat, s] : sigmas)
    for (const SigmaAtDate& c : s.curve)
      t += sat + "\t" + Fixed(c.jd, 2) + "\t" + Fixed(c.majorArcsec, 5) + "\t" + Fixed(c.minorArcsec, 5) + "\t" +
           Fixed(c.fitMajorArcsec, 5) + "\t" + Fixed(c.j2MajorArcsec, 5) + "\n";
  return t;
}

}  // namespace mkxyz
