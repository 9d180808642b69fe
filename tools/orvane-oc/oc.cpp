#include "oc.h"

#include <erfa.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>

#include "core/constants.h"
#include "core/errors.h"
#include "core/ephemeris/position_file.h"
#include "core/ephemeris/satellites.h"
#include "core/ephemeris/time_scales.h"
#include "core/sites/site_table.h"

namespace orvane::oc {

namespace obs = orvane::observations;

SiteBook::SiteBook(std::map<std::string, Site> manual, std::string tablePath, int busyMilliseconds)
    : sites_(std::move(manual)), path_(std::move(tablePath)), busyMilliseconds_(busyMilliseconds) {
  manual_ = sites_.size();
}

SiteBook::~SiteBook() = default;

void SiteBook::SetUnavailable(std::string why) {
  tried_ = true;
  openError_ = std::move(why);
}

void SiteBook::Keep(const std::string& code, const Site* site, const std::string& why) {
  if (sites_.size() - manual_ + unknown_.size() >= kMostCodesKept) {
    capReached_ = true;
    return;
  }
  if (site) sites_[code] = *site;
  else unknown_[code] = why;
}

bool SiteBook::OpenTable(std::string& why) {
  if (tried_) {
    why = openError_;
    return table_.IsOpen();
  }
  switch (table_.Open(path_, why, busyMilliseconds_)) {
    case SiteTableReader::Found:
      tried_ = true;
      return true;
    case SiteTableReader::Locked:
      return false;  // tried again at the next lookup
    default:
      tried_ = true;
      openError_ = why;
      return false;
  }
}

bool SiteBook::Find(const std::string& code, Site& site, std::string& why) {
  const auto it = sites_.find(code);
  if (it != sites_.end()) {
    site = it->second;
    return true;
  }
  const auto u = unknown_.find(code);
  if (u != unknown_.end()) {
    why = u->second;
    return false;
  }
  if (!OpenTable(why)) return false;
  NamedSite found;
  switch (table_.Lookup(code, found, why)) {
    case SiteTableReader::Found:
      Keep(code, &found.site, why);
      site = found.site;
      return true;
    case SiteTableReader::Unknown:
      why = "unknown site " + code + " (not in " + path_ + "; give it with --site " + code + "=LON,RHOSIN,RHOCOS)";
      break;
    case SiteTableReader::Locked:
      return false;  // not kept: the lock may be gone at the next lookup
    case SiteTableReader::Unusable:
      break;
  }
  Keep(code, nullptr, why);
  return false;
}

OcRun::OcRun(Ephemeris& ephemeris, SiteBook& sites, double rejectArcsec, OcSink& sink)
    : ephemeris_(ephemeris), sites_(sites), reject_(rejectArcsec), sink_(sink) {}

namespace {

// UTC exists from 1960; before it the date is taken as UT.
double TerrestrialTimeOf(const obs::Observation& o) {
  double tt = 0;
  if (!obs::TerrestrialTimeOfUtc(o.jdUtc, tt)) tt = o.jdUtc + DeltaT(o.jdUtc);
  return tt;
}

}  // namespace

double SigmaAlong(double see, double sen, double snn, double dx, double dy) {
  const double length = std::hypot(dx, dy);
  if (!(length > 0)) {
    const double mean = 0.5 * (see + snn), half = std::hypot(0.5 * (see - snn), sen);
    return std::sqrt(std::max(0.0, mean + half));
  }
  const double e = dx / length, n = dy / length;
  return std::sqrt(std::max(0.0, see * e * e + 2.0 * sen * e * n + snn * n * n));
}

void JudgeResidual(OcRecord& r, double see, double sen, double snn) {
  const obs::Observation& o = r.observation;
  r.hasOrbitSigma = true;
  r.orbitSigma = SigmaAlong(see, sen, snn, r.ocRa, r.ocDec);
  r.judged = o.sigmaRa > 0 && o.sigmaDec > 0;
  if (r.judged) {
    const double combined =
        SigmaAlong(see + o.sigmaRa * o.sigmaRa, sen, snn + o.sigmaDec * o.sigmaDec, r.ocRa, r.ocDec);
    r.beyond3Sigma = std::hypot(r.ocRa, r.ocDec) > 3.0 * combined;
  }
}

bool OcRun::OrbitCovariance(const obs::Observation& o, double& see, double& sen, double& snn) {
  const UncertaintyFile* file = uncertainty_.File(ephemeris_, o.moon);
  std::array<double, 4> s;
  if (!file || !file->ValuesAt(TerrestrialTimeOf(o), s)) return false;
  // mas^2 to arcsec^2.
  see = s[0] * 1e-6;
  sen = s[1] * 1e-6;
  snn = s[2] * 1e-6;
  return true;
}

void OcRun::AddOrbitSigma(OcRecord& r) {
  double see, sen, snn;
  if (OrbitCovariance(r.observation, see, sen, snn)) JudgeResidual(r, see, sen, snn);
}

bool OcRun::Compute(const obs::Observation& o, double& ocRa, double& ocDec, std::string& why) {
  Site site;
  if (!sites_.Find(o.site, site, why)) return false;
  const double tt = TerrestrialTimeOf(o);
  Place p;
  try {
    // The instants every interface takes (the files are read a little
    // beyond them for TT - UT and the light time).
    if (!(o.jdUtc >= InstantRange.first && o.jdUtc <= InstantRange.last)) throw ValidityError("EMB.XYZ", tt);
    p = ephemeris_.Topocentric(o.moon, tt, site);
  } catch (const ValidityError&) {
    const ValidityRange& v = InstantRange;
    int y0, m0, d0, y1, m1, d1;
    double f;
    eraJd2cal(v.first, 0.0, &y0, &m0, &d0, &f);
    eraJd2cal(v.last, 0.0, &y1, &m1, &d1, &f);
    char b[200];
    std::snprintf(b, sizeof b,
                  "JD %.5f (UTC) is outside the dates of the position files (%04d-%02d-%02d to %04d-%02d-%02d)",
                  o.jdUtc, y0, m0, d0, y1, m1, d1);
    why = b;
    return false;
  } catch (const IoError& e) {
    // A satellite's file missing or unreadable: its lines are reported, the
    // other satellites' computed.
    why = e.Report();
    return false;
  } catch (const Error& e) {
    why = e.what();
    return false;
  }
  double ra, dec;
  obs::J2000PlaceToIcrs(p.ra, p.dec, ra, dec);
  obs::ObservedMinusComputed(o.ra, o.dec, ra, dec, ocRa, ocDec);
  return true;
}

namespace {

// The next line of `in` without its line end, at most OcRun::kLongestLine
// bytes of it: a longer line sets `cut`, and its rest is passed over
// unread. False at the end of the input (or on a read error: in.bad()).
bool NextLine(std::istream& in, std::vector<char>& buffer, std::string& line, bool& cut) {
  buffer.resize(static_cast<size_t>(OcRun::kLongestLine) + 1);
  in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  const std::streamsize n = in.gcount();
  cut = false;
  if (in.bad()) return false;
  if (in.eof()) {
    // The last line, without a line end after it.
    line.assign(buffer.data(), static_cast<size_t>(n));
    return n > 0;
  }
  if (in.fail()) {
    // The buffer is full and the line goes on.
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    line.assign(buffer.data(), static_cast<size_t>(n));
    cut = true;
    return !in.bad();
  }
  line.assign(buffer.data(), static_cast<size_t>(n - 1));  // the line end was counted
  return true;
}

}  // namespace

void OcRun::Read(std::istream& in, const std::string& source, int satellite, Format format,
                 std::int64_t linesBefore) {
  std::string line, why;
  std::vector<char> buffer;
  std::int64_t number = linesBefore;
  bool cut = false;
  while (NextLine(in, buffer, line, cut)) {
    ++number;
    if (cut) {
      ++problems_;
      sink_.Problem({source, number, "a line of more than " + std::to_string(kLongestLine) +
                                         " bytes: no observation (the rest of it is passed over)"});
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    obs::Observation o;
    bool parsed = false;
    const bool mpc = format == Format::Mpc || (format == Format::Auto && obs::LooksLikeMpcLine(line));
    if (mpc) {
      parsed = obs::ParseMpcLine(line, o, why);
      if (!parsed && obs::IsMpcHeaderLine(line)) continue;
    } else if (obs::IsMpcHeaderLine(line)) {
      continue;  // blank, or an MPC header record
    } else if (satellite == 0) {
      const bool catalogue = format == Format::Catalogue || (line.size() >= 70 && line[0] == ' ');
      why = catalogue ? "a catalogue line: its satellite is not known (" + unknownAdvice_ + ")"
                      : "neither an MPC 80-column observation nor a catalogue line";
      unknownSatellite_ += catalogue ? 1 : 0;
    } else {
      parsed = obs::ParseCatalogueLine(line, satellite, o, why);
    }
    if (!parsed) {
      ++problems_;
      sink_.Problem({source, number, why});
      continue;
    }
    o.line = number <= std::numeric_limits<int>::max() ? static_cast<int>(number) : 0;
    OcRecord r;
    r.observation = o;
    r.source = source;
    r.line = number;
    if (!Compute(o, r.ocRa, r.ocDec, why)) {
      ++problems_;
      sink_.Problem({source, number, why});
      continue;
    }
    AddOrbitSigma(r);
    r.rejected = sums_.try_emplace(o.moon, reject_).first->second.Add(r.ocRa, r.ocDec);
    ++records_;
    sink_.Record(r);
  }
}

std::string SiteTablePath(const std::string& dataDirectory, const std::string& sitesPath, std::string& unavailable) {
  if (!sitesPath.empty()) return sitesPath;
  try {
    return FindSiteTable(dataDirectory);
  } catch (const IoError& e) {
    unavailable = "no site table: " + e.Report();
    return {};
  }
}

bool ReadObservationFile(OcRun& run, const std::string& name, int satellite, Format format, std::string& error) {
  if (name == "-") {
    run.Read(std::cin, "(standard input)", satellite, format);
    if (std::cin.bad()) {
      error = "standard input: read error";
      return false;
    }
    return true;
  }
  // A directory opens, then fails its first read: said as what it is.
  std::error_code code;
  if (std::filesystem::is_directory(name, code)) {
    error = name + ": " + std::strerror(EISDIR);
    return false;
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    error = name + ": " + std::strerror(errno);
    return false;
  }
  run.Read(in, name, satellite, format);
  if (in.bad()) {
    error = name + ": read error";
    return false;
  }
  return true;
}

std::map<int, obs::OcSummary> OcRun::Summaries() const {
  std::map<int, obs::OcSummary> out;
  for (const auto& [moon, a] : sums_) out[moon] = a.Summary();
  return out;
}

std::string UtcText(double jd) {
  int iy, im, id, ihmsf[4];
  if (eraD2dtf("UTC", 3, jd, 0.0, &iy, &im, &id, ihmsf) != 0) {
    // Before 1960: a plain calendar date and time of day.
    if (eraD2dtf("", 3, jd, 0.0, &iy, &im, &id, ihmsf) < 0) return "?";
  }
  char b[64];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d.%03d", iy, im, id, ihmsf[0], ihmsf[1], ihmsf[2],
                ihmsf[3]);
  return b;
}

std::string SexagesimalText(double value, double unitsPerCircle, int decimals, bool sign) {
  int ihmsf[4];
  char s;
  const double radians = value / unitsPerCircle * 2 * Pi;
  if (unitsPerCircle == 24.0)
    eraA2tf(decimals, radians, &s, ihmsf);
  else
    eraA2af(decimals, radians, &s, ihmsf);
  char b[64];
  if (sign)
    std::snprintf(b, sizeof b, "%c%02d %02d %02d.%0*d", s, ihmsf[0], ihmsf[1], ihmsf[2], decimals, ihmsf[3]);
  else
    std::snprintf(b, sizeof b, "%02d %02d %02d.%0*d", ihmsf[0], ihmsf[1], ihmsf[2], decimals, ihmsf[3]);
  return b;
}

std::string RecordHeading() {
  return "sat  date and time (UTC)      JD (UTC)           site  RA (ICRS)      Dec (ICRS)     O-C RAcosD  O-C Dec"
         "  orbit sigma";
}

std::string ProblemLine(const LineProblem& p) {
  return p.source + ":" + std::to_string(p.line) + ": " + p.message;
}

std::string RecordLine(const OcRecord& r) {
  const obs::Observation& o = r.observation;
  char b[256];
  char sigma[32] = "            -";
  if (r.hasOrbitSigma) std::snprintf(sigma, sizeof sigma, "  %11.3f", r.orbitSigma);
  std::snprintf(b, sizeof b, "%-4s %s  %.8f  %-4s  %s  %s  %+9.3f  %+8.3f%s%s%s", MoonName(o.moon).c_str(),
                UtcText(o.jdUtc).c_str(), o.jdUtc, o.site.c_str(), SexagesimalText(o.ra, 24.0, 4, false).c_str(),
                SexagesimalText(o.dec, 360.0, 3, true).c_str(), r.ocRa, r.ocDec, sigma,
                r.beyond3Sigma ? "  beyond 3 sigma" : "", r.rejected ? "  rejected" : "");
  return b;
}

std::string CsvHeading() {
  return "satellite,jd_utc,site,ra_hours,dec_degrees,oc_ra_arcsec,oc_dec_arcsec,rejected,orbit_sigma_arcsec,"
         "beyond_3_sigma";
}

std::string CsvRow(const OcRecord& r) {
  const obs::Observation& o = r.observation;
  char b[256];
  char sigma[40] = "";
  if (r.hasOrbitSigma) std::snprintf(sigma, sizeof sigma, "%.4g", r.orbitSigma);
  std::snprintf(b, sizeof b, "%s,%.17g,%s,%.17g,%.17g,%.17g,%.17g,%d,%s,%s", MoonName(o.moon).c_str(), o.jdUtc,
                o.site.c_str(), o.ra, o.dec, r.ocRa, r.ocDec, r.rejected ? 1 : 0, sigma,
                r.judged ? (r.beyond3Sigma ? "1" : "0") : "");
  return b;
}

std::string SummaryText(const std::map<int, obs::OcSummary>& s, double reject) {
  char b[256];
  std::snprintf(b, sizeof b,
                "Summary, arcsec (rejected: |O-C| above %.3f\" in either coordinate):\n"
                "sat  observations  rejected  mean RAcosD  RMS RAcosD  mean Dec  RMS Dec\n",
                reject);
  std::string out = b;
  for (const auto& [moon, x] : s) {
    if (x.count > 0)
      std::snprintf(b, sizeof b, "%-4s %12lld  %8lld  %+11.3f  %10.3f  %+8.3f  %7.3f\n", MoonName(moon).c_str(), x.count,
                    x.rejected, x.meanRa, x.rmsRa, x.meanDec, x.rmsDec);
    else
      std::snprintf(b, sizeof b, "%-4s %12lld  %8lld\n", MoonName(moon).c_str(), x.count, x.rejected);
    out += b;
  }
  return out;
}

}  // namespace orvane::oc
