#include "options.h"

#include "residual_plot.h"

#include <charconv>
#include <cmath>

#include "core/build_info.h"
#include "core/errors.h"
#include "core/ephemeris/satellites.h"

namespace orvane::oc {
namespace {

// A whole text that is a decimal number, with an optional sign.
bool Number(const std::string& text, double& v) {
  if (text.empty()) return false;
  const char* b = text.data();
  const char* e = b + text.size();
  if (*b == '+') ++b;
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

}  // namespace

// CODE=LON,RHOSIN,RHOCOS: the order of the site table, orvane-table and
// Python. Earlier versions took the two Earth-radii values the other way
// round; a southern site given so has rho cos phi' below 0 and is refused.
void ParseSite(const std::string& text, std::map<std::string, Site>& sites) {
  const size_t eq = text.find('=');
  const std::string bad = "--site: expected CODE=LONGITUDE,RHOSIN,RHOCOS, got " + QuotedForMessage(text);
  if (eq == std::string::npos || eq == 0 || eq > 3) throw UsageError{bad};
  const std::string code = text.substr(0, eq);
  double v[3];
  size_t from = eq + 1;
  for (int k = 0; k < 3; ++k) {
    const size_t comma = k < 2 ? text.find(',', from) : text.size();
    if (comma == std::string::npos) throw UsageError{bad};
    if (!Number(text.substr(from, comma - from), v[k])) throw UsageError{bad};
    from = comma + 1;
  }
  Site s;
  s.eastLongitude = v[0];
  s.rhoSinPhi = v[1];
  s.rhoCosPhi = v[2];
  const std::string problem = SiteProblem(s);
  if (!problem.empty()) throw UsageError{"--site " + code + ": " + problem};
  sites[code] = s;
}

const char* UsageText() {
  return "Usage: orvane-oc [OPTIONS] FILE...\n"
         "Observed minus computed (O-C) of astrometric observations of Jupiter's\n"
         "satellites J6 to J13 against the program's own ephemeris: for each\n"
         "observation the O-C in RA*cos(Dec) and in Dec (arcsec), then a summary per\n"
         "satellite. The computed place is the topocentric astrometric place of the\n"
         "position files (light time included), turned from the J2000 mean equator\n"
         "into the ICRS (IAU 2000 frame bias), at TT from the observation's UTC\n"
         "(leap seconds; before 1960 the program's TT - UT).\n"
         "\n"
         "Lines are recognised one by one: the Minor Planet Center's 80-column optical\n"
         "format (packed designations J006S to J013S in columns 1-5, observatory code\n"
         "in 78-80), or the 70-column catalogue of Gomes-Junior et al. (2015), whose\n"
         "lines do not name the satellite: it is taken from the file's name\n"
         "(Himalia.dat ... Leda.dat) or from --satellite. Blank lines and MPC header\n"
         "lines (COD, OBS, ...) are passed over; any other line that cannot be read is\n"
         "reported with its number and skipped (a line of more than 4096 bytes too).\n"
         "Each observation is printed, and each problem reported, as its line is read:\n"
         "a run keeps only the sums of its summary, whatever the size of its input.\n"         "\n"
         "Beside each O-C stands the orbit's own 1-sigma error along the residual's\n"
         "direction (arcsec), from the satellite's uncertainty file (J6.SIG ... J13.SIG,\n"
         "found as the position files are; \"-\" without it). Where the line gives the\n"
         "observation's error too (the catalogue's errors of the night), a residual\n"
         "longer than 3 sigma of the two errors combined along it is marked \"beyond 3\n"
         "sigma\": the observation or the orbit is worse than either claims.\n"
         "\n"
         "  FILE                  observations; - reads standard input\n"
         "  --data DIR            read the position files and coorsat.db from DIR only\n"
         "                        (default: see below)\n"
         "  --sites FILE          the site table (default: coorsat.db, see below); a\n"
         "                        regular file, read-only, waited for up to 5 s while\n"
         "                        another program writes it\n"
         "  --site CODE=LON,RHOSIN,RHOCOS\n"
         "                        a site by hand: east longitude in degrees, rho sin phi'\n"
         "                        and rho cos phi' in Earth radii (the order of the site\n"
         "                        table and of orvane-table; earlier versions took the\n"
         "                        last two the other way round); before the table; may\n"
         "                        be repeated\n"
         "  --satellite J6..J13   the satellite of catalogue lines\n"
         "  --format auto|mpc|catalogue\n"
         "                        read every line in one format (default: auto)\n"
         "  --reject ARCSEC       leave out of the summary, and mark, observations whose\n"
         "                        |O-C| exceeds ARCSEC in either coordinate (default 1)\n"
         "  --csv                 one CSV row per observation instead of the text:\n"
         "                        satellite,jd_utc,site,ra_hours,dec_degrees,\n"
         "                        oc_ra_arcsec,oc_dec_arcsec,rejected,\n"
         "                        orbit_sigma_arcsec,beyond_3_sigma\n"
         "                        (the observed place, rejected and beyond_3_sigma\n"
         "                        0 or 1); no summary\n"
         "  --plot FILE           also draw the O-C in RA cos Dec and in Dec against the\n"
         "                        date to FILE, a PNG, SVG or PDF by its name: one point a\n"
         "                        observation, coloured by site, rejected ones as\n"
         "                        crosses, the orbit's 1-sigma as bars where known\n"
         "  --help                this text\n"
         "  --version             the program's version\n"
         "\n"
         "Exit status: 0 every observation computed, 1 some line skipped (unreadable,\n"
         "unknown site, outside the position files' dates), a file not read or no\n"
         "observation in the files, 2 bad options.\n"
         "\n"
         "Without --data, each position file (BARYCENT.XYZ, EMB.XYZ, JUPITER.XYZ,\n"
         "J6.XYZ to J13.XYZ) is looked for in the current directory, then in the\n"
         "directory named by the environment variable ORVANE_DATA, then in the\n"
         "installed data directory (share/orvane); the site table coorsat.db likewise,\n"
         "with the user's copy that the windowed program edits\n"
         "(~/.local/share/Orvane/coorsat.db) before the installed one.\n";
}

std::string VersionText() {
  return "orvane-oc (Orvane) " ORVANE_VERSION "\n" ORVANE_GPL_NOTICE;
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool onlyFiles = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      return args[++i];
    };
    if (onlyFiles || a == "-" || a.empty() || a[0] != '-') {
      options.files.push_back(a);
    } else if (a == "--") {
      onlyFiles = true;
    } else if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--csv") {
      options.csv = true;
    } else if (a == "--plot") {
      options.plotPath = value();
      if (!IsPlotFileName(options.plotPath))
        throw UsageError{"--plot: " + QuotedForMessage(options.plotPath) + " is not a .png, .svg or .pdf file name"};
    } else if (a == "--version") {
      options.version = true;
    } else if (a == "--data") {
      options.dataDirectory = value();
    } else if (a == "--sites") {
      options.sitesPath = value();
    } else if (a == "--site") {
      ParseSite(value(), options.sites);
    } else if (a == "--satellite") {
      const std::string v = value();
      const int moon = MoonFromName(v);
      if (moon < 6 || moon > 13) throw UsageError{"--satellite: expected J6 to J13, got " + QuotedForMessage(v)};
      options.satellite = moon;
    } else if (a == "--format") {
      const std::string v = value();
      if (v == "auto") options.format = Format::Auto;
      else if (v == "mpc") options.format = Format::Mpc;
      else if (v == "catalogue") options.format = Format::Catalogue;
      else throw UsageError{"--format: expected auto, mpc or catalogue, got " + QuotedForMessage(v)};
    } else if (a == "--reject") {
      const std::string v = value();
      double x = 0;
      if (!Number(v, x) || !(x > 0))
        throw UsageError{"--reject: expected a number of arcseconds above 0, got " + QuotedForMessage(v)};
      options.reject = x;
    } else {
      throw UsageError{"unknown option " + QuotedForMessage(a) + " (see --help)"};
    }
  }
  if (!options.help && !options.version && options.files.empty())
    throw UsageError{"no observation file given (see --help)"};
  return options;
}

}  // namespace orvane::oc
