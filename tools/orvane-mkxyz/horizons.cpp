#include "horizons.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mkxyz {

namespace {

constexpr double kArcsec = 3.14159265358979323846 / (180.0 * 3600.0);
constexpr double kObliquity = 84381.448 * kArcsec;

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
  return s.substr(a, b - a);
}

std::string After(const std::string& line, char sep) {
  const size_t p = line.find(sep);
  return p == std::string::npos ? std::string() : Trim(line.substr(p + 1));
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ',') {
      out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!Trim(cur).empty()) out.push_back(Trim(cur));
  return out;
}

double Number(const std::string& s, size_t row, const char* what) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(s, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != s.size() || !std::isfinite(v))
    throw std::runtime_error("Horizons table row " + std::to_string(row) + ": " + what + " \"" + s + "\" is not a number");
  return v;
}

// Small rotation about an axis (the ICRF frame bias), x' = R x.
void RotX(double a, double m[3][3]) {
  const double c = std::cos(a), s = std::sin(a);
  for (int j = 0; j < 3; ++j) {
    const double y = m[1][j], z = m[2][j];
    m[1][j] = c * y + s * z;
    m[2][j] = -s * y + c * z;
  }
}
void RotY(double a, double m[3][3]) {
  const double c = std::cos(a), s = std::sin(a);
  for (int j = 0; j < 3; ++j) {
    const double x = m[0][j], z = m[2][j];
    m[0][j] = c * x - s * z;
    m[2][j] = s * x + c * z;
  }
}
void RotZ(double a, double m[3][3]) {
  const double c = std::cos(a), s = std::sin(a);
  for (int j = 0; j < 3; ++j) {
    const double x = m[0][j], y = m[1][j];
    m[0][j] = c * x + s * y;
    m[1][j] = -s * x + c * y;
  }
}

struct Bias {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Bias() {
    // IAU 2000 frame bias: offsets of the J2000 mean pole and equinox from the ICRF.
    const double dpsi = -0.041775 * kArcsec, deps = -0.0068192 * kArcsec, dra = -0.0146 * kArcsec;
    RotZ(dra, m);
    RotY(dpsi * std::sin(kObliquity), m);
    RotX(-deps, m);
  }
};

}  // namespace

Vec3 HorizonsEclipticToEquator(const Vec3& v) {
  const double c = std::cos(kObliquity), s = std::sin(kObliquity);
  return {v[0], c * v[1] - s * v[2], s * v[1] + c * v[2]};
}

Vec3 IcrfToJ2000(const Vec3& v) {
  static const Bias bias;
  Vec3 r{0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += bias.m[i][j] * v[j];
  return r;
}

HorizonsTable ParseHorizonsVectors(const std::string& text) {
  HorizonsTable t;
  std::istringstream in(text);
  std::string line;
  bool inTable = false, sawStart = false, sawEnd = false, csv = false;
  std::string frame, system, units;
  int jdCol = 0, xCol = -1;
  size_t row = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string s = Trim(line);
    if (s == "$$SOE") {
      inTable = true;
      sawStart = true;
      continue;
    }
    if (s == "$$EOE") {
      inTable = false;
      sawEnd = true;
      break;
    }
    if (!inTable) {
      if (StartsWith(s, "Target body name")) t.target = After(s, ':');
      else if (StartsWith(s, "Center body name")) t.centre = After(s, ':');
      else if (StartsWith(s, "Reference frame")) frame = After(s, ':');
      else if (StartsWith(s, "Coordinate systm")) system = After(s, ':');
      else if (StartsWith(s, "Output units")) units = After(s, ':');
      else if (StartsWith(s, "JDTDB") || StartsWith(s, "JDCT")) {
        // Column names: find X.
        const auto names = SplitCsv(s);
        t.timeScale = StartsWith(s, "JDTDB") ? "TDB" : "CT";
        for (size_t k = 0; k < names.size(); ++k)
          if (names[k] == "X") xCol = static_cast<int>(k);
        csv = true;
      }
      continue;
    }
    if (s.empty()) continue;
    ++row;
    const auto cols = SplitCsv(s);
    if (!csv || xCol < 0) throw std::runtime_error("Horizons export: no CSV column line (JDTDB or JDCT, ..., X, Y, Z) before $$SOE");
    if (static_cast<int>(cols.size()) < xCol + 3) throw std::runtime_error("Horizons table row " + std::to_string(row) + ": too few columns");
    const double jd = Number(cols[static_cast<size_t>(jdCol)], row, "Julian date");
    Vec3 v{Number(cols[static_cast<size_t>(xCol)], row, "X"), Number(cols[static_cast<size_t>(xCol) + 1], row, "Y"),
           Number(cols[static_cast<size_t>(xCol) + 2], row, "Z")};
    t.jd.push_back(jd);
    t.position.push_back(v);
  }
  if (!sawStart) throw std::runtime_error("Horizons export: no $$SOE line (not a VECTORS table?)");
  if (!sawEnd) throw std::runtime_error("Horizons export: no $$EOE line (the table is cut short)");
  if (t.jd.empty()) throw std::runtime_error("Horizons export: the table between $$SOE and $$EOE is empty");
  // Frame: "Ecliptic of J2000.0", or "ICRF" with the coordinate system line.
  if (frame.find("Ecliptic") != std::string::npos) t.ecliptic = true;
  else if (system.find("Ecliptic") != std::string::npos) t.ecliptic = true;
  else if (frame.find("ICRF") != std::string::npos || frame.find("FK5") != std::string::npos || frame.empty()) t.ecliptic = false;
  if (!frame.empty() && frame.find("Ecliptic") == std::string::npos && frame.find("ICRF") == std::string::npos &&
      frame.find("FK5") == std::string::npos && frame.find("J2000") == std::string::npos)
    throw std::runtime_error("Horizons export: reference frame \"" + frame + "\" is not supported");
  if (!system.empty() && system.find("Ecliptic") == std::string::npos && system.find("Earth Mean Equator") == std::string::npos)
    throw std::runtime_error("Horizons export: coordinate system \"" + system + "\" is not supported");
  // Units: AU-D (default) or KM-S / KM-D.
  if (units.empty() || StartsWith(units, "AU")) t.kmPerUnit = kAuKm;
  else if (StartsWith(units, "KM")) t.kmPerUnit = 1.0;
  else throw std::runtime_error("Horizons export: output units \"" + units + "\" are not supported");
  for (size_t i = 0; i < t.jd.size(); ++i) {
    if (i > 0 && !(t.jd[i] > t.jd[i - 1]))
      throw std::runtime_error("Horizons table row " + std::to_string(i + 1) + ": instants do not increase");
    Vec3 v = t.position[i];
    for (double& c : v) c *= t.kmPerUnit / kAuKm;
    if (t.ecliptic) v = HorizonsEclipticToEquator(v);
    t.position[i] = IcrfToJ2000(v);
  }
  return t;
}

HorizonsTable ReadHorizonsVectors(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return ParseHorizonsVectors(s.str());
}

Tabulated AsTable(const HorizonsTable& t) { return Tabulated(t.jd, t.position); }

}  // namespace mkxyz
