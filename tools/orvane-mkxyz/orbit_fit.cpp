#include "orbit_fit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include "core/constants.h"
#include "core/ephemeris/astrometric_place.h"
#include "core/ephemeris/earth_orientation.h"
#include "core/ephemeris/satellites.h"
#include "numbers.h"
#include "safe_files.h"

namespace mkxyz {

namespace obs = orvane::observations;

namespace {

constexpr double kArcsec = 1.0 / obs::kArcsecPerRadian;  // radians

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// The largest rho cos phi' or |rho sin phi'| of a site, Earth radii: no
// observatory stands 0.1 Earth radius above the sea.
constexpr double kMaxRho = 1.1;

double Number(const std::string& text, const std::string& where) {
  double v = 0;
  if (!ParseFiniteNumber(text, v)) throw std::runtime_error(where + ": '" + text + "' is not a number");
  return v;
}

// Root mean square of one coordinate over the kept observations.
double Rms(const std::vector<Residual>& r, const std::vector<char>& rejected, bool ra) {
  double s = 0;
  int n = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    if (rejected[i]) continue;
    const double v = ra ? r[i].ra : r[i].dec;
    s += v * v;
    ++n;
  }
  return n ? std::sqrt(s / n) : 0.0;
}

// The night of an observation: the Julian day number changes at noon UT,
// daytime at every site of the catalogue.
long NightOf(double jdUtc) { return static_cast<long>(std::floor(jdUtc)); }

}  // namespace

std::map<std::string, orvane::Site> ReadObservatoryCodes(const std::string& path) {
  std::istringstream in(ReadInputFile(path));
  std::map<std::string, orvane::Site> sites;
  std::string line;
  bool inside = false;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("<pre>", 0) == 0) {
      inside = true;
      continue;
    }
    if (line.rfind("</pre>", 0) == 0) break;
    if (!inside || line.size() < 30 || line.rfind("Code ", 0) == 0) continue;
    const std::string code = line.substr(0, 3);
    const std::string lon = Trim(line.substr(3, 10)), rc = Trim(line.substr(13, 8)), rs = Trim(line.substr(21, 9));
    if (lon.empty() && rc.empty() && rs.empty()) continue;  // space-based or roving
    const std::string where = path + ":" + std::to_string(number) + ": site " + code;
    // Read in the list's column order, so that the first bad value is the one named.
    const double eastLongitude = Number(lon, where), rhoCosPhi = Number(rc, where), rhoSinPhi = Number(rs, where);
    const orvane::Site site{.eastLongitude = eastLongitude, .rhoSinPhi = rhoSinPhi, .rhoCosPhi = rhoCosPhi};
    // East longitudes of 0 to 360 degrees; the parallax constants of a
    // place on the Earth, in Earth radii.
    if (!(site.eastLongitude >= 0.0 && site.eastLongitude <= 360.0))
      throw std::runtime_error(where + ": longitude " + lon + " is not 0 to 360 degrees");
    if (!(site.rhoCosPhi >= 0.0 && site.rhoCosPhi <= kMaxRho) || !(std::fabs(site.rhoSinPhi) <= kMaxRho))
      throw std::runtime_error(where + ": rho cos phi' " + rc + " and rho sin phi' " + rs +
                               " are not those of a place on the Earth (0 to 1.1 and -1.1 to 1.1 Earth radii)");
    sites[code] = site;
  }
  if (sites.empty()) throw std::runtime_error(path + ": no observatory found");
  return sites;
}

std::vector<Observation> ReadCatalogue(const std::string& directory, int moon) {
  const std::string path = directory + "/" + obs::MoonName(moon) + ".dat";
  std::istringstream in(ReadInputFile(path));
  std::vector<Observation> out;
  std::string line, why;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    Observation o;
    if (!obs::ParseCatalogueLine(line, moon, o, why)) throw std::runtime_error(path + ":" + std::to_string(number) + ": " + why);
    o.line = number;
    out.push_back(o);
  }
  if (out.empty()) throw std::runtime_error(path + ": no observation");
  return out;
}

std::vector<ObservationGeometry> PrepareGeometry(const std::vector<Observation>& list,
                                                 const std::map<std::string, orvane::Site>& sites) {
  std::vector<ObservationGeometry> out;
  out.reserve(list.size());
  for (const Observation& o : list) {
    const auto it = sites.find(o.site);
    if (it == sites.end()) throw std::runtime_error("observatory " + o.site + " is not in the MPC list");
    ObservationGeometry g;
    if (!obs::TerrestrialTimeOfUtc(o.jdUtc, g.tt))
      throw std::runtime_error("no TT for the UTC date " + std::to_string(o.jdUtc));
    double site[3];
    // The program's conversion of the parallax constants to au, and its observer.
    orvane::ObserverVector(orvane::EarthRadiiToAu(it->second.rhoCosPhi), orvane::EarthRadiiToAu(it->second.rhoSinPhi),
                           -it->second.eastLongitude, g.tt, site);
    const Vec3 earth = BarycentricPosition(Body::Earth, g.tt);
    for (int q = 0; q < 3; ++q) g.observer[q] = earth[q] + site[q];
    out.push_back(g);
  }
  return out;
}

State PriorState(const OsculatingElements& el, const JovianModel& model) {
  const State jov = ElementsToState(el, model);
  const State off = JupiterCentreOffset(el.epoch);
  State s = jov;
  for (int q = 0; q < 6; ++q) s[q] += off[q] * kAuKm;
  return s;
}

SatelliteTables TabulateWithPartials(const SatelliteContext& ctx, const State& atEpoch, double epoch, double first,
                                     double last, double tolerance, double step) {
  const long nb = first < epoch ? static_cast<long>(std::ceil((epoch - first) / step)) : 0;
  const long nf = last > epoch ? static_cast<long>(std::ceil((last - epoch) / step)) : 0;
  std::vector<double> back, fwd;
  for (long i = 1; i <= nb; ++i) back.push_back(epoch - static_cast<double>(i) * step);
  for (long i = 1; i <= nf; ++i) fwd.push_back(epoch + static_cast<double>(i) * step);
  const auto sb = IntegrateWithPartials(ctx.model, ctx.perturbers, atEpoch, epoch, back, tolerance);
  const auto sf = IntegrateWithPartials(ctx.model, ctx.perturbers, atEpoch, epoch, fwd, tolerance);
  const size_t n = static_cast<size_t>(nb + nf + 1);
  std::vector<Vec3> pos(n);
  std::array<std::vector<Vec3>, 6> cols;
  for (auto& c : cols) c.resize(n);
  auto put = [&](size_t i, const StateWithPartials& s) {
    pos[i] = {s[0], s[1], s[2]};
    for (int j = 0; j < 6; ++j) cols[j][i] = {s[6 + j], s[6 + 6 + j], s[6 + 12 + j]};
  };
  for (size_t j = 0; j < sb.size(); ++j) put(static_cast<size_t>(nb) - 1 - j, sb[j]);
  StateWithPartials e{};
  for (int q = 0; q < 6; ++q) {
    e[q] = atEpoch[q];
    e[6 + 6 * q + q] = 1.0;
  }
  put(static_cast<size_t>(nb), e);
  for (size_t j = 0; j < sf.size(); ++j) put(static_cast<size_t>(nb) + 1 + j, sf[j]);
  const double t0 = epoch - static_cast<double>(nb) * step;
  SatelliteTables t;
  t.position = Tabulated::Uniform(t0, step, std::move(pos));
  for (int j = 0; j < 6; ++j) t.partials[j] = Tabulated::Uniform(t0, step, std::move(cols[j]));
  return t;
}

Prediction Predict(const ObservationGeometry& g, const SatelliteTables& tables) {
  // The program's light-time iteration: the observer at tt, the satellite
  // and Jupiter at tt minus the light time. The satellite relative to
  // Jupiter's centre plus Jupiter's centre is the satellite relative to the
  // system barycentre plus the barycentre, so the centre's offset cancels.
  orvane::LightTimeIteration it;
  auto body = [&](int, double t, double position[3]) {
    const Vec3 S = tables.position.At(t);
    const Vec3 J = BarycentricPosition(Body::JupiterBarycentre, t);
    for (int q = 0; q < 3; ++q) position[q] = S[q] / kAuKm + J[q];
  };
  if (orvane::IterateLightTime(g.tt, g.observer.data(), body, it) != orvane::LightTimeEnd::Converged)
    throw std::runtime_error("light time does not converge");
  const double* D = it.difference;
  const double tp = it.emission, sAt = it.emission;
  Prediction p;
  p.lightTime = it.lightTime;
  // D = S(t - tau) + J(t - tau) - E with tau = |D| / c, so a change of the
  // initial state moves D by (I + w u^T / c)^-1 Phi dx0, w the velocity of
  // S + J and u the unit vector of D (Sherman-Morrison).
  const double rhoD = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
  const double u[3] = {D[0] / rhoD, D[1] / rhoD, D[2] / rhoD};
  const State jupiter = BarycentricState(Body::JupiterBarycentre, tp);
  const double h = 0.01;
  const Vec3 s1 = tables.position.At(sAt + h), s0 = tables.position.At(sAt - h);
  double w[3];
  for (int q = 0; q < 3; ++q) w[q] = ((s1[q] - s0[q]) / (2 * h) / kAuKm + jupiter[3 + q]) * orvane::LightTimeFactor;
  const double uw = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
  double d[3];
  obs::J2000ToIcrs(D, d);
  const double rxy2 = d[0] * d[0] + d[1] * d[1];
  const double rxy = std::sqrt(rxy2);
  const double r2 = rxy2 + d[2] * d[2];
  const double r = std::sqrt(r2);
  p.ra = std::atan2(d[1], d[0]);
  p.dec = std::atan2(d[2], rxy);
  // d (alpha cos delta) / d D = (-y, x, 0) / (rxy r); d delta / d D = (-x z, -y z, rxy^2) / (r^2 rxy).
  const double ga[3] = {-d[1] / (rxy * r), d[0] / (rxy * r), 0.0};
  const double gd[3] = {-d[0] * d[2] / (r2 * rxy), -d[1] * d[2] / (r2 * rxy), rxy / r2};
  for (int j = 0; j < 6; ++j) {
    const Vec3 c = tables.partials[j].At(sAt);
    const double uc = (u[0] * c[0] + u[1] * c[1] + u[2] * c[2]) / (1.0 + uw);
    const double cj[3] = {(c[0] - w[0] * uc) / kAuKm, (c[1] - w[1] * uc) / kAuKm, (c[2] - w[2] * uc) / kAuKm};
    double ci[3];
    obs::J2000ToIcrs(cj, ci);
    p.partials[0][j] = ga[0] * ci[0] + ga[1] * ci[1] + ga[2] * ci[2];
    p.partials[1][j] = gd[0] * ci[0] + gd[1] * ci[1] + gd[2] * ci[2];
  }
  return p;
}

namespace {

struct Evaluation {
  std::vector<Residual> residuals;              // arcsec
  std::vector<std::array<double, 12>> rows;     // d (RA cos dec), d Dec per x0_j, arcsec per unit
};

Evaluation Evaluate(const SatelliteContext& ctx, const State& x, double epoch, const std::vector<Observation>& list,
                    const std::vector<ObservationGeometry>& geometry, double first, double last, double tolerance) {
  const SatelliteTables tables = TabulateWithPartials(ctx, x, epoch, first, last, tolerance);
  Evaluation e;
  e.residuals.resize(list.size());
  e.rows.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Prediction p = Predict(geometry[i], tables);
    double raH = p.ra * 12.0 / orvane::Pi;
    if (raH < 0) raH += 24.0;
    const double decD = p.dec * 180.0 / orvane::Pi;
    obs::ObservedMinusComputed(list[i].ra, list[i].dec, raH, decD, e.residuals[i].ra, e.residuals[i].dec);
    for (int j = 0; j < 6; ++j) {
      e.rows[i][j] = p.partials[0][j] * obs::kArcsecPerRadian;
      e.rows[i][6 + j] = p.partials[1][j] * obs::kArcsecPerRadian;
    }
  }
  return e;
}

}  // namespace

ObservationSpan SpanOf(double epoch, const std::vector<ObservationGeometry>& geometry) {
  double first = epoch, last = epoch;
  for (const auto& g : geometry) {
    first = std::min(first, g.tt - 0.1);
    last = std::max(last, g.tt);
  }
  return {first - 5.0, last + 5.0};
}

std::vector<Residual> ResidualsOf(const SatelliteContext& ctx, const State& state, double epoch,
                                  const std::vector<Observation>& list, const std::vector<ObservationGeometry>& geometry,
                                  double tolerance) {
  const ObservationSpan span = SpanOf(epoch, geometry);
  return Evaluate(ctx, state, epoch, list, geometry, span.first, span.last, tolerance).residuals;
}

namespace {

using Vector6 = Eigen::Matrix<double, 6, 1>;

// The observations' sigmas (the night's catalogue error, not below the
// floor), arcsec, and the prior, the scale of the parameters.
struct Weights {
  std::vector<double> ra, dec;
  FitPrior prior;
};

Weights WeightsOf(const std::vector<Observation>& list, const FitPrior& prior, const FitSettings& settings) {
  const size_t n = list.size();
  Weights w;
  w.ra.resize(n);
  w.dec.resize(n);
  for (size_t i = 0; i < n; ++i) {
    w.ra[i] = std::max(list[i].sigmaRa, settings.floorArcsec);
    w.dec[i] = std::max(list[i].sigmaDec, settings.floorArcsec);
  }
  w.prior = prior;
  return w;
}

// A row of partials (d coordinate / d x0, from `offset` in `row`) in the
// prior's units: (row L)_j. For a diagonal L every other product is a zero,
// so that this is row_j sigma_j to the last bit.
double InPriorUnits(const std::array<double, 12>& row, int offset, const FitPrior& prior, int j) {
  if (prior.diagonal) return row[offset + j] * prior.root(j, j);
  double v = 0;
  for (int k = 0; k < 6; ++k) v += row[offset + k] * prior.root(k, j);
  return v;
}

// A state's departure from the prior in the prior's units, L^-1 (x - prior).
Vector6 DepartureInPriorUnits(const State& x, const FitPrior& prior) {
  Vector6 d;
  for (int j = 0; j < 6; ++j) d(j) = x[j] - prior.state[j];
  if (prior.diagonal) {
    for (int j = 0; j < 6; ++j) d(j) /= prior.root(j, j);
    return d;
  }
  return prior.root.triangularView<Eigen::Lower>().solve(d);
}

// A covariance in the prior's units as one of the state: L C L^T.
Matrix6 InStateUnits(const Matrix6& c, const FitPrior& prior) { return prior.root * c * prior.root.transpose(); }

// What the Gauss-Newton passes end with.
struct LeastSquares {
  State state{};
  Evaluation last;                 // at `state`
  std::vector<Residual> before;    // at the prior
  std::vector<char> rejected;
  Matrix6 normal;                  // in the prior's units
  int iterations = 0;
  double thresholdRa = 0, thresholdDec = 0;
};

// Gauss-Newton passes from the prior, each with the observations rejected
// afresh from the residuals of its state (the RMS of those kept so far sets
// the threshold), until the correction falls below 1e-4 prior sigma with the
// same observations rejected twice running. Weighted least squares in the
// prior's units, du = dx / sigma_prior, the prior as six rows of its own.
LeastSquares GaussNewtonWithRejection(const SatelliteContext& ctx, const OsculatingElements& el,
                                      const std::vector<Observation>& list,
                                      const std::vector<ObservationGeometry>& geometry, const ObservationSpan& span,
                                      const Weights& w, const FitSettings& settings) {
  const size_t n = list.size();
  const FitPrior& prior = w.prior;
  LeastSquares ls;
  State x = prior.state;
  std::vector<char> rejected(n, 0);
  double lastStep = 1e300;
  for (int iter = 1;; ++iter) {
    ls.last = Evaluate(ctx, x, el.epoch, list, geometry, span.first, span.last, settings.tolerance);
    const Evaluation& ev = ls.last;
    if (iter == 1) ls.before = ev.residuals;
    const double tra = std::max(settings.rejectSigmas * Rms(ev.residuals, rejected, true), settings.rejectFloorArcsec);
    const double tdec =
        std::max(settings.rejectSigmas * Rms(ev.residuals, rejected, false), settings.rejectFloorArcsec);
    std::vector<char> flags(n, 0);
    for (size_t i = 0; i < n; ++i)
      flags[i] = std::fabs(ev.residuals[i].ra) > tra || std::fabs(ev.residuals[i].dec) > tdec;
    const bool sameFlags = flags == rejected;
    rejected = flags;
    ls.thresholdRa = tra;
    ls.thresholdDec = tdec;
    size_t kept = 0;
    for (char f : rejected) kept += f ? 0 : 1;
    Eigen::MatrixXd M(2 * kept + 6, 6);
    Eigen::VectorXd y(2 * kept + 6);
    size_t row = 0;
    for (size_t i = 0; i < n; ++i) {
      if (rejected[i]) continue;
      for (int j = 0; j < 6; ++j) {
        M(row, j) = InPriorUnits(ev.rows[i], 0, prior, j) / w.ra[i];
        M(row + 1, j) = InPriorUnits(ev.rows[i], 6, prior, j) / w.dec[i];
      }
      y(row) = ev.residuals[i].ra / w.ra[i];
      y(row + 1) = ev.residuals[i].dec / w.dec[i];
      row += 2;
    }
    const Vector6 departure = DepartureInPriorUnits(x, prior);
    for (int j = 0; j < 6; ++j) {
      M.row(row + j).setZero();
      M(row + j, j) = 1.0;
      y(row + j) = -departure(j);
    }
    ls.normal = M.transpose() * M;
    ls.iterations = iter;
    if ((sameFlags && lastStep < 1e-4) || iter >= settings.maxIterations) break;
    const Eigen::VectorXd du = M.colPivHouseholderQr().solve(y);
    if (prior.diagonal) {
      for (int j = 0; j < 6; ++j) x[j] += du(j) * prior.root(j, j);
    } else {
      const Vector6 dx = prior.root * Vector6(du);
      for (int j = 0; j < 6; ++j) x[j] += dx(j);
    }
    lastStep = du.cwiseAbs().maxCoeff();
  }
  if (ls.iterations >= settings.maxIterations && lastStep >= 1e-4)
    throw std::runtime_error(el.satellite + ": the orbit fit does not converge in " +
                             std::to_string(settings.maxIterations) + " passes");
  ls.state = x;
  ls.rejected = rejected;
  return ls;
}

// The error model the residuals show: the observations kept, by night, and
// per coordinate the scatter within the nights (s_w) and that of the nights'
// means beyond what s_w explains (s_n).
struct NightModel {
  std::map<long, std::vector<size_t>> nights;
  double withinRa = 0, withinDec = 0, nightRa = 0, nightDec = 0;
};

NightModel NightModelOf(const std::vector<Observation>& list, const std::vector<Residual>& after,
                        const std::vector<char>& rejected) {
  NightModel m;
  for (size_t i = 0; i < list.size(); ++i)
    if (!rejected[i]) m.nights[NightOf(list[i].jdUtc)].push_back(i);
  auto model = [&](bool ra, double& sw, double& sn) {
    double within = 0, means = 0, inverseCounts = 0;
    size_t count = 0;
    for (const auto& [night, idx] : m.nights) {
      double mean = 0;
      for (size_t i : idx) mean += ra ? after[i].ra : after[i].dec;
      mean /= static_cast<double>(idx.size());
      for (size_t i : idx) {
        const double v = (ra ? after[i].ra : after[i].dec) - mean;
        within += v * v;
      }
      means += mean * mean;
      inverseCounts += 1.0 / static_cast<double>(idx.size());
      count += idx.size();
    }
    const double k = static_cast<double>(m.nights.size());
    sw = count > m.nights.size() ? std::sqrt(within / static_cast<double>(count - m.nights.size())) : 0.0;
    sn = std::sqrt(std::max(0.0, means / k - sw * sw * inverseCounts / k));
  };
  model(true, m.withinRa, m.nightRa);
  model(false, m.withinDec, m.nightDec);
  return m;
}

// The covariance of the estimator under the night error model, in the
// prior's units: N^-1 B N^-1 with B the covariance of the weighted normal
// equations' right side, per night and coordinate V = s_w^2 I + s_n^2 1 1^T
// (and the identity for the prior's rows).
Matrix6 InflatedInPriorUnits(const Evaluation& ev, const Weights& w, const NightModel& m, const Matrix6& ninv) {
  Matrix6 meat = Matrix6::Identity();  // the prior's part
  for (const auto& [night, idx] : m.nights) {
    Vector6 sumRa = Vector6::Zero(), sumDec = sumRa;
    for (size_t i : idx) {
      Vector6 a, d;
      for (int j = 0; j < 6; ++j) {
        a(j) = InPriorUnits(ev.rows[i], 0, w.prior, j) / (w.ra[i] * w.ra[i]);
        d(j) = InPriorUnits(ev.rows[i], 6, w.prior, j) / (w.dec[i] * w.dec[i]);
      }
      meat += m.withinRa * m.withinRa * a * a.transpose() + m.withinDec * m.withinDec * d * d.transpose();
      sumRa += a;
      sumDec += d;
    }
    meat += m.nightRa * m.nightRa * sumRa * sumRa.transpose() + m.nightDec * m.nightDec * sumDec * sumDec.transpose();
  }
  return ninv * meat * ninv;
}

}  // namespace

FitPrior FitPrior::Diagonal(const State& state, const FitSettings& settings) {
  FitPrior p;
  p.state = state;
  p.root = Matrix6::Zero();
  for (int q = 0; q < 3; ++q) {
    p.root(q, q) = settings.priorPositionKm;
    p.root(3 + q, 3 + q) = settings.priorVelocityKmPerDay;
  }
  p.diagonal = true;
  return p;
}

FitPrior FitPrior::WithCovariance(const State& state, const Matrix6& covariance) {
  const Eigen::LLT<Matrix6> llt(0.5 * (covariance + covariance.transpose()));
  if (llt.info() != Eigen::Success || !llt.matrixL().toDenseMatrix().allFinite())
    throw std::runtime_error("the prior's covariance is not positive definite");
  FitPrior p;
  p.state = state;
  p.root = llt.matrixL();
  p.diagonal = false;
  return p;
}

OrbitFit FitOrbit(const SatelliteContext& ctx, const OsculatingElements& el, const std::vector<Observation>& list,
                  const std::vector<ObservationGeometry>& geometry, const FitSettings& settings) {
  return FitOrbitFrom(ctx, el, FitPrior::Diagonal(PriorState(el, ctx.model), settings), list, geometry, settings);
}

OrbitFit FitOrbitFrom(const SatelliteContext& ctx, const OsculatingElements& el, const FitPrior& prior,
                      const std::vector<Observation>& list, const std::vector<ObservationGeometry>& geometry,
                      const FitSettings& settings) {
  const auto began = std::chrono::steady_clock::now();
  if (list.size() != geometry.size()) throw std::invalid_argument("observations and their geometry differ in number");
  OrbitFit fit;
  fit.satellite = el.satellite;
  fit.name = el.name;
  fit.moon = orvane::MoonFromName(el.satellite);
  fit.epoch = el.epoch;
  fit.observations = list;
  fit.prior = prior.state;
  fit.priorUsed = prior;
  const ObservationSpan span = SpanOf(el.epoch, geometry);
  const Weights weights = WeightsOf(list, prior, settings);
  const LeastSquares ls = GaussNewtonWithRejection(ctx, el, list, geometry, span, weights, settings);
  fit.before = ls.before;
  fit.fitted = ls.state;
  fit.after = ls.last.residuals;
  fit.rejected = ls.rejected;
  fit.iterations = ls.iterations;
  fit.thresholdRa = ls.thresholdRa;
  fit.thresholdDec = ls.thresholdDec;

  // Covariances, in the prior's units first. Formal: the inverse of the
  // normal matrix, as if the catalogue's errors were independent. The errors
  // of one night are not: the night's own offset (seeing, reference stars,
  // timing) is shared by all its frames; the inflated covariance is that of
  // the same estimator under the error model the residuals show.
  const Matrix6 ninv = ls.normal.inverse();
  const NightModel nights = NightModelOf(list, fit.after, fit.rejected);
  fit.nights = static_cast<int>(nights.nights.size());
  fit.withinRa = nights.withinRa;
  fit.withinDec = nights.withinDec;
  fit.nightRa = nights.nightRa;
  fit.nightDec = nights.nightDec;
  fit.formal = InStateUnits(ninv, prior);
  fit.inflated = InStateUnits(InflatedInPriorUnits(ls.last, weights, nights, ninv), prior);

  // The position's uncertainty at other dates.
  for (const auto& [label, date] : settings.uncertaintyDates) {
    const double jd = date == 0.0 ? el.epoch : date;
    PositionUncertainty pu = FiguresOf(UncertaintyAt(ctx, fit.Orbit(), jd, settings.tolerance));
    pu.label = date == 0.0 ? "epoch " + std::to_string(el.epoch).substr(0, 9) : label;
    fit.uncertainties.push_back(pu);
  }
  fit.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return fit;
}

namespace {

// The gain of every observation kept (rows of N^-1 a_i per coordinate, a_i
// the weighted partials in the prior's units) and the covariance they give
// under the night model: sum over the nights of s_w^2 sum g g^T + s_n^2
// (sum g)(sum g)^T, per coordinate.
template <class Gain>
Matrix6 NightCovariance(const Evaluation& ev, const Weights& w, const NightModel& m, Gain&& gain) {
  Matrix6 out = Matrix6::Zero();
  for (const auto& [night, idx] : m.nights) {
    Vector6 sumRa = Vector6::Zero(), sumDec = sumRa;
    for (size_t i : idx) {
      Vector6 a, d;
      for (int j = 0; j < 6; ++j) {
        a(j) = InPriorUnits(ev.rows[i], 0, w.prior, j) / (w.ra[i] * w.ra[i]);
        d(j) = InPriorUnits(ev.rows[i], 6, w.prior, j) / (w.dec[i] * w.dec[i]);
      }
      const Vector6 ga = gain(i, a), gd = gain(i, d);
      out += m.withinRa * m.withinRa * ga * ga.transpose() + m.withinDec * m.withinDec * gd * gd.transpose();
      sumRa += ga;
      sumDec += gd;
    }
    out += m.nightRa * m.nightRa * sumRa * sumRa.transpose() + m.nightDec * m.nightDec * sumDec * sumDec.transpose();
  }
  return out;
}

// The normal matrix (prior units) of the observations kept and not left out, prior included.
Matrix6 NormalOf(const Evaluation& ev, const Weights& w, const std::vector<char>& rejected,
                 const std::vector<char>* leftOut) {
  Matrix6 n = Matrix6::Identity();
  for (size_t i = 0; i < ev.rows.size(); ++i) {
    if (rejected[i] || (leftOut && (*leftOut)[i])) continue;
    Vector6 a, d;
    for (int j = 0; j < 6; ++j) {
      a(j) = InPriorUnits(ev.rows[i], 0, w.prior, j) / w.ra[i];
      d(j) = InPriorUnits(ev.rows[i], 6, w.prior, j) / w.dec[i];
    }
    n += a * a.transpose() + d * d.transpose();
  }
  return n;
}

struct FitPieces {
  Evaluation ev;
  Weights weights;
  NightModel nights;
  Matrix6 scale;  // the prior's root L: a covariance in state units is L C L^T
};

FitPieces PiecesOf(const SatelliteContext& ctx, const OsculatingElements& el, const OrbitFit& fit,
                   const std::vector<ObservationGeometry>& geometry, const FitSettings& settings) {
  if (fit.observations.size() != geometry.size())
    throw std::invalid_argument("observations and their geometry differ in number");
  FitPieces p;
  const ObservationSpan span = SpanOf(el.epoch, geometry);
  p.ev = Evaluate(ctx, fit.fitted, el.epoch, fit.observations, geometry, span.first, span.last, settings.tolerance);
  // The prior the fit was held to: the builder's (its stated sigma a
  // component about the elements' state) or a refit's full covariance.
  p.weights = WeightsOf(fit.observations, fit.priorUsed, settings);
  p.nights = NightModelOf(fit.observations, fit.after, fit.rejected);
  p.scale = p.weights.prior.root;
  return p;
}

}  // namespace

CovarianceParts CovariancePartsOf(const SatelliteContext& ctx, const OsculatingElements& el, const OrbitFit& fit,
                                  const std::vector<ObservationGeometry>& geometry, const FitSettings& settings) {
  const FitPieces p = PiecesOf(ctx, el, fit, geometry, settings);
  const Matrix6 n = NormalOf(p.ev, p.weights, fit.rejected, nullptr);
  const Matrix6 ninv = n.inverse();
  const Matrix6 meat = NightCovariance(p.ev, p.weights, p.nights, [](size_t, const Vector6& a) { return a; });
  const Matrix6 m = n - Matrix6::Identity();  // the observations' information alone
  const Matrix6 lt = p.scale.transpose();
  CovarianceParts c;
  c.formal = p.scale * ninv * lt;
  c.data = p.scale * ninv * meat * ninv * lt;
  c.prior = p.scale * ninv * ninv * lt;
  c.shiftByPrior = p.scale * ninv * m * m * ninv * lt;
  return c;
}

CovarianceParts LeaveOutDifference(const SatelliteContext& ctx, const OsculatingElements& el, const OrbitFit& fit,
                                   const std::vector<ObservationGeometry>& geometry, const std::vector<char>& leftOut,
                                   const FitSettings& settings) {
  if (leftOut.size() != fit.observations.size()) throw std::invalid_argument("the mask does not fit the observations");
  const FitPieces p = PiecesOf(ctx, el, fit, geometry, settings);
  const Matrix6 full = NormalOf(p.ev, p.weights, fit.rejected, nullptr).inverse();
  const Matrix6 part = NormalOf(p.ev, p.weights, fit.rejected, &leftOut).inverse();
  // The full fit takes N_f^-1 a_i of every observation kept, the other
  // N_s^-1 a_i of those it keeps too; their prior rows N_f^-1 and N_s^-1.
  const Matrix6 meat = NightCovariance(p.ev, p.weights, p.nights, [&](size_t i, const Vector6& a) -> Vector6 {
    return leftOut[i] ? Vector6(full * a) : Vector6((full - part) * a);
  });
  const Matrix6 gp = full - part;
  const Matrix6 lt = p.scale.transpose();
  CovarianceParts c;
  c.data = p.scale * meat * lt;
  c.prior = p.scale * gp * gp.transpose() * lt;
  return c;
}

std::vector<PositionUncertainty> PositionChange(const SatelliteContext& nominalCtx, const OrbitFit& nominal,
                                                const SatelliteContext& variantCtx, const OrbitFit& variant,
                                                const FitSettings& settings) {
  std::vector<PositionUncertainty> out;
  for (const auto& [label, date] : settings.uncertaintyDates) {
    const double jd = date == 0.0 ? nominal.epoch : date;
    const State a = OrbitAt(nominalCtx, nominal.fitted, nominal.epoch, jd, settings.tolerance, false).state;
    const State b = OrbitAt(variantCtx, variant.fitted, variant.epoch, jd, settings.tolerance, false).state;
    PositionUncertainty p = DifferenceOf(Eigen::Vector3d(b[0] - a[0], b[1] - a[1], b[2] - a[2]), SightLineAt(jd));
    p.label = date == 0.0 ? "epoch" : label;
    p.jd = jd;
    out.push_back(p);
  }
  return out;
}

}  // namespace mkxyz
