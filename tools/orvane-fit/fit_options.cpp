/*
 * Turns the command line of orvane-fit into an Options value and builds its usage, help and
 * version texts. ParseOptions walks the arguments once, storing each value in the Options it was
 * handed, and only afterwards checks what a refit needs; a bad command line leaves it as a
 * UsageError. The help text is put together from fixed prose and kOptions, which the parser does
 * not read, so a new option needs a branch in ParseOptions as well as a row in the table.
 */
#include "fit_options.h"

#include <cmath>

#include "core/build_info.h"
#include "core/errors.h"
#include "core/ephemeris/satellites.h"
#include "installed_inputs.h"
#include "numbers.h"

namespace orvfit {

namespace {

// One row of the help: an empty value marks an option that takes none, and a newline in help
// starts a continuation line, which HelpText indents.
struct OptionSpec {
  const char* name;
  const char* value;
  const char* help;
};

const OptionSpec kOptions[] = {
    {"--data", "DIR", "the data folder refitted: its position files, satellite-states.tsv\nand coorsat.db (default: found as orvane-table finds it); never written"},
    {"--out", "DIR", "write the complete new data folder into DIR (required; not --data)"},
    {"--satellites", "J6,...", "refit only these satellites (default: every one observed)"},
    {"--prior", "shipped|elements", "shipped (default): the data folder's fitted state and its\ncovariance; elements: the 2026 elements with the builder's prior,\nfitted to the shipped catalogue and the observations together"},
    {"--reject", "ARCSEC", "reject at max(3 sigma, ARCSEC) in either coordinate (default 1)"},
    {"--sites", "FILE", "the site table (default: found as every program finds it)"},
    {"--site", "CODE=LON,RHOSIN,RHOCOS", "a site by hand, as in orvane-oc; may be repeated"},
    {"--format", "auto|mpc|catalogue", "read every line in one format (default: auto)"},
    {"--threads", "N", "refit on N threads (1 to 64, default 4)"},
    {"--elements", "FILE", "the satellites' osculating elements (default: the installed\nsatellite-elements.tsv)"},
    {"--catalogue", "DIR", "the shipped fit's CCD catalogue (default: the installed\nobservations/)"},
    {"--obscodes", "FILE", "the shipped fit's MPC list of sites (default: the installed\nObsCodes.html)"},
    {"--help", "", "this text"},
    {"--version", "", "the program's version"},
};

// Both limits are accepted: --threads takes 1 and 64 and refuses 65. The text is quoted in the
// message so that the user sees which value was refused.
double NumberOf(const std::string& option, const std::string& text, double low, double high) {
  double v = 0;
  if (!mkxyz::ParseFiniteNumber(text, v) || v < low || v > high)
    throw UsageError(option + ": expected a number from " + mkxyz::Fixed(low, 0) + " to " + mkxyz::Fixed(high, 0) +
                     ", got " + orvane::QuotedForMessage(text));
  return v;
}

// J6,J8 is cut at the comma into J6 and J8 and gives {6, 8}; a name given twice is kept once,
// since the result is a set. One bad name refuses the whole list.
std::set<int> SatellitesOf(const std::string& text) {
  std::set<int> out;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    const std::string name = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const int moon = orvane::MoonFromName(name);
    if (moon < 6 || moon > 13)
      throw UsageError("--satellites: expected J6 to J13, got " + orvane::QuotedForMessage(name));
    out.insert(moon);
    if (comma == std::string::npos) break;
    // At most the text's length, when the text ends in a comma; substr allows that and yields an
    // empty name, which goes through the same check.
    from = comma + 1;
  }
  return out;
}

}  // namespace

// The caller's Options supplies the defaults and is taken by value, so a failed parse leaves the
// caller's copy unchanged. Of a repeated option the last value counts, except that --site hands
// the same o.sites to ParseSite each time; observation files add up. An argument that is - alone
// or does not begin with - is a file, wherever it stands.
Options ParseOptions(const std::vector<std::string>& args, Options o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so --out --help names a folder --help.
    // Moving i on here keeps the loop from reading the value as an option, while a still refers to
    // the option for the messages.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError(a + ": a value is missing");
      return args[++i];
    };
    // Help and version do not end the loop: an unknown option after --help is still an error, and
    // the later of --help and --version decides.
    if (a == "--help") o.action = Options::Action::Help;
    else if (a == "--version") o.action = Options::Action::Version;
    else if (a == "--data") o.dataDir = value();
    else if (a == "--out") o.outDir = value();
    else if (a == "--satellites") o.satellites = SatellitesOf(value());
    else if (a == "--prior") {
      const std::string v = value();
      if (v == "shipped") o.prior = PriorKind::Shipped;
      else if (v == "elements") o.prior = PriorKind::Elements;
      else throw UsageError("--prior: expected shipped or elements, got " + orvane::QuotedForMessage(v));
    } else if (a == "--reject") o.rejectArcsec = NumberOf(a, value(), 0.001, 3600);
    else if (a == "--sites") o.sitesPath = value();
    else if (a == "--site") {
      // ParseSite reports a bad site with the UsageError of orvane::oc; it is rethrown as the type
      // the other options use, so that a caller needs one handler.
      try {
        orvane::oc::ParseSite(value(), o.sites);
      } catch (const orvane::oc::UsageError& e) {
        throw UsageError(e.message);
      }
    } else if (a == "--format") {
      const std::string v = value();
      if (v == "auto") o.format = orvane::oc::Format::Auto;
      else if (v == "mpc") o.format = orvane::oc::Format::Mpc;
      else if (v == "catalogue") o.format = orvane::oc::Format::Catalogue;
      else throw UsageError("--format: expected auto, mpc or catalogue, got " + orvane::QuotedForMessage(v));
    } else if (a == "--threads") o.threads = static_cast<int>(NumberOf(a, value(), 1, 64));
    else if (a == "--elements") o.elementsPath = value();
    else if (a == "--catalogue") o.catalogueDir = value();
    else if (a == "--obscodes") o.obsCodesPath = value();
    else if (a == "-" || a.rfind("-", 0) != 0) o.files.push_back(a);
    else throw UsageError("unknown option " + orvane::QuotedForMessage(a));
  }
  // Help and version need neither a folder nor files, so the checks below apply to a refit only.
  if (o.action != Options::Action::Refit) return o;
  if (o.outDir.empty()) throw UsageError("--out DIR is required");
  if (o.files.empty()) throw UsageError("no observation file given");
  if (o.threads != std::floor(o.threads)) throw UsageError("--threads: expected a whole number");
  return o;
}

std::string UsageText() {
  return "Usage: orvane-fit [--data DIR] --out DIR [--satellites J6,...] [--prior shipped|elements]\n"
         "                  [--reject ARCSEC] [--sites FILE] [--site CODE=...] OBS...\n";
}

std::string HelpText() {
  std::string t = UsageText() +
                  "Refits the orbits of Jupiter's satellites J6 to J13 to your observations and\n"
                  "writes a complete new data folder: J<n>.XYZ of every satellite refitted,\n"
                  "integrated from the new state, with its new uncertainty file J<n>.SIG (made\n"
                  "from the refit as orvane-mkxyz makes the shipped ones) and its rows of\n"
                  "sigma-curve.tsv, the other files of --data copied, the states in\n"
                  "satellite-states.tsv and FIT-REPORT.md (O-C\n"
                  "before and after per satellite and site, observations rejected, the orbit's\n"
                  "shift and its new sigma at 1900, 2000, the last observation and 2048) with\n"
                  "the residual plots before and after, refit-plots/J<n>-before.png and\n"
                  "J<n>-after.png. Use it with --data DIR in orvane-table, orvane-oc and\n"
                  "orvane-plan, or ORVANE_DATA=DIR for the program.\n"
                  "\n"
                  "OBS are observation files in the MPC 80-column format or the CCD catalogue's,\n"
                  "read line by line as orvane-oc reads them (the same messages for lines that\n"
                  "cannot be read, and the same site look-up); - reads standard input. An MPC\n"
                  "line names its satellite; a catalogue line does not, so a file of catalogue\n"
                  "lines must be named after its satellite's catalogue name: Himalia.dat,\n"
                  "Elara.dat, Pasiphae.dat, Sinope.dat, Lysithea.dat, Carme.dat, Ananke.dat or\n"
                  "Leda.dat (any folder; standard input holds MPC lines only).\n"
                  "\n"
                  "With the shipped prior, the orbit is the shipped fit's state (satellite-states.tsv\n"
                  "of --data) held by the covariance the shipped uncertainty files were made\n"
                  "from: the fit's scaled covariance f^2 data + k^2 prior at the epoch (f and k\n"
                  "as the J<n>.SIG files and docs/uncertainty.md give them), worked out again by\n"
                  "re-running the shipped fit, so that a few new nights refine the orbit rather\n"
                  "than replace it. FIT-REPORT.md states the f and k used.\n"
                  "Every file is written under a temporary name, read back and checked, and only\n"
                  "then renamed into place; sub-folders of --data are not copied.\n"
                  "\n";
  for (const OptionSpec& s : kOptions) {
    std::string head = std::string("  ") + s.name + (s.value[0] ? std::string(" ") + s.value : "");
    std::string help = s.help;
    std::string indented;
    for (char c : help) indented += c == '\n' ? std::string("\n                          ") : std::string(1, c);
    // Help text starts after 26 characters. --satellites J6,... takes 21 with its two leading
    // spaces and gets 5 more; --prior shipped|elements takes exactly 26, which would leave no gap,
    // so its help goes on the next line.
    if (head.size() >= 26) t += head + "\n                          " + indented + "\n";
    else t += head + std::string(26 - head.size(), ' ') + indented + "\n";
  }
  t += "\nExit status: 0 when every satellite asked for was refitted and written, 1 on\n"
       "a failure or when lines could not be read (the others are used), 2 for a bad\n"
       "command line.\n";
  return t;
}

std::string VersionText() { return mkxyz::VersionTextOf("orvane-fit"); }

}  // namespace orvfit
