#include "options.h"

#include "installed_inputs.h"

#include <cmath>
#include <functional>
#include <sstream>

#include "core/build_info.h"
#include "core/errors.h"
#include "galilean.h"
#include "numbers.h"

namespace mkxyz {

namespace {

// One option: its name, the form of its value (empty: none), whether it may
// be given for several files, and its line (or lines) of --help.
struct OptionSpec {
  const char* name;
  const char* value;
  bool perFile;
  const char* help;
};

const OptionSpec kOptions[] = {
    {"--out", "DIR", false, "write the files into DIR (default: data)"},
    {"--report", "FILE", false, "write the accuracy report (Markdown) to FILE"},
    {"--only", "NAME,...", false, "make only these files"},
    {"--threads", "N", false, "fit on N threads (1 to 256, default 6)"},
    {"--ephe", "DIR", false, "Swiss Ephemeris data directory\n(default @EPHE@)"},
    {"--elements", "FILE", false, "the satellites' osculating elements (default: the\ninstalled satellite-elements.tsv)"},
    {"--horizons", "NAME=EXPORT", true, "make NAME from a Horizons VECTORS export (CSV)"},
    {"--length", "NAME=DAYS", true, "block length of NAME (1 to 100000 days)"},
    {"--target", "NAME=KM", true, "accuracy aimed at in each block of NAME"},
    {"--max-terms", "NAME=N", true, "at most N terms a coordinate (1 to 250)"},
    {"--offset-terms", "NAME=N", true, "terms of the centre's offset from the system barycentre"},
    {"--separation", "NAME=X", true, "least distance between frequencies, in 2 pi / span"},
    {"--join-width", "NAME=DAYS", true, "half width over which the source's segment joins are\nspread"},
    {"--patience", "NAME=N", true, "passes without improvement before a fit stops"},
    {"--observations", "DIR", false, "the CCD observations the satellites' orbits are fitted\nto (default: the installed observations/)"},
    {"--sites", "FILE", false, "the MPC list of observatory codes (ObsCodes.html;\ndefault: the installed copy)"},
    {"--no-fit", "", false, "integrate the 2026 elements without fitting"},
    {"--prior-km", "KM", false, "prior sigma of each position component (default 50)"},
    {"--prior-mms", "MM_PER_S", false, "prior sigma of each velocity component, mm/s\n(default 1)"},
    {"--residuals", "FILE", false, "write the O-C of every observation, before and after\nthe fit (tab separated)"},
    {"--help", "", false, "this text"},
    {"--version", "", false, "the program's version"},
};

std::string Quoted(const std::string& text) { return orvane::QuotedForMessage(text); }

double NumberOf(const std::string& option, const std::string& text, double lo, double hi, bool loOpen) {
  double v = 0;
  if (!ParseFiniteNumber(text, v) || (loOpen ? !(v > lo) : !(v >= lo)) || !(v <= hi)) {
    std::ostringstream range;
    range << (loOpen ? "above " : "from ") << lo << (loOpen ? " up to " : " to ") << hi;
    throw UsageError(option + ": expected a number " + range.str() + ", got " + Quoted(text));
  }
  return v;
}

int IntegerOf(const std::string& option, const std::string& text, int lo, int hi) {
  long long v = 0;
  if (!ParseInteger(text, lo, hi, v))
    throw UsageError(option + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", got " + Quoted(text));
  return static_cast<int>(v);
}

// NAME=VALUE of a per-file option.
std::pair<std::string, std::string> SplitAssign(const std::string& option, const std::string& a) {
  const size_t p = a.find('=');
  if (p == std::string::npos) throw UsageError(option + ": expected NAME=VALUE, got " + Quoted(a));
  try {
    return {FileName(a.substr(0, p)), a.substr(p + 1)};
  } catch (const UsageError& e) {
    throw UsageError(option + ": " + e.what());
  }
}

std::string Wrapped(const std::vector<std::string>& items, const std::string& first, size_t indent, size_t width) {
  std::string out = first, line = first;
  for (const std::string& item : items) {
    if (line.size() + 1 + item.size() > width && line.size() > indent) {
      out += "\n" + std::string(indent, ' ');
      line = std::string(indent, ' ');
    } else {
      out += " ";
      line += " ";
    }
    out += item;
    line += item;
  }
  return out + "\n";
}

}  // namespace

const std::vector<std::string>& AllFiles() {
  static const std::vector<std::string> files = {"BARYCENT.XYZ", "EMB.XYZ", "JUPITER.XYZ", "J6.XYZ",  "J7.XYZ",
                                                 "J8.XYZ",       "J9.XYZ",  "J10.XYZ",     "J11.XYZ", "J12.XYZ",
                                                 "J13.XYZ",      "J1.XYZ",  "J2.XYZ",      "J3.XYZ",  "J4.XYZ",
                                                 "SUN.XYZ",      "MOON.XYZ"};
  return files;
}

std::string FileName(const std::string& text) {
  std::string n = text;
  for (auto& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (n.find('.') == std::string::npos) n += ".XYZ";
  for (const std::string& f : AllFiles())
    if (n == f) return n;
  throw UsageError("unknown position file " + Quoted(text));
}

std::vector<std::string> Options::Files() const {
  std::vector<std::string> files;
  for (const std::string& f : AllFiles())
    if (only.empty() || only.count(f)) files.push_back(f);
  return files;
}

Options ParseOptions(const std::vector<std::string>& args, Options o) {
  if (o.settings.empty())
    for (const std::string& f : AllFiles()) o.settings[f] = GalileanMoonOfFile(f) ? GalileanSettings(f) : DefaultSettings(f);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    // A per-file option: the file's settings and the value.
    auto perFile = [&](const std::function<void(FileSettings&, const std::string&)>& set) {
      const auto [name, v] = SplitAssign(a, value());
      set(o.settings.at(name), v);
    };
    if (a == "--out") {
      o.outDir = value();
      if (o.outDir.empty()) throw UsageError("--out: expected a directory, got \"\"");
    } else if (a == "--report") o.report = value();
    else if (a == "--threads") o.threads = IntegerOf(a, value(), 1, kMaxThreads);
    else if (a == "--ephe") o.ephemerisDir = value();
    else if (a == "--elements") o.elementsPath = value();
    else if (a == "--observations") o.observationsDir = value();
    else if (a == "--sites") o.sitesPath = value();
    else if (a == "--residuals") o.residualsPath = value();
    else if (a == "--no-fit") o.fitOrbits = false;
    else if (a == "--prior-km") o.fitSettings.priorPositionKm = NumberOf(a, value(), 0.0, 1e7, true);
    else if (a == "--prior-mms") o.fitSettings.priorVelocityKmPerDay = NumberOf(a, value(), 0.0, 1e7, true) * 0.0864;
    else if (a == "--only") {
      std::stringstream ss(value());
      std::string n;
      try {
        while (std::getline(ss, n, ',')) o.only.insert(FileName(n));
      } catch (const UsageError& e) {
        throw UsageError("--only: " + std::string(e.what()));
      }
      if (o.only.empty()) throw UsageError("--only: expected NAME,..., got \"\"");
    } else if (a == "--horizons") {
      const auto [name, path] = SplitAssign(a, value());
      if (GalileanMoonOfFile(name)) throw UsageError("--horizons: " + name + " is made from Swiss Ephemeris only");
      if (path.empty()) throw UsageError("--horizons: no export given for " + name);
      o.horizons[name] = path;
    } else if (a == "--length") {
      perFile([&](FileSettings& s, const std::string& v) {
        if (s.index == 1 || s.index == 3) throw UsageError("--length: " + s.name + " holds one block");
        s.length = NumberOf(a, v, 1.0, 1e5, false);
      });
    } else if (a == "--target") {
      perFile([&](FileSettings& s, const std::string& v) { s.targetKm = NumberOf(a, v, 0.0, 1e5, true); });
    } else if (a == "--separation") {
      perFile([&](FileSettings& s, const std::string& v) { s.separation = NumberOf(a, v, 0.0, 100.0, true); });
    } else if (a == "--max-terms") {
      perFile([&](FileSettings& s, const std::string& v) { s.maxTerms = IntegerOf(a, v, 1, orvane::TermCapacity); });
    } else if (a == "--offset-terms") {
      perFile([&](FileSettings& s, const std::string& v) { s.offsetTerms = IntegerOf(a, v, 0, orvane::TermCapacity - 1); });
    } else if (a == "--join-width") {
      perFile([&](FileSettings& s, const std::string& v) {
        s.joinHalfWidth = NumberOf(a, v, 0.0, 0.5 * s.joinSpacing, true);
      });
    } else if (a == "--patience") {
      perFile([&](FileSettings& s, const std::string& v) { s.patience = IntegerOf(a, v, 1, 1000); });
    } else if (a == "--help" || a == "-h") {
      o.action = Options::Action::Help;
      return o;
    } else if (a == "--version") {
      o.action = Options::Action::Version;
      return o;
    } else {
      std::string usage = UsageText();
      usage.pop_back();
      throw UsageError("unknown option " + Quoted(a) + "\n" + usage);
    }
  }
  for (const auto& [name, s] : o.settings)
    if (s.offsetTerms >= s.maxTerms)
      throw UsageError(name + ": --offset-terms (" + std::to_string(s.offsetTerms) + ") must be below --max-terms (" +
                       std::to_string(s.maxTerms) + ")");
  return o;
}

std::string UsageText() {
  std::vector<std::string> items;
  for (const OptionSpec& s : kOptions) {
    std::string item(1, '[');
    item += s.name;
    if (*s.value) item += std::string(" ") + s.value;
    if (s.perFile) item += " ...";
    item += ']';
    items.push_back(item);
  }
  return Wrapped(items, "usage: orvane-mkxyz", 20, 100) + "NAME is a file name such as EMB.XYZ or J6.XYZ.\n";
}

std::string HelpText(const std::string& ephemerisDefault) {
  std::string out =
      "Usage: orvane-mkxyz [OPTIONS]\n"
      "Writes the position files of Orvane (BARYCENT.XYZ, EMB.XYZ, JUPITER.XYZ, J6.XYZ\n"
      "to J13.XYZ, J1.XYZ to J4.XYZ, SUN.XYZ, MOON.XYZ): the planets, the Sun and the\n"
      "Moon from Swiss Ephemeris, the satellites from an\n"
      "integration of their orbits fitted to CCD observations with their 2026\n"
      "osculating elements as a prior, or one file from a JPL Horizons VECTORS\n"
      "export; each file is read back and measured against its source before it\n"
      "replaces the file already there.\n"
      "\n";
  const std::string column(24, ' ');
  for (const OptionSpec& s : kOptions) {
    std::string head = "  " + std::string(s.name) + (*s.value ? std::string(" ") + s.value : std::string());
    std::string help = s.help;
    const size_t at = help.find("@EPHE@");
    if (at != std::string::npos) help.replace(at, 6, ephemerisDefault);
    if (head.size() < column.size()) head += std::string(column.size() - head.size(), ' ');
    else head += "\n" + column;
    std::string body;
    for (char c : help) body += c == '\n' ? "\n" + column : std::string(1, c);
    out += head + body + "\n";
  }
  out +=
      "\n"
      "NAME is a file name such as EMB.XYZ or J6.XYZ. A Horizons export must be a\n"
      "regular file of at most 256 MB with a row at least every 2 days (BARYCENT,\n"
      "EMB) or 10 days (JUPITER, the satellites) over the span the file is fitted\n"
      "over. Diagnostics on standard error: MKXYZ_DEBUG=1 (every block's fit),\n"
      "MKXYZ_TRACE=1 (every pass of every fit), MKXYZ_TRACE_BLOCK=b (the passes of\n"
      "block b only). Exit status: 0 done, 1 a file could not be made (the files\n"
      "already there are left as they were), 2 bad options.\n";
  return out;
}

std::string VersionText() { return VersionTextOf("orvane-mkxyz"); }

}  // namespace mkxyz
