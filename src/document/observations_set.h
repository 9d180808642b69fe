// The observations of one file with their O−C, as the Observations window
// shows them: read and computed by orvane-oc's reader (OcRun, the same
// site look-up and the same messages for bad lines) over the position files
// of a data folder, with a summary per satellite and per satellite and site.
// Made off the GUI thread: nothing here touches a widget or the run state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/observations/observations.h"
#include "core/observations/residuals.h"
#include "oc.h"

namespace orvane {

struct SiteSummary {
  int moon = 0;
  std::string site;
  observations::OcSummary summary;
};

struct ObservationSet {
  std::string path;           // the file, as it was named (its bad lines are said with it)
  std::string dataDirectory;  // the position files' folder; empty: the data search path
  double reject = 1.0;        // arcsec, as orvane-oc's default
  std::vector<oc::OcRecord> records;
  std::vector<observations::Residual> residuals;  // one per record, in the same order
  std::vector<oc::LineProblem> problems;
  std::map<int, observations::OcSummary> satellites;  // per satellite, as orvane-oc's summary
  std::vector<SiteSummary> sites;                     // per satellite and site, by satellite then code
  // Why nothing could be read (the file, or the position files); empty
  // when the file was read.
  std::string failure;
  bool anyOrbitSigma = false;

  // The lines orvane-oc writes to its standard error for the file's bad
  // lines, without its name: "SOURCE:LINE: MESSAGE", then "N lines skipped".
  std::vector<std::string> ProblemLines() const;
  // What orvane-oc --csv writes for the file: its heading and a row each.
  std::string Csv() const;
};

// Reads the observation file at `path` (MPC 80-column or catalogue lines; a
// catalogue file's satellite from its name) and computes its O−C against
// the position files of `dataDirectory`, the site table found from there
// as orvane-oc finds it.
ObservationSet LoadObservationSet(const std::string& path, const std::string& dataDirectory, double reject = 1.0);

}  // namespace orvane
