// The ephemeris table: from a request (table_request.h), the lines before
// its instants (title, time system, kind of position, location, the
// interval's labels, the headings), its instants computed over an Ephemeris
// and their 84-column lines. The windows' Go, their charts and orvane-table
// all make their tables here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime/dates.h"
#include "core/ephemeris/earth_orientation.h"
#include "core/ephemeris/relative_place.h"
#include "core/ephemeris/site.h"
#include "core/table/table_request.h"

namespace orvane {

class Ephemeris;

// One instant of the table, before it is laid out.
struct TableInstant {
  double RunJD = 0.0;  // in the window's time scale
  TDateRec Date;       // the printed date and time of day
  TTimeRec Time;
  double ra = 0.0;     // hours
  double dec = 0.0;    // degrees
  double jovicentricDistance = 0.0;  // au
  double distance = 0.0;             // au
  // The satellite about Jupiter, when the plan asks for it (TablePlan::Relative).
  bool hasRelative = false;
  RelativePlace relative;
  // The observer's orientation at the instant, when the plan keeps it
  // (TablePlan::KeepOrientation): what the place was computed with.
  bool hasOrientation = false;
  SiteOrientation orientation;
};

// Receives the lines of a run, text in single bytes (the degree sign is 176).
class EphemerisSink {
 public:
  virtual ~EphemerisSink() = default;
  virtual void AppendLine(const std::string& line) = 0;
  // One instant of the table; by default laid out as its 84-column line.
  virtual void AppendInstant(const TableInstant& instant);
  // Instants of the table in their order, as they were computed together;
  // by default each through AppendInstant.
  virtual void AppendInstants(const TableInstant* instants, size_t count);
};

// A table as it is computed: which satellite, how each instant is
// computed, and its instants Start + n * Step (Julian dates in the table's
// time scale).
struct TablePlan {
  int Moon = 6;  // J6 (6) to J13 (13)
  bool UniversalTime = true;
  bool Topocentric = false;
  orvane::Site Site;       // the observer of a topocentric table
  bool Interval = false;  // false: the one instant Start
  double Start = 0.0;
  double End = 0.0;
  double Step = 0.0;  // days; negative when End is before Start
  // Each instant also gives the satellite's standard coordinates about
  // Jupiter, from the same observer at the same instant.
  bool Relative = false;
  // A topocentric instant also keeps the site's orientation its place was
  // computed with (TableInstant::orientation), for the observing
  // quantities of the same instant.
  bool KeepOrientation = false;

  // Instant n of the table.
  double InstantAt(long n) const { return Start + static_cast<double>(n) * Step; }
  // Whether instant n is one of the table's: a one-date table has instant 0
  // alone; an interval runs while its instants are before End (after End,
  // backward), so that End itself is not tabulated.
  bool HasInstant(long n) const;
  // The number of instants.
  long Count() const;
};

// The plan of a request: its instants as Julian dates, the step negative
// when the end is before the start.
TablePlan PlanTable(const TableRequest& request);
// The lines a table begins with, to the sink: the title, the time system,
// the kind of position and, for a site, the Location line. Only the site's
// name is used.
void WriteTitleLines(const TableRequest& request, EphemerisSink& sink);
// Every line before the instants: the title lines, for an interval its three
// label lines (built from the request's dates and step), the three headings;
// and the plan of the instants.
TablePlan BeginTable(const TableRequest& request, EphemerisSink& sink);

// Instant runJD of the table (Julian date in the plan's time scale: UT when
// plan.UniversalTime, else TT): the date and time printed and the place,
// computed at TT = runJD + DeltaT(runJD) for UT.
TableInstant ComputeInstant(Ephemeris& ephemeris, const TablePlan& plan, double runJD);

// Instants first to first + count - 1 of the table (those it has) computed
// together and appended to `out`, each, bit for bit, what ComputeInstant
// gives: their places eight at a time, one a vector lane (see
// AstrometricPlaces), quickest for many instants. Throws what
// ComputeInstant of the first instant that fails throws, the instants
// before it appended.
void ComputeInstants(Ephemeris& ephemeris, const TablePlan& plan, long first, long count,
                     std::vector<TableInstant>& out);
// How many instants the writers compute together.
inline constexpr long InstantsTogether = 256;

// Instants first to first + count - 1 of the table (those it has), to the
// sink in order, computed InstantsTogether at a time. Throws what the computation throws, after the instants
// before it.
void WriteInstants(Ephemeris& ephemeris, const TablePlan& plan, long first, long count, EphemerisSink& sink);
// Every instant of the table.
void WriteInstants(Ephemeris& ephemeris, const TablePlan& plan, EphemerisSink& sink);

// Label texts of the status panel.
extern const char* const StartLabelPrefix;  // "Starting date : "
extern const char* const EndLabelPrefix;    // "Ending date   : "
extern const char* const StepLabelPrefix;   // "Tab interval  : "
std::string BuildDateLabel(const char* prefix, const TDateRec& date, const TTimeRec& time, bool universalTime);
std::string BuildStepLabel(int16_t days, const TTimeRec& time);
// Replaces the " UT" or " TT" suffix of a date label; an empty label stays empty.
std::string ChangeLabelSuffix(const std::string& label, bool universalTime);

// Pieces of the table.
std::string TitleLine(int moon);
std::string HeadingLine1(bool universalTime, bool topocentric);
std::string HeadingLine2();
std::string HeadingLine3();
std::string FormatTableLine(const TableInstant& instant);
// The same line appended to `text`.
void AppendTableLine(const TableInstant& instant, std::string& text);
// The date and time of day printed for RunJD (with the 0.0036 s bias); all
// zeros for a RunJD that is not a finite number below 1e9 in size.
void SplitInstant(double runJD, TDateRec& date, TTimeRec& time);

}  // namespace orvane
