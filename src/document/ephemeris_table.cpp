/*
 * Turns a window's parameters into an ephemeris table, one text line at a time, through a sink.
 * The date and step captions double as input: the builders lay them out in fixed columns, and the
 * run reads the same columns back, so prefixes, builders and readers must change together. A run
 * first copies the choices into the shared RunState, then computes each instant from it, splits
 * the Julian date into calendar fields and hands the result to the sink, whose default formats it.
 * The heading lines are spaced to match that format.
 */
#include "document/ephemeris_table.h"

#include <cmath>

#include "app/run_state.h"
#include "ephemeris/astrometric_place.h"
#include "ephemeris/errors.h"
#include "ephemeris/time_scales.h"

namespace orvane {

// Each prefix is 16 characters wide, which puts the field after it at column 17, where the run
// reads it.
const char* const StartLabelPrefix = "Starting date : ";
const char* const EndLabelPrefix = "Ending date   : ";
const char* const StepLabelPrefix = "Tab interval  : ";

namespace {

// Column reading of a parameter label: the date in 17-26, the time in 31-41.
void ReadDateLabel(const std::string& label, TDateRec& date, TTimeRec& time) {
  uint8_t error = 0;
  TextToDate(Columns(label, 17, 10), date, error);
  TextToTime(Columns(label, 31, 11), time, error);
}

}  // namespace

GoParameters StartUpWindowParameters() {
  GoParameters p;
  p.Satellite = 1;
  p.UniversalTime = true;
  p.Topocentric = false;
  p.SiteName = DefaultSiteName;
  p.SiteLongitude = DefaultSiteLongitude;
  p.SiteRhoSinPhi = DefaultSiteRhoSinPhi;
  p.SiteRhoCosPhi = DefaultSiteRhoCosPhi;
  p.LabelDeb = BuildDateLabel(StartLabelPrefix, {2000, 1, 1}, {12, 0, 0.0}, true);
  return p;
}

// Goes through the virtual AppendLine, so a sink that only takes text needs no more; one that
// overrides this gets the unrounded numbers.
void EphemerisSink::AppendInstant(const TableInstant& instant) { AppendLine(FormatTableLine(instant)); }

std::string BuildDateLabel(const char* prefix, const TDateRec& date, const TTimeRec& time, bool universalTime) {
  return std::string(prefix) + DateToText(date) + " at " + TimeToText(time) + (universalTime ? " UT" : " TT");
}

// The days must fit their 3 columns: 16 + 3 + 10 characters put the time at column 30, where
// RunEphemeris looks for it.
std::string BuildStepLabel(int16_t days, const TTimeRec& time) {
  return std::string(StepLabelPrefix) + IntToText(days, 3) + " days and " + TimeToText(time);
}

// Column 41 is the last of the time (16 + 10 + 4 + 11). Only the suffix changes; the date and time
// are not converted to the other scale.
std::string ChangeLabelSuffix(const std::string& label, bool universalTime) {
  if (label.empty()) return label;
  return label.substr(0, 41) + (universalTime ? " UT" : " TT");
}

std::string TitleLine(int satellite) {
  return std::string("Ephemerides of Satellite ") + (satellite >= 1 && satellite <= 8 ? SatelliteNumerals[satellite] : "");
}

std::string HeadingLine1(bool universalTime, bool topocentric) {
  return std::string(universalTime ? "       Date (UT)      " : "       Date (TT)      ") +
         "        right         declinaison    Jovicentric  " + (topocentric ? "Topocentric" : " Geocentric");
}

std::string HeadingLine2() {
  return "                            ascension                       distance      distance ";
}

// The h, m, degree and minute marks fall on the blank after their number in FormatTableLine, for
// example h in column 17 after the hour in 15-16.
std::string HeadingLine3() {
  return std::string(16, ' ') + "h  m  s      h  m  s" + std::string(10, ' ') + "\xB0  '  \"" +
         std::string(10, ' ') + "ua" + std::string(12, ' ') + "ua";
}

double DayFraction(const TTimeRec& time) { return ((time.Second / 60 + time.Minute) / 60 + time.Hour) / 24; }

// A Julian day begins at noon, so the civil midnight before the instant ends in .5. For 2451545.0,
// f is 0, the day fraction 0.5 and jd0 2451544.5, which gives 12 h on that date.
void SplitInstant(double runJD, TDateRec& date, TTimeRec& time) {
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
  // The small bias keeps an hour that rounding left just under a whole number, such as
  // 11.9999999999, from being cut to 11 h 59 min.
  const double hours = dayFraction * 24 + 0.000001;
  int hour = static_cast<int>(hours);
  double remainder = hours;
  // The bias can carry the last instants of a day to 24 h; they become 0 h of the next date.
  if (hour == 24) {
    JulianToDate(jd0 + 1.0, date);
    hour = 0;
    remainder = 0.0;
  }
  const double minutes = (remainder - std::trunc(remainder)) * 60;
  time.Hour = static_cast<int16_t>(hour);
  time.Minute = static_cast<int16_t>(static_cast<int>(minutes));
  time.Second = (minutes - std::trunc(minutes)) * 60;
}

std::string FormatTableLine(const TableInstant& instant) {
  TSexaRec raSplit, decSplit;
  SplitSexagesimal(instant.ra, raSplit);
  SplitSexagesimal(instant.dec, decSplit);
  std::string line;
  line.reserve(84);
  AppendIntText(line, instant.Date.Day, 2);
  line += '/';
  AppendIntText(line, instant.Date.Month, 2);
  line += '/';
  AppendIntText(line, instant.Date.Year, 4);
  line += " at ";
  AppendIntText(line, instant.Time.Hour, 2);
  line += ' ';
  AppendIntText(line, instant.Time.Minute, 2);
  line += ' ';
  AppendRealText(line, instant.Time.Second, 5, 2);
  line += "  ";
  AppendIntText(line, raSplit.Whole, 2);
  line += ' ';
  AppendIntText(line, raSplit.Minutes, 2);
  line += ' ';
  AppendRealText(line, raSplit.Seconds, 6, 3);
  line += "    ";
  // The sign is printed apart from the degrees because a declination between -1 and 0 has 0 whole
  // degrees, which could not show it.
  line += decSplit.Sign;
  AppendIntText(line, decSplit.Whole, 2);
  line += ' ';
  AppendIntText(line, decSplit.Minutes, 2);
  line += ' ';
  AppendRealText(line, decSplit.Seconds, 5, 2);
  line += "   ";
  AppendRealText(line, instant.jovicentricDistance, 12, 9);
  line += "  ";
  AppendRealText(line, instant.distance, 12, 9);
  return line;
}

double CaptionToFloat(const std::string& caption) {
  // Blanks around the number are allowed; "." is the decimal separator.
  size_t b = 0, e = caption.size();
  while (b < e && caption[b] == ' ') ++b;
  while (e > b && caption[e - 1] == ' ') --e;
  double value = 0.0;
  if (!ParseDecimal(std::string_view(caption).substr(b, e - b), value))
    throw ConversionError("'" + caption + "' is not a valid floating point value");
  return value;
}

void RunEphemeris(const GoParameters& p, EphemerisSink& sink) {
  TRunState& rs = RunState;
  // 1. Satellite file: only the checked satellite, and only when it is not
  // the one open.
  SwitchSatelliteFile(p.Satellite);
  // 2-6. Title, time system, kind of position, site.
  rs.UseUniversalTime = p.UniversalTime;
  // Uses the run state's satellite, so the file switch has to come first.
  sink.AppendLine(TitleLine(rs.CurrentSatellite));
  sink.AppendLine(rs.UseUniversalTime ? "System of time : Universal Time."
                                      : "System of time : Terrestrial Dynamical Time.");
  rs.TopocentricMode = p.Topocentric;
  double siteLongitude = 0.0, rhoCosPhiAu = 0.0, rhoSinPhiAu = 0.0;
  if (rs.TopocentricMode) {
    sink.AppendLine("Topocentric astrometric equatorial positions J2000.");
    rs.SiteName = p.SiteName;
    sink.AppendLine("Location :" + rs.SiteName);
    siteLongitude = CaptionToFloat(p.SiteLongitude);
    // Earth radii to km, then to au, the unit of the table's distances.
    rhoCosPhiAu = CaptionToFloat(p.SiteRhoCosPhi) * (EarthRadiusM / 1000.0) / AstronomicalUnitKm;
    rhoSinPhiAu = CaptionToFloat(p.SiteRhoSinPhi) * (EarthRadiusM / 1000.0) / AstronomicalUnitKm;
  } else {
    sink.AppendLine("Geocentric astrometric equatorial positions J2000.");
  }
  // 7. Start instant.
  ReadDateLabel(p.LabelDeb, rs.StartDate, rs.StartTime);
  const double runStartJD = DateToJulian(rs.StartDate) + DayFraction(rs.StartTime);
  // 8. End instant: an interval exactly when the end label is not empty.
  const bool interval = !p.LabelFin.empty();
  double runEndJD = 0.0;
  if (interval) {
    ReadDateLabel(p.LabelFin, rs.EndDate, rs.EndTime);
    runEndJD = DateToJulian(rs.EndDate) + DayFraction(rs.EndTime);
  }
  // 9. Step.
  const double wholeDays = static_cast<double>(ReadIntegerField(Columns(p.Labelpas, 17, 3)));
  TTimeRec stepTime;
  uint8_t error = 0;
  TextToTime(Columns(p.Labelpas, 30, 11), stepTime, error);
  rs.StepTime = stepTime;
  double runStep = wholeDays + DayFraction(stepTime);
  // The step label holds no direction; an end before the start makes the run go backwards. With
  // one date runEndJD is still 0 and the step turns negative too, but it is not used.
  if (runEndJD < runStartJD) runStep = -runStep;

  auto tableLine = [&](double runJD) {
    TableInstant instant;
    instant.RunJD = runJD;
    SplitInstant(runJD, instant.Date, instant.Time);
    // The places are computed in Terrestrial Time, while the printed date stays in the window's
    // own scale.
    const double tt = rs.UseUniversalTime ? runJD + DeltaT(runJD) : runJD;
    if (rs.TopocentricMode)
      TopocentricPlace(tt, instant.ra, instant.dec, instant.jovicentricDistance, instant.distance, rhoCosPhiAu,
                       rhoSinPhiAu, -siteLongitude);
    else
      GeocentricPlace(tt, instant.ra, instant.dec, instant.jovicentricDistance, instant.distance);
    sink.AppendInstant(instant);
  };

  // 10-11.
  const double runJD = runStartJD;
  if (!interval) {
    sink.AppendLine(HeadingLine1(rs.UseUniversalTime, rs.TopocentricMode));
    sink.AppendLine(HeadingLine2());
    sink.AppendLine(HeadingLine3());
    tableLine(runJD);
    return;
  }
  sink.AppendLine(p.LabelDeb);
  sink.AppendLine(p.LabelFin);
  sink.AppendLine(p.Labelpas);
  sink.AppendLine(HeadingLine1(rs.UseUniversalTime, rs.TopocentricMode));
  sink.AppendLine(HeadingLine2());
  sink.AppendLine(HeadingLine3());
  double runCount = 0;
  double jd = runStartJD;
  // The end instant is excluded: from day 1 to day 3 by 1 day gives days 1 and 2. A zero step
  // satisfies neither condition, so the table has headings only instead of looping forever.
  while ((runStep > 0 && jd < runEndJD) || (runStep < 0 && jd > runEndJD)) {
    tableLine(jd);
    runCount = runCount + 1;
    // Multiplying from the start, rather than adding the step each time, keeps rounding errors
    // from piling up over a long table.
    jd = runStartJD + runCount * runStep;
  }
}

}  // namespace orvane
