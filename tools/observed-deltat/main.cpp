// orvane-observed-deltat: writes the table of observed TT - UT1 that the core
// interpolates from 1996 on (src/core/ephemeris/observed_deltat.inc), from
// Swiss Ephemeris' swe_deltat, whose values after 1973 are the IERS
// determinations of UT1.
//
//   orvane-observed-deltat --last-year YEAR [--output FILE]
//
// (standard output without --output).
//
// YEAR is the last year whose 1 January value was observed when the installed
// Swiss Ephemeris was released (its later entries are predictions): 2022 for
// version 2.10.03. The program checks the library against three IERS values
// before writing anything, and ends the file with how well the core's
// prediction after the last year would have done in the past.
#include <swephexp.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/ephemeris/time_scales.h"

namespace {

constexpr int FirstYear = 1996;
// The prediction is needed up to the last date the program accepts, in 2048.
constexpr int PredictionHorizonYears = 2048 - 2022;

struct Value {
  int year;
  double jd;       // 0 h UT on 1 January
  double seconds;  // TT - UT1
};

double SecondsAt(double jd, double tidalAcceleration) {
  swe_set_tid_acc(tidalAcceleration);
  return swe_deltat(jd) * 86400.0;
}

Value At(int year) {
  const double jd = swe_julday(year, 1, 1, 0.0, SE_GREG_CAL);
  return {year, jd, SecondsAt(jd, SE_TIDAL_DEFAULT)};
}

// printf into a string.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, format, args...);
  return std::string(text, n < 0 ? 0 : static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "orvane-observed-deltat: %s\n", message.c_str());
  std::exit(1);
}

// The prediction made at `start` from its value and the year before's,
// `horizon` years ahead, minus what was observed then.
double HindcastError(int start, int horizon) {
  const Value before = At(start - 1), last = At(start), later = At(start + horizon);
  const double trend = (last.seconds - before.seconds) / (last.jd - before.jd) * 365.25;
  return orvane::PredictedDeltaT(orvane::JulianYear(later.jd), orvane::JulianYear(last.jd), last.seconds, trend) -
         later.seconds;
}

}  // namespace

int main(int argc, char** argv) {
  int lastYear = 0;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--last-year") == 0 && i + 1 < argc) {
      lastYear = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else {
      std::fprintf(stderr, "Usage: orvane-observed-deltat --last-year YEAR [--output FILE]\n");
      return 2;
    }
  }
  if (lastYear < FirstYear + 1 || lastYear > 2100) Fail("--last-year YEAR: a year after 1997 is needed");

  char version[256] = "";
  swe_version(version);

  // The library's table must be the observed one: IERS values of TT - UT1
  // at 1 January 2000, 2010 and 2020.
  const struct {
    int year;
    double seconds;
  } iers[] = {{2000, 63.83}, {2010, 66.07}, {2020, 69.36}};
  for (const auto& k : iers) {
    const double s = At(k.year).seconds;
    if (std::fabs(s - k.seconds) > 0.01)
      Fail("Swiss Ephemeris " + std::string(version) + " gives " + std::to_string(s) + " s for 1 January " +
           std::to_string(k.year) + ", not the observed " + std::to_string(k.seconds) + " s");
  }

  std::vector<Value> values;
  for (int year = FirstYear; year <= lastYear; ++year) {
    const Value v = At(year);
    // After 1955 the values are atomic-time determinations: the lunar tidal
    // acceleration, which Swiss Ephemeris applies to older values, must not
    // change them.
    if (std::fabs(SecondsAt(v.jd, SE_TIDAL_26) - v.seconds) > 1e-9)
      Fail("the value of " + std::to_string(year) + " depends on the tidal acceleration");
    values.push_back(v);
  }

  // The prediction on the past: made from every year from 1930 on and
  // compared with the observed value PredictionHorizonYears later.
  double sum = 0, worst = 0;
  int count = 0, worstYear = 0;
  for (int start = 1930; start + PredictionHorizonYears <= lastYear; ++start) {
    const double e = HindcastError(start, PredictionHorizonYears);
    sum += e * e;
    ++count;
    if (std::fabs(e) > std::fabs(worst)) worst = e, worstYear = start;
  }
  if (count == 0) Fail("no year to check the prediction with");
  const double rms = std::sqrt(sum / count);

  std::string out;

  out += Format("// TT - UT1 at 0 h UT on 1 January of each year, in seconds: swe_deltat(jd)\n");
  out += Format("// of Swiss Ephemeris %s at jd = swe_julday(year, 1, 1, 0.0,\n", version);
  out += Format("// SE_GREG_CAL), with its default model and tidal acceleration (%.1f arcsec\n",
                static_cast<double>(SE_TIDAL_DEFAULT));
  out += Format("// per century squared, which does not change values after 1955). These are\n");
  out += Format("// the IERS determinations of UT1; checked: 2000 %.4f s, 2010 %.4f s,\n", At(2000).seconds,
                At(2010).seconds);
  out += Format("// 2020 %.4f s (IERS 63.83, 66.07, 69.36 s). %d is the last year observed\n",
                At(2020).seconds, lastYear);
  out += Format("// when the library was released; its later values are predictions, not used.\n");
  out += Format("//\n");
  out += Format("// Generated by tools/observed-deltat (the target observed-deltat-table):\n");
  out += Format("//   orvane-observed-deltat --last-year %d --output src/core/ephemeris/observed_deltat.inc\n", lastYear);
  out += Format("//\n");
  out += Format("// The prediction that follows the table (PredictedDeltaT with the trend of\n");
  out += Format("// the last year), made in the past from every year 1930 to %d with the\n",
              lastYear - PredictionHorizonYears);
  out += Format("// same library's values, was off %d years later by %.1f s rms and by\n", PredictionHorizonYears, rms);
  out += Format("// %.1f s at most (made from %d).\n", std::fabs(worst), worstYear);
  out += Format("const DeltaTObservation kObservedDeltaT[] = {\n");
  for (const Value& v : values) out += Format("    {%.1f, %.4f},  // %d\n", v.jd, v.seconds, v.year);
  out += Format("};\n");

  // The whole text or nothing.
  std::FILE* f = output ? std::fopen(output, "wb") : stdout;
  if (!f) Fail(std::string("cannot write ") + output + ": " + std::strerror(errno));
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  const bool closed = output ? std::fclose(f) == 0 : std::fflush(f) == 0;
  if (!written || !closed) Fail(std::string("cannot write ") + (output ? output : "the standard output"));
  return 0;
}
