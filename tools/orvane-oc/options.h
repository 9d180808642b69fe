// Command line of orvane-oc.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/ephemeris/ephemeris.h"

namespace orvane::oc {

enum class Format { Auto, Mpc, Catalogue };

struct Options {
  std::string dataDirectory;          // position files (and coorsat.db by default)
  std::string sitesPath;              // the site table; empty: coorsat.db in the data directory
  std::map<std::string, Site> sites;  // --site CODE=LON,RHOSIN,RHOCOS
  int satellite = 0;                  // of catalogue lines; 0: from the file's name
  Format format = Format::Auto;
  double reject = 1.0;                // arcsec
  bool csv = false;
  std::string plotPath;               // --plot FILE.png|svg|pdf; empty: none
  bool help = false;
  bool version = false;
  std::vector<std::string> files;     // "-" is standard input
};

// Thrown for a bad command line; the message is one line without a period.
struct UsageError {
  std::string message;
};

Options ParseOptions(const std::vector<std::string>& args);

// --site CODE=LON,RHOSIN,RHOCOS into `sites` (UsageError when it is not one).
void ParseSite(const std::string& text, std::map<std::string, Site>& sites);

const char* UsageText();
std::string VersionText();

}  // namespace orvane::oc
