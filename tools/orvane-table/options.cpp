#include "options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/build_info.h"
#include "core/datetime/numbers.h"
#include "core/ephemeris/satellites.h"
#include "core/errors.h"
#include "core/drawing_module.h"
#include "core/sites/site_table.h"
#include "site_lookup.h"

namespace orvane::table {
namespace {

const char* TimeMessage(uint8_t error) {
  return error == TimeBadHour     ? "Error : illegal hour"
         : error == TimeBadMinute ? "Error : illegal minute"
                                  : "Error : illegal seconde";
}

// An argument as a usage message shows it: quoted, control characters
// written out, cut after 60 bytes, so that the message stays one short line.
std::string Shown(const std::string& text) { return QuotedForMessage(text, 60); }

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The dialogs' date field takes only digits in its eight number positions
// (its control drops every other key), and a number shorter than its field
// stands to the right, after blanks. Anything else there, a letter, a sign,
// a blank inside or after a number, is refused before the date is checked.
bool DateFieldsAreDigits(const std::string& date) {
  for (const auto& [first, size] : {std::pair{0, 2}, std::pair{3, 2}, std::pair{6, 4}}) {
    int i = first;
    const int end = first + size;
    while (i < end && date[static_cast<size_t>(i)] == ' ') ++i;
    if (i == end) return false;
    for (; i < end; ++i)
      if (!IsDigitChar(date[static_cast<size_t>(i)])) return false;
  }
  return true;
}

// The time fields' mask wants a digit in every number position; only a
// field left untouched holds blanks, all of them, and reads as 00:00:00.00.
bool TimeFieldsAreDigits(const std::string& time) {
  if (time == "  :  :  .  ") return true;
  for (size_t i : {0, 1, 3, 4, 6, 7, 9, 10})
    if (!IsDigitChar(time[i])) return false;
  return true;
}

// "dd/mm/yyyy hh:mm:ss.ss" (the time may be left out: 00:00:00.00), checked
// as the date dialogs check a date field and a time field when they are left.
// `which` is "starting" or "ending", as the dialogs' messages name the field.
void ParseInstant(const std::string& option, const char* which, const std::string& text, CalendarInstant& instant) {
  TDateRec& date = instant.date;
  TTimeRec& time = instant.time;
  const std::string expected = option + ": expected \"dd/mm/yyyy hh:mm:ss.ss\", got " + Shown(text);
  if (text.size() < 10 || (text.size() > 10 && (text[10] != ' ' || text.size() != 22))) throw UsageError{expected};
  const std::string date_text = text.substr(0, 10);
  const std::string time_text = text.size() > 11 ? text.substr(11) : std::string("  :  :  .  ");
  if (date_text[2] != '/' || date_text[5] != '/') throw UsageError{expected};
  if (time_text[2] != ':' || time_text[5] != ':' || time_text[8] != '.') throw UsageError{expected};
  if (!DateFieldsAreDigits(date_text))
    throw UsageError{option + ": Error : Invalid " + which + " date "};
  if (!TimeFieldsAreDigits(time_text))
    throw UsageError{option + ": Error : Invalid " + which + " time "};
  uint8_t error = 0;
  // Day 0 passes the conversion (it is the month's last day before), but
  // no date edit takes it.
  if (!TextToDate(date_text, date, error) || date.Day < 1)
    throw UsageError{option + ": " + (error == DateBadMonth ? "illegal number of month" : "illegal number of day")};
  const double jd = DateToJulian(date);
  if (jd < 2415020.5) throw UsageError{option + ": Error : the date must be after 01/01/1900"};
  if (jd > 2469258.5) throw UsageError{option + ": Error : the date must be before 01/07/2048"};
  if (!TextToTime(time_text, time, error)) throw UsageError{option + ": " + TimeMessage(error)};
}

// "D hh:mm:ss.ss": whole days (up to three digits, as the interval dialog's
// days field takes them) and a time text.
void ParseStep(const std::string& text, TableStep& step) {
  int16_t& days = step.days;
  TTimeRec& time = step.time;
  const size_t blank = text.find(' ');
  const std::string day_text = blank == std::string::npos ? text : text.substr(0, blank);
  const std::string time_text = blank == std::string::npos ? std::string("  :  :  .  ") : text.substr(blank + 1);
  if (day_text.empty() || day_text.size() > 3 || day_text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{"--step: Error : Invalid number of days "};
  days = static_cast<int16_t>(std::stoi(day_text));
  if (time_text.size() != 11 || time_text[2] != ':' || time_text[5] != ':' || time_text[8] != '.')
    throw UsageError{"--step: expected \"D hh:mm:ss.ss\", got " + Shown(text)};
  if (!TimeFieldsAreDigits(time_text)) throw UsageError{"--step: Error : Invalid tab interval time "};
  uint8_t error = 0;
  if (!TextToTime(time_text, time, error)) throw UsageError{std::string("--step: ") + TimeMessage(error)};
}

// The site of --site CODE from the site table (--sites, the data
// directory's, or found as every program finds it): its name and its values.
NamedSite TableSite(const Options& options) {
  std::string path = options.sitesPath;
  if (path.empty()) {
    try {
      path = FindSiteTable(options.dataDirectory);
    } catch (const IoError& e) {
      throw UsageError{"--site " + options.siteCode + ": no site table: " + e.Report()};
    }
  }
  // The lookup is the site table module's, loaded now: a table without a
  // code starts without SQLite.
  using LookUp = decltype(&orvane_table_look_up_site);
  const auto lookUp = reinterpret_cast<LookUp>(
      DrawingModuleEntry("orvane-table-sites.so", "orvane_table_look_up_site", "the site table's module"));
  std::string text;
  OrvaneTableSite found{};
  found.context = &text;
  found.text = [](void* context, const char* bytes, std::size_t size) {
    static_cast<std::string*>(context)->assign(bytes, size);
  };
  switch (lookUp(path.c_str(), options.siteCode.c_str(), &found)) {
    case OrvaneTableSiteFound:
      return NamedSite{text, Site{found.eastLongitude, found.rhoSinPhi, found.rhoCosPhi}};
    case OrvaneTableSiteUnknown:
      throw UsageError{"--site: unknown site " + Shown(options.siteCode) + " (not in " + path +
                       "; give its values with --longitude, --rho-sin and --rho-cos)"};
    case OrvaneTableSiteNotOpened:
      throw UsageError{"--site " + options.siteCode + ": " + text};
    default:
      break;
  }
  throw UsageError{"--site: " + text};
}

}  // namespace

ChartFormat ChartFormatOf(const std::string& path) {
  auto endsWith = [&](const char* ext) {
    const size_t n = std::strlen(ext);
    if (path.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ext[i]) return false;
    return true;
  };
  return endsWith(".svg") ? ChartFormat::Svg : endsWith(".png") ? ChartFormat::Png : endsWith(".pdf") ? ChartFormat::Pdf
                                                                                                      : ChartFormat::None;
}

bool ParseOrientation(const std::string& text, double& positionAngle) {
  if (text == "sky" || text == "mirror" || text == "rotate180") return true;
  if (text.empty() || text.size() > 32) return false;
  if (!ParseDecimal(text, positionAngle)) return false;
  return std::isfinite(positionAngle) && std::fabs(positionAngle) <= 3600.0;
}

const char* UsageText() {
  return "Usage: orvane-table [OPTIONS]\n"
         "Astrometric ephemeris of one of Jupiter's satellites J6 to J13: J2000 right\n"
         "ascension and declination, distance from Jupiter and from the observer (au),\n"
         "printed exactly as the Go command of the windowed program appends it\n"
         "(single-byte text unless --encoding says otherwise, CR LF after each line).\n"
         "\n"
         "  --data DIR            read the position files from DIR only (default: see\n"
         "                        below)\n"
         "  --satellite J6..J13   satellite (default J6)\n"
         "  --time UT|TT          dates in Universal Time or Terrestrial Time (default UT)\n"
         "  --start \"dd/mm/yyyy hh:mm:ss.ss\"\n"
         "                        the one date, or the start of the table\n"
         "                        (default \"01/01/2000 12:00:00.00\")\n"
         "  --end \"dd/mm/yyyy hh:mm:ss.ss\"\n"
         "                        end of the table (needs --step); the end itself is\n"
         "                        not tabulated when the step divides the interval\n"
         "  --step \"D hh:mm:ss.ss\"\n"
         "                        step: whole days (0 to 999) and a time\n"
         "  --topocentric         positions for an observing site (default: geocentric);\n"
         "                        without the options below, the built-in site\n"
         "                        Castelmar Observatory\n"
         "  --longitude DEG       site longitude in degrees, east positive\n"
         "  --rho-sin R           rho sin phi' of the site, in Earth radii\n"
         "  --rho-cos R           rho cos phi' of the site, in Earth radii\n"
         "  --site CODE           the site of the site table coorsat.db with this code\n"
         "                        (an observatory code such as 809), its name and its\n"
         "                        values; implies --topocentric\n"
         "  --sites FILE          the site table (default: coorsat.db, see below)\n"
         "  --site-name NAME      site name printed on the Location line\n"
         "  --csv                 one CSV row per instant instead of the table:\n"
         "                        date,time,jd,ra_hours,dec_degrees,\n"
         "                        jovicentric_distance_au,distance_au; an instant\n"
         "                        outside the files stops it with the validity stop\n"
         "                        on standard error\n"
         "  --relative            with --csv, four more columns: the satellite's\n"
         "                        standard coordinates on the plane tangent at\n"
         "                        Jupiter's astrometric place, each body at its own\n"
         "                        light time: xi_arcsec (east), eta_arcsec (north),\n"
         "                        separation_arcsec, position_angle_deg (from north\n"
         "                        through east)\n"
         "  --observing           with --csv and --topocentric, twelve more columns\n"
         "                        after the others: altitude_deg, azimuth_deg (north\n"
         "                        through east; geometric, of date), apparent_altitude_deg\n"
         "                        (standard refraction, 1010 hPa, 10 C), airmass (Kasten\n"
         "                        and Young; empty below the horizon), hour_angle_hours,\n"
         "                        sun_altitude_deg, moon_altitude_deg,\n"
         "                        moon_separation_deg, moon_illumination (0 to 1),\n"
         "                        phase_angle_deg, solar_elongation_deg, v_magnitude;\n"
         "                        needs SUN.XYZ and MOON.XYZ\n"
         "  --pressure HPA        with --observing, the air's pressure for the\n"
         "                        refraction (default 1010, 0 to 1200)\n"
         "  --temperature C       with --observing, its temperature (default 10, -90\n"
         "                        to 60)\n"
         "  --uncertainty         with --csv, four more columns after those of\n"
         "                        --relative and --observing: the place's 1-sigma\n"
         "                        error from the satellite's orbit (its uncertainty\n"
         "                        file J6.SIG to J13.SIG beside the position files):\n"
         "                        sigma_major_arcsec, sigma_minor_arcsec (the error\n"
         "                        ellipse's semi-axes on the sky), sigma_pa_deg (the\n"
         "                        major axis' position angle, north through east,\n"
         "                        0 to 180), sigma_distance_km; empty outside the\n"
         "                        file's dates\n"
         "  --chart FILE          draw Jupiter, its four large moons and the eight\n"
         "                        outer satellites at the start date (for an\n"
         "                        interval, the satellite's path over it) into FILE:\n"
         "                        .svg, .png or .pdf; the table is not printed\n"
         "  --chart-size PIXELS   width and height of the chart (default 800, 100 to\n"
         "                        10000)\n"
         "  --orientation sky|mirror|rotate180|PA\n"
         "                        north up and east left as on the sky (default),\n"
         "                        mirrored (east right, a star diagonal), turned by\n"
         "                        180 degrees, or north at the position angle PA in\n"
         "                        degrees\n"
         "  --jobs N              compute the table on N threads (default and most:\n"
         "                        one a processor core); the output is the same for\n"
         "                        any N\n"
         "  --encoding cp1252|latin1|utf-8\n"
         "                        text encoding of the output; a UTF-8 site name is\n"
         "                        converted to it, \"?\" for a character it cannot hold.\n"
         "                        Default: on a terminal, the locale's (UTF-8, Latin-1\n"
         "                        or cp1252); to a file or a pipe, and on a terminal of\n"
         "                        another character set, the windowed program's bytes\n"
         "                        (the degree sign as byte 176, the validity stop in\n"
         "                        code page 437)\n"
         "  --help                this text\n"
         "  --version             the program's version\n"
         "\n"
         "Dates must lie from 01/01/1900 to 01/07/2048. Exit status: 0 done, 1 error of\n"
         "the computation or of a position file, 2 bad options (a site code that is not\n"
         "in the site table included).\n"
         "\n"
         "Without --data, each position file (BARYCENT.XYZ, EMB.XYZ, JUPITER.XYZ,\n"
         "J6.XYZ to J13.XYZ) and uncertainty file (J6.SIG to J13.SIG) is looked for\n"
         "in the current directory, then in the directory named by the environment\n"
         "variable ORVANE_DATA, then in the installed data directory (share/orvane);\n"
         "the site table coorsat.db likewise, with the user's copy that the windowed\n"
         "program edits (~/.local/share/Orvane/coorsat.db) before the installed one.\n";
}

std::string VersionText() {
  return "orvane-table (Orvane) " ORVANE_VERSION "\n" ORVANE_GPL_NOTICE;
}

Options ParseOptions(const std::vector<std::string>& args, Encoding defaultEncoding) {
  Options options;
  options.encoding = defaultEncoding;
  const unsigned cores = std::thread::hardware_concurrency();
  options.jobs = cores > 0 ? static_cast<int>(cores) : 1;
  TableRequest& request = options.request;
  // The built-in site unless the options give others.
  NamedSite site = DefaultSite();
  bool topocentric = false;
  CalendarInstant end;
  bool haveEnd = false, haveStep = false;
  bool siteOption = false;
  bool valueOption = false, nameOption = false;
  bool chartOption = false;
  bool weatherOption = false;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--csv") {
      options.csv = true;
    } else if (a == "--relative") {
      request.Relative = true;
    } else if (a == "--uncertainty") {
      options.uncertainty = true;
    } else if (a == "--observing") {
      options.observing = true;
    } else if (a == "--pressure" || a == "--temperature") {
      const std::string v = value();
      double number = 0.0;
      const bool pressure = a == "--pressure";
      if (!ParseDecimal(v, number) || !(pressure ? number >= 0 && number <= 1200 : number >= -90 && number <= 60))
        throw UsageError{a + ": expected " + (pressure ? "hPa from 0 to 1200" : "degrees C from -90 to 60") +
                         ", got " + Shown(v)};
      (pressure ? options.pressureHpa : options.temperatureC) = number;
      weatherOption = true;
    } else if (a == "--chart") {
      options.chartPath = value();
      if (ChartFormatOf(options.chartPath) == ChartFormat::None)
        throw UsageError{"--chart: expected a file name ending in .svg, .png or .pdf, got \"" + options.chartPath + "\""};
    } else if (a == "--chart-size") {
      const std::string v = value();
      if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 100 ||
          std::stoi(v) > 10000)
        throw UsageError{"--chart-size: expected a number of pixels from 100 to 10000, got \"" + v + "\""};
      options.chartSize = std::stoi(v);
      chartOption = true;
    } else if (a == "--orientation") {
      options.orientation = value();
      double pa = 0.0;
      if (!ParseOrientation(options.orientation, pa))
        throw UsageError{"--orientation: expected sky, mirror, rotate180 or a position angle in degrees, got \"" +
                         options.orientation + "\""};
      chartOption = true;
    } else if (a == "--version") {
      options.version = true;
    } else if (a == "--encoding") {
      const std::string v = value();
      if (!ParseEncoding(v, options.encoding))
        throw UsageError{"--encoding: expected cp1252, latin1 or utf-8, got \"" + v + "\""};
      options.encodingGiven = true;
    } else if (a == "--jobs") {
      const std::string v = value();
      if (v.empty() || v.size() > 4 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1)
        throw UsageError{"--jobs: expected a number of threads from 1 to 9999, got " + Shown(v)};
      // More threads than cores would not go faster.
      options.jobs = std::min(std::stoi(v), cores > 0 ? static_cast<int>(cores) : 1);
    } else if (a == "--data") {
      options.dataDirectory = value();
    } else if (a == "--satellite") {
      const std::string v = value();
      const int moon = MoonFromName(v);
      if (!IsOuterMoon(moon)) throw UsageError{"--satellite: expected J6 to J13, got " + Shown(v)};
      request.Moon = moon;
    } else if (a == "--time") {
      const std::string v = value();
      if (v == "UT") request.UniversalTime = true;
      else if (v == "TT") request.UniversalTime = false;
      else throw UsageError{"--time: expected UT or TT, got " + Shown(v)};
    } else if (a == "--start") {
      ParseInstant(a, "starting", value(), request.Start);
    } else if (a == "--end") {
      ParseInstant(a, "ending", value(), end);
      haveEnd = true;
    } else if (a == "--step") {
      ParseStep(value(), request.Step);
      haveStep = true;
    } else if (a == "--topocentric") {
      topocentric = true;
    } else if (a == "--longitude" || a == "--rho-sin" || a == "--rho-cos") {
      const std::string v = value();
      double number = 0.0;
      try {
        number = TextToFloat(v);
      } catch (const Error&) {
        // The conversion's message, with the value cut and made printable.
        bool cut = false;
        const std::string shown = EscapedForMessage(v, 60, cut);
        throw UsageError{a + ": '" + shown + "'" + (cut ? "..." : "") + " is not a valid floating point value"};
      }
      (a == "--longitude" ? site.site.eastLongitude : a == "--rho-sin" ? site.site.rhoSinPhi : site.site.rhoCosPhi) =
          number;
      siteOption = true;
      valueOption = true;
    } else if (a == "--site") {
      options.siteCode = value();
      if (options.siteCode.empty() || options.siteCode.size() > 8)
        throw UsageError{"--site: expected a code of the site table such as 809, got " + Shown(options.siteCode)};
      topocentric = true;
    } else if (a == "--sites") {
      options.sitesPath = value();
    } else if (a == "--site-name") {
      // Texts hold at most 255 characters: the site dialog gives no longer
      // name, and the Location line shows no more.
      site.name = value().substr(0, 255);
      // The site dialog's field holds one line: a line end or another
      // control character (C1 and U+2028 too) would split or garble the
      // Location line.
      if (HoldsControlCharacter(site.name))
        throw UsageError{"--site-name: " + Shown(site.name) + " holds a control character"};
      siteOption = true;
      nameOption = true;
    } else {
      throw UsageError{"unknown option " + Shown(a) + " (see --help)"};
    }
  }
  if (!options.siteCode.empty()) {
    if (valueOption) throw UsageError{"--site gives the site's values: leave out --longitude, --rho-sin and --rho-cos"};
    const std::string name = site.name;
    site = TableSite(options);
    if (nameOption) site.name = name;
  }
  // The site name as the output writes it.
  site.name = ArgumentText(site.name, options.encoding);
  if (topocentric) {
    const std::string problem = SiteProblem(site.site);
    if (!problem.empty()) throw UsageError{"--topocentric: " + problem};
    request.Location = site;
  }
  if (haveEnd != haveStep) throw UsageError{"--end and --step go together"};
  if (siteOption && !topocentric) throw UsageError{"site options need --topocentric"};
  if (request.Relative && !options.csv) throw UsageError{"--relative needs --csv"};
  if (options.uncertainty && !options.csv)
    throw UsageError{"--uncertainty needs --csv (the table's lines have no room for it)"};
  if (options.observing && !options.csv) throw UsageError{"--observing needs --csv"};
  if (weatherOption && !options.observing) throw UsageError{"--pressure and --temperature go with --observing"};
  if (options.observing && !topocentric)
    throw UsageError{"--observing needs --topocentric: altitudes are a site's"};
  if (chartOption && options.chartPath.empty()) throw UsageError{"--chart-size and --orientation need --chart"};
  if (!options.chartPath.empty() && options.csv) throw UsageError{"--chart writes a picture, not a table: leave out --csv"};
  if (haveEnd) request.End = end;
  return options;
}

}  // namespace orvane::table
