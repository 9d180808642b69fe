#include "core/observing/apparent.h"

#include <cmath>
#include <limits>

#include "core/constants.h"

namespace orvane {
namespace {

// The WGS84 ellipsoid.
constexpr double EllipsoidRadiusM = 6378137.0;
constexpr double EllipsoidFlattening = 1.0 / 298.257223563;
// The Sun's Schwarzschild radius, 2 GM / c^2 (GM = 1.32712440018e20
// m^3 s^-2), in au: the scale of the light deflection.
constexpr double SunSchwarzschildRadiusAu = 2953.2500770 / 149597870700.0;
// The Earth's rotation, radians per day of UT (IERS Conventions).
constexpr double EarthRotationPerDay = 2.0 * Pi * 1.00273781191135448;

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const double a[3]) { return std::sqrt(Dot(a, a)); }
void Cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}
void Unit(const double a[3], double u[3]) {
  const double n = Norm(a);
  for (int i = 0; i < 3; ++i) u[i] = a[i] / n;
}
double Degrees(double radians) { return radians / RadiansPerDegree; }

}  // namespace

GeodeticPosition GeodeticFromParallax(double rhoSinPhi, double rhoCosPhi) {
  const double p = rhoCosPhi * EarthRadiusM;  // metres from the axis
  const double z = rhoSinPhi * EarthRadiusM;  // metres from the equator
  const double a = EllipsoidRadiusM;
  const double e2 = EllipsoidFlattening * (2.0 - EllipsoidFlattening);
  GeodeticPosition g;
  if (p < 1e-3 * a) {  // on the axis: a pole (or the centre)
    const double b = a * (1.0 - EllipsoidFlattening);
    g.latitude = z >= 0 ? Pi / 2 : -Pi / 2;
    g.height = std::fabs(z) - b;
    return g;
  }
  // phi = atan(z / (p (1 - e2 N / (N + h)))), N the prime vertical radius,
  // iterated from the geocentric latitude; a site on the ground settles to
  // 1e-15 radians in four passes.
  double phi = std::atan2(z, p * (1.0 - e2));
  for (int pass = 0; pass < 8; ++pass) {
    const double s = std::sin(phi);
    const double N = a / std::sqrt(1.0 - e2 * s * s);
    const double h = p / std::cos(phi) - N;
    const double next = std::atan2(z, p * (1.0 - e2 * N / (N + h)));
    const bool settled = std::fabs(next - phi) < 1e-15;
    phi = next;
    if (settled) break;
  }
  const double s = std::sin(phi);
  g.latitude = phi;
  g.height = p / std::cos(phi) - a / std::sqrt(1.0 - e2 * s * s);
  return g;
}

void TrueOfDateMatrix(EarthOrientation& orientation, double tt, Matrix3& m) {
  double dpsi, deps;
  orientation.Nutation(tt, dpsi, deps);
  const double eps = orientation.MeanObliquity(tt);
  Matrix3 p;
  orientation.PrecessionMatrix(p, tt);
  TrueOfDateMatrix(dpsi, deps, eps, p, m);
}

void TrueOfDateMatrix(double dpsi, double deps, double eps, const Matrix3& p, Matrix3& m) {
  // The nutation rotation N (mean of date to true of date) of
  // TrueToMeanOfDate, R1(-eps - deps) R3(-dpsi) R1(eps), built once.
  Matrix3 n;
  NutationMatrix(eps, dpsi, deps, n);
  TrueOfDateMatrix(n, p, m);
}

void TrueOfDateMatrix(const Matrix3& n, const Matrix3& p, Matrix3& m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = n[i][0] * p[0][j] + n[i][1] * p[1][j] + n[i][2] * p[2][j];
}

void RotationVelocity(const double site[3], const Matrix3& toDate, double velocity[3]) {
  // In the true equator of date the site turns about the z axis.
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = toDate[i][0] * site[0] + toDate[i][1] * site[1] + toDate[i][2] * site[2];
  const double v[3] = {-EarthRotationPerDay * r[1], EarthRotationPerDay * r[0], 0.0};
  for (int i = 0; i < 3; ++i) velocity[i] = toDate[0][i] * v[0] + toDate[1][i] * v[1] + toDate[2][i] * v[2];
}

namespace {
// Within this of the Sun's centre (0.7 solar radii) a body is the Sun.
constexpr double SunItselfAu = 0.003;
}  // namespace

void FinishFrame(ObserverFrame& f) {
  double fromSun[3];
  for (int i = 0; i < 3; ++i) fromSun[i] = f.position[i] - f.sun[i];
  f.sunDistance = Norm(fromSun);
  Unit(fromSun, f.fromSun);
  for (int i = 0; i < 3; ++i) f.beta[i] = f.velocity[i] * LightTimeFactor;
  f.inverseLorentz = std::sqrt(1.0 - Dot(f.beta, f.beta));
  f.finished = true;
}

SkyPosition Apparent(const ObserverFrame& given, const double d[3], SkyParts parts) {
  ObserverFrame unfinished;
  if (!given.finished) {
    unfinished = given;
    FinishFrame(unfinished);
  }
  const ObserverFrame& frame = given.finished ? given : unfinished;
  double p[3];
  Unit(d, p);
  // The Sun's deflection of the light of a body at its own distance:
  // p += (2GM/c^2 / em) p x (e x q) / (1 + q.e), q the direction from the
  // Sun to the body, e from the Sun to the observer, em their distance.
  double body[3], q[3];
  for (int i = 0; i < 3; ++i) body[i] = frame.position[i] + d[i] - frame.sun[i];
  const double em = frame.sunDistance;
  const double* e = frame.fromSun;
  // The Sun itself, whose vector from the Sun is nothing but rounding (zero,
  // or a few 1e-17 au in any direction), bends no light of its own.
  const double fromTheSun = Norm(body);
  if (fromTheSun > SunItselfAu) {
    for (int i = 0; i < 3; ++i) q[i] = body[i] / fromTheSun;
  } else {
    for (int i = 0; i < 3; ++i) q[i] = -e[i];
  }
  const double w = fromTheSun > SunItselfAu ? SunSchwarzschildRadiusAu / em / std::fmax(1.0 + Dot(q, e), 1e-6) : 0.0;
  double eq[3], peq[3];
  Cross(e, q, eq);
  Cross(p, eq, peq);
  double p1[3];
  for (int i = 0; i < 3; ++i) p1[i] = p[i] + w * peq[i];
  // Aberration: the direction in the frame of an observer moving at
  // velocity v (in units of c), the Lorentz transformation of a light ray.
  const double* v = frame.beta;
  const double bm1 = frame.inverseLorentz;
  const double pdv = Dot(p1, v);
  const double w1 = 1.0 + pdv / (1.0 + bm1);
  double p2[3];
  for (int i = 0; i < 3; ++i) p2[i] = bm1 * p1[i] + w1 * v[i];
  SkyPosition s;
  Unit(p2, s.direction);
  // The true equator and equinox of date.
  double u[3];
  for (int i = 0; i < 3; ++i)
    u[i] = frame.toDate[i][0] * s.direction[0] + frame.toDate[i][1] * s.direction[1] + frame.toDate[i][2] * s.direction[2];
  if (parts != SkyParts::Altitude) {
    double ra = std::atan2(u[1], u[0]);
    if (ra < 0) ra += 2.0 * Pi;
    s.raOfDate = ra / Pi * 12.0;
    // u is a unit vector: no overflow or underflow for hypot to guard against.
    if (parts == SkyParts::All) s.decOfDate = Degrees(std::atan2(u[2], std::sqrt(u[0] * u[0] + u[1] * u[1])));
    // The hour angle, westwards from the meridian, in (-pi, pi].
    double h = std::remainder(frame.sidereal - ra, 2.0 * Pi);
    if (h <= -Pi) h += 2.0 * Pi;
    s.hourAngle = h / Pi * 12.0;
  }
  // The horizon: components towards the north, the east and the zenith,
  // from cos(dec) cos(h) and cos(dec) sin(h) with h = sidereal - ra.
  const double sd = u[2];
  const double ch = frame.cosSidereal * u[0] + frame.sinSidereal * u[1];
  const double sh = frame.sinSidereal * u[0] - frame.cosSidereal * u[1];
  const double north = sd * frame.cosLatitude - ch * frame.sinLatitude;
  const double east = -sh;
  const double up = sd * frame.sinLatitude + ch * frame.cosLatitude;
  s.altitude = Degrees(std::atan2(up, std::sqrt(north * north + east * east)));
  if (parts == SkyParts::Altitude) return s;
  double az = std::atan2(east, north);
  if (az < 0) az += 2.0 * Pi;
  s.azimuth = Degrees(az);
  if (s.azimuth >= 360.0) s.azimuth -= 360.0;
  return s;
}

double AngleBetween(const double a[3], const double b[3]) {
  double c[3];
  Cross(a, b, c);
  return Degrees(std::atan2(Norm(c), Dot(a, b)));
}

double Refraction(double geometricAltitude, const Weather& weather) {
  if (!(geometricAltitude >= -1.0)) return 0.0;
  const double h = geometricAltitude;
  // Arcminutes; the constant makes it 0 at the zenith.
  double r = 1.02 / std::tan((h + 10.3 / (h + 5.11)) * RadiansPerDegree) + 0.0019279;
  r *= weather.pressureHpa / 1010.0 * 283.0 / (273.0 + weather.temperatureC);
  return r / 60.0;
}

double ApparentAltitude(double geometricAltitude, const Weather& weather) {
  return geometricAltitude + Refraction(geometricAltitude, weather);
}

double Airmass(double apparentAltitude) {
  if (!(apparentAltitude >= 0.0)) return std::numeric_limits<double>::quiet_NaN();
  const double h = apparentAltitude;
  return 1.0 / (std::sin(h * RadiansPerDegree) + 0.50572 * std::pow(h + 6.07995, -1.6364));
}

}  // namespace orvane
