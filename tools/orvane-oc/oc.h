// The O−C of observations against the program's ephemeris: sites from the
// site table or the command line, each line read, placed and compared.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ephemeris/ephemeris.h"
#include "core/ephemeris/uncertainty.h"
#include "core/observations/observations.h"
#include "core/sites/site_table.h"
#include "options.h"

namespace orvane::oc {

// Sites by MPC code: those given by hand first, then the site table
// coorsat.db (SiteTableReader: read-only, a regular file, the values read and
// checked as every program reads them), opened on the first code it is asked
// for. A table locked by another program is waited for, as the windows wait
// (SQLite's busy timeout), and a lock still held then fails that one lookup
// only: the next lookup tries again.
class SiteBook {
 public:
  // The codes whose answer is kept (found or unknown), at most; the others
  // are looked up in the table each time they come.
  static constexpr size_t kMostCodesKept = 10000;
  static constexpr int kDefaultBusyMilliseconds = SiteTableReader::kDefaultBusyMilliseconds;

  SiteBook(std::map<std::string, Site> manual, std::string tablePath,
           int busyMilliseconds = kDefaultBusyMilliseconds);
  ~SiteBook();
  SiteBook(const SiteBook&) = delete;
  SiteBook& operator=(const SiteBook&) = delete;

  // False with `why` set when the code is unknown or the table unusable.
  bool Find(const std::string& code, Site& site, std::string& why);
  // No table at all (it was not found): `why` is said for any code not given
  // by hand.
  void SetUnavailable(std::string why);
  // True once more codes came than are kept.
  bool CapReached() const { return capReached_; }

 private:
  bool OpenTable(std::string& why);
  void Keep(const std::string& code, const Site* site, const std::string& why);

  std::map<std::string, Site> sites_;
  std::map<std::string, std::string> unknown_;  // code -> why, asked before
  size_t manual_ = 0;                           // codes given by hand, first in sites_
  std::string path_;
  int busyMilliseconds_;
  SiteTableReader table_;
  bool tried_ = false;  // the table was opened, or cannot be for good
  bool capReached_ = false;
  std::string openError_;
};

struct OcRecord {
  observations::Observation observation;
  std::string source;  // file name
  std::int64_t line = 0;  // 1-based, in its source
  double ocRa = 0, ocDec = 0;  // arcsec
  bool rejected = false;
  // The orbit's 1-sigma error along the residual (arcsec; along the error
  // ellipse's major axis for a residual of 0), from the satellite's
  // uncertainty file; none without the file or outside it.
  bool hasOrbitSigma = false;
  double orbitSigma = 0;
  // Judged when the line gives the observation's own error as well: the
  // residual is longer than 3 sigma of the observation's and the orbit's
  // errors combined, both along the residual.
  bool judged = false;
  bool beyond3Sigma = false;
};

// The 1-sigma along the direction (east, north) = (dx, dy) of a sky
// covariance (east, north; any unit squared): sqrt(u^T S u) with u the unit
// vector; along the major axis when the direction is (0, 0).
double SigmaAlong(double see, double sen, double snn, double dx, double dy);

// The orbit's sigma along the record's residual and the 3-sigma test, from
// the sky covariance of the orbit (arcsec^2) at the observation's instant.
void JudgeResidual(OcRecord& r, double see, double sen, double snn);

struct LineProblem {
  std::string source;
  std::int64_t line = 0;
  std::string message;
};

// Where a run's records and problems go, each as soon as its line is read:
// nothing of them is kept by the run.
class OcSink {
 public:
  virtual ~OcSink() = default;
  virtual void Record(const OcRecord& record) = 0;
  virtual void Problem(const LineProblem& problem) = 0;
};

// Reads observations line by line and computes their O−C, keeping only the
// counts and the sums of the summary.
class OcRun {
 public:
  // Lines longer than this are not read whole: they are reported, and the
  // rest of the line is passed over without being kept.
  static constexpr std::streamsize kLongestLine = 4096;

  OcRun(Ephemeris& ephemeris, SiteBook& sites, double rejectArcsec, OcSink& sink);

  // `satellite` is that of catalogue lines (0: none known); `format` as the
  // option says. Records and problems go to the sink in the order of the
  // lines. `linesBefore`: the lines of the source that come before `in`
  // (a file read in parts), from which its line numbers go on.
  void Read(std::istream& in, const std::string& source, int satellite, Format format,
            std::int64_t linesBefore = 0);

  // The O−C of one observation: false with `why` set when its site is
  // unknown, or its date outside the position files.
  bool Compute(const observations::Observation& o, double& ocRa, double& ocDec, std::string& why);
  // The record's orbit sigma and its 3-sigma mark (see OcRecord), from the
  // satellite's uncertainty file beside the position files. A file that
  // cannot be read throws FormatError.
  void AddOrbitSigma(OcRecord& r);
  // The orbit's sky covariance (east, north; arcsec^2) at the observation's
  // instant, from the same file: false without the file or outside it.
  bool OrbitCovariance(const observations::Observation& o, double& see, double& sen, double& snn);

  // What a catalogue line of no known satellite is told to do, in its
  // message's brackets (the program's own remedy), and how many such lines
  // were read.
  void SetUnknownSatelliteAdvice(std::string advice) { unknownAdvice_ = std::move(advice); }
  std::int64_t UnknownSatelliteLines() const { return unknownSatellite_; }

  std::int64_t RecordCount() const { return records_; }
  std::int64_t ProblemCount() const { return problems_; }
  // Per satellite (6 .. 13), with the threshold applied.
  std::map<int, observations::OcSummary> Summaries() const;

 private:
  Ephemeris& ephemeris_;
  SiteBook& sites_;
  double reject_;
  OcSink& sink_;
  std::map<int, observations::OcAccumulator> sums_;
  UncertaintySet uncertainty_;
  std::int64_t records_ = 0, problems_ = 0, unknownSatellite_ = 0;
  std::string unknownAdvice_ = "name the file after it, e.g. Himalia.dat, or give --satellite";
};

// The site table a run reads: `sitesPath` (--sites) when given, else
// coorsat.db found as every program finds it from `dataDirectory` (--data;
// empty: the usual search, the user's copy the windows edit included).
// Empty with `unavailable` set when there is none.
std::string SiteTablePath(const std::string& dataDirectory, const std::string& sitesPath, std::string& unavailable);

// Reads the file `name` ("-": standard input) into `run`. False with
// `error` set ("NAME: why") when it cannot be opened or read to its end;
// the lines read before a read error are kept.
bool ReadObservationFile(OcRun& run, const std::string& name, int satellite, Format format, std::string& error);

// A UTC Julian date as "YYYY-MM-DD HH:MM:SS.sss" (a calendar date and time
// of day before 1960), and an angle (hours when `unitsPerCircle` is 24,
// degrees when 360) as "HH MM SS.s...", signed when asked: the texts of
// RecordLine.
std::string UtcText(double jd);
std::string SexagesimalText(double value, double unitsPerCircle, int decimals, bool sign);

// The text and the CSV of the records, and the summary table.
std::string RecordLine(const OcRecord& r);
std::string RecordHeading();
std::string CsvHeading();
std::string CsvRow(const OcRecord& r);
std::string SummaryText(const std::map<int, observations::OcSummary>& s, double reject);
// A problem as said on standard error (after the program's name):
// "SOURCE:LINE: MESSAGE".
std::string ProblemLine(const LineProblem& p);

}  // namespace orvane::oc
