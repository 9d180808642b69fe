#include "core/table/ephemeris_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <span>
#include <vector>

#include "core/ephemeris/astrometric_place.h"
#include "core/ephemeris/ephemeris.h"
#include "core/ephemeris/satellites.h"
#include "core/ephemeris/time_scales.h"
#include "core/datetime/angles.h"
#include "core/datetime/numbers.h"

namespace orvane {

const char* const StartLabelPrefix = "Starting date : ";
const char* const EndLabelPrefix = "Ending date   : ";
const char* const StepLabelPrefix = "Tab interval  : ";

void EphemerisSink::AppendInstant(const TableInstant& instant) { AppendLine(FormatTableLine(instant)); }

void EphemerisSink::AppendInstants(const TableInstant* instants, size_t count) {
  for (size_t i = 0; i < count; ++i) AppendInstant(instants[i]);
}

std::string BuildDateLabel(const char* prefix, const TDateRec& date, const TTimeRec& time, bool universalTime) {
  return std::string(prefix) + DateToText(date) + " at " + TimeToText(time) + (universalTime ? " UT" : " TT");
}

std::string BuildStepLabel(int16_t days, const TTimeRec& time) {
  return std::string(StepLabelPrefix) + IntToText(days, 3) + " days and " + TimeToText(time);
}

std::string ChangeLabelSuffix(const std::string& label, bool universalTime) {
  if (label.empty()) return label;
  return label.substr(0, 41) + (universalTime ? " UT" : " TT");
}

std::string TitleLine(int moon) { return std::string("Ephemerides of Satellite ") + MoonNumeral(moon); }

std::string HeadingLine1(bool universalTime, bool topocentric) {
  return std::string(universalTime ? "       Date (UT)      " : "       Date (TT)      ") +
         "        right         declinaison    Jovicentric  " + (topocentric ? "Topocentric" : " Geocentric");
}

std::string HeadingLine2() {
  return "                            ascension                       distance      distance ";
}

std::string HeadingLine3() {
  return std::string(16, ' ') + "h  m  s      h  m  s" + std::string(10, ' ') + "\xB0  '  \"" +
         std::string(10, ' ') + "ua" + std::string(12, ' ') + "ua";
}

void SplitInstant(double runJD, TDateRec& date, TTimeRec& time) {
  // Far outside every date (and a NaN), no calendar date: zeros, as
  // JulianToDate gives, and no hour made an int out of range.
  if (!(std::fabs(runJD) < 1e9)) {
    date = {0, 0, 0};
    time = {0, 0, 0.0};
    return;
  }
  // The preceding midnight (Julian dates turn at noon) and the part of the
  // day since.
  const double f = runJD - std::trunc(runJD);
  double dayFraction;
  double jd0;
  if (f >= 0.5) {
    dayFraction = f - 0.5;
    jd0 = runJD - f + 0.5;
  } else {
    dayFraction = f + 0.5;
    jd0 = runJD - f - 0.5;
  }
  JulianToDate(jd0, date);
  // Hours, biased by 0.0036 s so that an instant just short of a whole
  // value is not truncated below it; one that reaches 24 h is midnight of
  // the next day.
  const double hours = dayFraction * 24 + 0.000001;
  int hour = static_cast<int>(hours);
  double remainder = hours;
  if (hour == 24) {
    JulianToDate(jd0 + 1.0, date);
    hour = 0;
    remainder = 0.0;
  }
  // Minutes and seconds from what is left of the hour.
  const double minutes = (remainder - std::trunc(remainder)) * 60;
  time.Hour = static_cast<int16_t>(hour);
  time.Minute = static_cast<int16_t>(static_cast<int>(minutes));
  time.Second = (minutes - std::trunc(minutes)) * 60;
}

namespace {

// The most characters a table line can have: its 84 columns, or more for
// numbers wider than their columns (five reals and nine integers at most
// at their longest, and 27 characters between them).
constexpr size_t kTableLineRoom = 5 * RealTextRoom + 9 * IntTextRoom + 27;

// The table line at `out`, which has room for kTableLineRoom characters;
// the end of what it wrote.
char* WriteTableLine(char* out, const TableInstant& instant) {
  TSexaRec raSplit, decSplit;
  SplitSexagesimal(instant.ra, raSplit);
  SplitSexagesimal(instant.dec, decSplit);
  auto put = [&out](const char* text, size_t count) {
    std::memcpy(out, text, count);
    out += count;
  };
  char* p = out;
  out = WriteIntText(p, instant.Date.Day, 2);
  *out++ = '/';
  out = WriteIntText(out, instant.Date.Month, 2);
  *out++ = '/';
  out = WriteIntText(out, instant.Date.Year, 4);
  put(" at ", 4);
  out = WriteIntText(out, instant.Time.Hour, 2);
  *out++ = ' ';
  out = WriteIntText(out, instant.Time.Minute, 2);
  *out++ = ' ';
  out = WriteRealText(out, instant.Time.Second, 5, 2);
  put("  ", 2);
  out = WriteIntText(out, raSplit.Whole, 2);
  *out++ = ' ';
  out = WriteIntText(out, raSplit.Minutes, 2);
  *out++ = ' ';
  out = WriteRealText(out, raSplit.Seconds, 6, 3);
  put("    ", 4);
  *out++ = decSplit.Sign;
  out = WriteIntText(out, decSplit.Whole, 2);
  *out++ = ' ';
  out = WriteIntText(out, decSplit.Minutes, 2);
  *out++ = ' ';
  out = WriteRealText(out, decSplit.Seconds, 5, 2);
  put("   ", 3);
  out = WriteRealText(out, instant.jovicentricDistance, 12, 9);
  put("  ", 2);
  out = WriteRealText(out, instant.distance, 12, 9);
  return out;
}

}  // namespace

std::string FormatTableLine(const TableInstant& instant) {
  char line[kTableLineRoom];
  return std::string(line, WriteTableLine(line, instant));
}

void AppendTableLine(const TableInstant& instant, std::string& text) {
  char line[kTableLineRoom];
  text.append(line, WriteTableLine(line, instant));
}

TablePlan PlanTable(const TableRequest& request) {
  TablePlan plan;
  plan.Moon = request.Moon;
  plan.UniversalTime = request.UniversalTime;
  plan.Topocentric = request.Location.has_value();
  if (plan.Topocentric) plan.Site = request.Location->site;
  plan.Start = request.Start.JulianDate();
  plan.Interval = request.End.has_value();
  if (plan.Interval) {
    plan.End = request.End->JulianDate();
    // Backward when the end is before the start.
    plan.Step = request.Step.Days();
    if (plan.End < plan.Start) plan.Step = -plan.Step;
  }
  plan.Relative = request.Relative;
  return plan;
}

void WriteTitleLines(const TableRequest& request, EphemerisSink& sink) {
  sink.AppendLine(TitleLine(request.Moon));
  sink.AppendLine(request.UniversalTime ? "System of time : Universal Time."
                                        : "System of time : Terrestrial Dynamical Time.");
  if (request.Location) {
    sink.AppendLine("Topocentric astrometric equatorial positions J2000.");
    sink.AppendLine("Location :" + request.Location->name);
  } else {
    sink.AppendLine("Geocentric astrometric equatorial positions J2000.");
  }
}

TablePlan BeginTable(const TableRequest& request, EphemerisSink& sink) {
  const TablePlan plan = PlanTable(request);
  WriteTitleLines(request, sink);
  // An interval's three labels, then the headings.
  if (request.End) {
    sink.AppendLine(BuildDateLabel(StartLabelPrefix, request.Start.date, request.Start.time, request.UniversalTime));
    sink.AppendLine(BuildDateLabel(EndLabelPrefix, request.End->date, request.End->time, request.UniversalTime));
    sink.AppendLine(BuildStepLabel(request.Step.days, request.Step.time));
  }
  sink.AppendLine(HeadingLine1(plan.UniversalTime, plan.Topocentric));
  sink.AppendLine(HeadingLine2());
  sink.AppendLine(HeadingLine3());
  return plan;
}

bool TablePlan::HasInstant(long n) const {
  if (n < 0) return false;
  if (!Interval) return n == 0;
  const double jd = InstantAt(n);
  return (Step > 0 && jd < End) || (Step < 0 && jd > End);
}

long TablePlan::Count() const {
  if (!Interval) return 1;
  if (!HasInstant(0)) return 0;
  // An estimate from the division, then the first instant not in the table
  // found from it: the instants are monotonic in n.
  const double estimate = std::ceil((End - Start) / Step);
  const double cap = static_cast<double>(std::numeric_limits<long>::max() / 2);
  long n = !(estimate > 1) ? 1 : estimate > cap ? static_cast<long>(cap) : static_cast<long>(estimate);
  while (n > 1 && !HasInstant(n - 1)) --n;
  while (HasInstant(n)) ++n;
  return n;
}

TableInstant ComputeInstant(Ephemeris& ephemeris, const TablePlan& plan, double runJD) {
  TableInstant instant;
  instant.RunJD = runJD;
  // The date and time printed: the instant itself, in the window's scale.
  SplitInstant(runJD, instant.Date, instant.Time);
  // The computation runs in TT: a UT date is turned into TT = UT + (TT - UT).
  const double tt = plan.UniversalTime ? runJD + DeltaT(runJD) : runJD;
  // The place from the centre of the Earth or from the site.
  const bool keep = plan.Topocentric && plan.KeepOrientation;
  if (keep) {
    ephemeris.ObserverState(plan.Site, tt, instant.orientation);
    instant.hasOrientation = true;
  }
  const Place place = keep               ? AstrometricPlace(ephemeris, plan.Moon, tt, instant.orientation.r)
                      : plan.Topocentric ? ephemeris.Topocentric(plan.Moon, tt, plan.Site)
                                         : ephemeris.Geocentric(plan.Moon, tt);
  instant.ra = place.ra;
  instant.dec = place.dec;
  instant.jovicentricDistance = place.jovicentricDistance;
  instant.distance = place.distance;
  if (plan.Relative) {
    double observer[3] = {0.0, 0.0, 0.0};
    if (keep)
      for (int i = 0; i < 3; ++i) observer[i] = instant.orientation.r[i];
    else if (plan.Topocentric)
      ephemeris.ObserverVector(plan.Site, tt, observer);
    instant.relative = StandardCoordinates(place, JupiterAstrometricPlace(ephemeris, tt, observer));
    instant.hasRelative = true;
  }
  return instant;
}

void ComputeInstants(Ephemeris& ephemeris, const TablePlan& plan, long first, long count,
                     std::vector<TableInstant>& out) {
  std::vector<TableInstant> instants;
  std::vector<double> tt;
  for (long n = first; n < first + count && plan.HasInstant(n); ++n) {
    TableInstant& instant = instants.emplace_back();
    instant.RunJD = plan.InstantAt(n);
    SplitInstant(instant.RunJD, instant.Date, instant.Time);
    tt.push_back(plan.UniversalTime ? instant.RunJD + DeltaT(instant.RunJD) : instant.RunJD);
  }
  // The satellite's places, then Jupiter's at the instants before the first
  // the satellite failed at: the first instant that fails is the one that
  // ComputeInstant, which computes the satellite first, fails at first.
  // The site's orientation at each instant, when the plan keeps it, and the
  // observer of instant t from it: the places ask for their instants in
  // order, a batch that falls back to one instant at a time from its first.
  const bool keep = plan.Topocentric && plan.KeepOrientation;
  if (keep) {
    // Eight at a time (their nutation summed together), the last few one by one.
    size_t i = 0;
    for (; i + BatchLanes <= tt.size(); i += BatchLanes) {
      SiteOrientation s[BatchLanes];
      ephemeris.ObserverStates(plan.Site, tt.data() + i, s);
      for (size_t k = 0; k < BatchLanes; ++k) instants[i + k].orientation = s[k];
    }
    for (; i < tt.size(); ++i) ephemeris.ObserverState(plan.Site, tt[i], instants[i].orientation);
    for (TableInstant& instant : instants) instant.hasOrientation = true;
  }
  size_t cursor = 0;
  auto keptObserver = [&](double t, double r[3]) {
    if (cursor >= tt.size() || tt[cursor] != t)
      cursor = static_cast<size_t>(std::find(tt.begin(), tt.end(), t) - tt.begin());
    for (int i = 0; i < 3; ++i) r[i] = instants[cursor].orientation.r[i];
    ++cursor;
  };
  std::vector<Place> places(tt.size());
  size_t done = 0;
  std::exception_ptr error;
  try {
    if (keep)
      AstrometricPlaces(ephemeris, plan.Moon, tt, keptObserver, places, &done);
    else if (plan.Topocentric)
      ephemeris.TopocentricPlaces(plan.Moon, tt, plan.Site, places, &done);
    else
      ephemeris.GeocentricPlaces(plan.Moon, tt, places, &done);
  } catch (...) {
    error = std::current_exception();
  }
  std::vector<Place> jupiter;
  if (plan.Relative && done > 0) {
    jupiter.resize(done);
    cursor = 0;
    size_t jupiterDone = 0;
    try {
      AstrometricPlaces(
          ephemeris, 0, std::span<const double>(tt).first(done),
          [&](double t, double r[3]) {
            if (keep)
              keptObserver(t, r);
            else if (plan.Topocentric)
              ephemeris.ObserverVector(plan.Site, t, r);
            else
              r[0] = r[1] = r[2] = 0.0;
          },
          jupiter, &jupiterDone);
    } catch (...) {
      error = std::current_exception();
      done = jupiterDone;
    }
  }
  for (size_t i = 0; i < done; ++i) {
    TableInstant& instant = instants[i];
    instant.ra = places[i].ra;
    instant.dec = places[i].dec;
    instant.jovicentricDistance = places[i].jovicentricDistance;
    instant.distance = places[i].distance;
    if (plan.Relative) {
      instant.relative = StandardCoordinates(places[i], jupiter[i]);
      instant.hasRelative = true;
    }
    out.push_back(instant);
  }
  if (error) std::rethrow_exception(error);
}

void WriteInstants(Ephemeris& ephemeris, const TablePlan& plan, long first, long count, EphemerisSink& sink) {
  const long end = count > std::numeric_limits<long>::max() - first ? std::numeric_limits<long>::max() : first + count;
  std::vector<TableInstant> instants;
  for (long n = first; n < end && plan.HasInstant(n); n += std::min(InstantsTogether, end - n)) {
    instants.clear();
    try {
      ComputeInstants(ephemeris, plan, n, std::min(InstantsTogether, end - n), instants);
    } catch (...) {
      sink.AppendInstants(instants.data(), instants.size());
      throw;
    }
    sink.AppendInstants(instants.data(), instants.size());
  }
}

void WriteInstants(Ephemeris& ephemeris, const TablePlan& plan, EphemerisSink& sink) {
  WriteInstants(ephemeris, plan, 0, std::numeric_limits<long>::max(), sink);
}

}  // namespace orvane
