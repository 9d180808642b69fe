// The ephemeris run: reads a window's parameters (its checked satellite, time
// scale, kind of position, site captions and parameter labels), brings the
// run state into line with them and appends the table's lines to a sink.
// The document window's Go and the batch program both use it.
#pragma once

#include <string>

#include "datetime/conversions.h"

namespace orvane {

// What Go reads from a document window.
struct GoParameters {
  int Satellite = 1;  // the checked Satellite item, 1 (J6) to 8 (J13); 0 when none is checked
  bool UniversalTime = true;
  bool Topocentric = false;
  std::string SiteName;       // caption of `name`
  std::string SiteLongitude;  // `longt`: degrees, east positive
  std::string SiteRhoSinPhi;  // `sinro`: Earth radii
  std::string SiteRhoCosPhi;  // `cosro`: Earth radii
  std::string LabelDeb;
  std::string LabelFin;  // empty: one date
  std::string Labelpas;
};

// The parameters of a window seeded from the start-up run state: J6,
// Universal Time, geocentric, the built-in site, one date 01/01/2000 at
// 12:00:00.00.
GoParameters StartUpWindowParameters();

// One instant of the table, before it is laid out.
struct TableInstant {
  double RunJD = 0.0;  // in the window's time scale
  TDateRec Date;       // the printed date and time of day
  TTimeRec Time;
  double ra = 0.0;     // hours
  double dec = 0.0;    // degrees
  double jovicentricDistance = 0.0;  // au
  double distance = 0.0;             // au
};

// Receives the lines of a run, text in single bytes (the degree sign is 176).
class EphemerisSink {
 public:
  virtual ~EphemerisSink() = default;
  virtual void AppendLine(const std::string& line) = 0;
  // One instant of the table; by default laid out as its 84-column line.
  virtual void AppendInstant(const TableInstant& instant);
};

// The Go command's computation. Throws orvane::Error (IoError, ValidityError,
// ConversionError, ...) and whatever the sink throws; the lines appended
// before the error stay appended.
void RunEphemeris(const GoParameters& parameters, EphemerisSink& sink);

// Label texts of the status panel.
extern const char* const StartLabelPrefix;  // "Starting date : "
extern const char* const EndLabelPrefix;    // "Ending date   : "
extern const char* const StepLabelPrefix;   // "Tab interval  : "
std::string BuildDateLabel(const char* prefix, const TDateRec& date, const TTimeRec& time, bool universalTime);
std::string BuildStepLabel(int16_t days, const TTimeRec& time);
// Replaces the " UT" or " TT" suffix of a date label; an empty label stays empty.
std::string ChangeLabelSuffix(const std::string& label, bool universalTime);

// Pieces of the table.
std::string TitleLine(int satellite);
std::string HeadingLine1(bool universalTime, bool topocentric);
std::string HeadingLine2();
std::string HeadingLine3();
std::string FormatTableLine(const TableInstant& instant);
// The date and time of day printed for RunJD (with the 0.0036 s bias).
void SplitInstant(double runJD, TDateRec& date, TTimeRec& time);
// Day fraction of a time of day: ((Second / 60 + Minute) / 60 + Hour) / 24.
double DayFraction(const TTimeRec& time);
// A site caption as a number, as the platform's number parsing reads it.
// Throws ConversionError "'%s' is not a valid floating point value".
double CaptionToFloat(const std::string& caption);

}  // namespace orvane
