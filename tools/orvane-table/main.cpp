// orvane-table: the ephemeris of the windowed program's Go, from the command
// line.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/run_state.h"
#include "ephemeris/errors.h"
#include "options.h"

namespace {

using namespace orvane;

// Writes each line followed by CR LF.
class TextSink : public EphemerisSink {
 public:
  void AppendLine(const std::string& line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fwrite("\r\n", 1, 2, stdout);
  }
};

// One row per instant, numbers with 17 significant digits.
class CsvSink : public EphemerisSink {
 public:
  CsvSink() { std::fputs("date,time,jd,ra_hours,dec_degrees,jovicentric_distance_au,distance_au\r\n", stdout); }
  void AppendLine(const std::string&) override {}
  void AppendInstant(const TableInstant& r) override {
    std::printf("%s,%s,%.17g,%.17g,%.17g,%.17g,%.17g\r\n", DateToText(r.Date).c_str(), TimeToText(r.Time).c_str(),
                r.RunJD, r.ra, r.dec, r.jovicentricDistance, r.distance);
  }
};

}  // namespace

int main(int argc, char** argv) {
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  table::Options options;
  try {
    options = table::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const table::UsageError& e) {
    std::fprintf(stderr, "orvane-table: %s\n", e.message.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(table::UsageText(), stdout);
    return 0;
  }
  RunState.DataDirectory = options.dataDirectory;
  try {
    InitRunState();
    if (options.csv) {
      CsvSink csv;
      RunEphemeris(options.go, csv);
    } else {
      TextSink text;
      RunEphemeris(options.go, text);
    }
  } catch (const ValidityError&) {
    std::fputs(ValidityError::Cp437Text(), stdout);
    std::fputs("\r\n", stdout);
    std::fflush(stdout);
    return 1;
  } catch (const IoError& e) {
    std::fflush(stdout);
    if (e.file().empty())
      std::fprintf(stderr, "orvane-table: %s.\n", e.what());
    else
      std::fprintf(stderr, "orvane-table: %s: %s.\n", e.file().c_str(), e.what());
    return 1;
  } catch (const Error& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "orvane-table: %s.\n", e.what());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}
