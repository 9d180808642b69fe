// orvane-table: the ephemeris of the windowed program's Go, from the command
// line.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/ephemeris/ephemeris.h"
#include "core/ephemeris/satellites.h"
#include "core/ephemeris/uncertainty.h"
#include "core/errors.h"
#include "core/program.h"
#include "core/table/ephemeris_table.h"
#include "core/table/parallel_table.h"
#include "csv_columns.h"
#include "csv_rows.h"
#include "observing_columns.h"
#include "options.h"
#ifdef ORVANE_TABLE_CHART
#include "chart_output.h"
#endif

namespace {

using namespace orvane;

// Standard output, every write checked: a table that cannot be written whole
// is an error, not a success.
struct WriteFailure {
  int error;
};

void Write(const char* data, size_t size) {
  if (size > 0 && std::fwrite(data, 1, size, stdout) != size) throw WriteFailure{errno};
}
void Write(const std::string& text) { Write(text.data(), text.size()); }
void Flush() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw WriteFailure{errno};
}

// How the instants are laid out: the table's 84-column line, or a CSV row.
// Called on the worker threads of a parallel table.
void AppendTableText(const TableInstant& instant, std::string& text) {
  AppendTableLine(instant, text);
  text += "\r\n";
}

// Writes the lines before the table (none in CSV) and each instant laid out.
// The lines before the table are the program's text in the encoding chosen;
// the Location line's site name was converted when the options were read.
// The table's lines and the CSV rows are ASCII.
class OutputSink : public EphemerisSink {
 public:
  // quiet: writes nothing (the lines of a chart's run).
  // observing: the observing columns of --observing after the others
  // (computed on this thread); uncertainty: the uncertainty file of a CSV's
  // satellite, whose four columns close each row; universalTime: the rows'
  // dates are in UT.
  OutputSink(bool csv, bool relative, table::Encoding encoding, bool quiet = false,
             table::ObservingColumns* observing = nullptr, const UncertaintyFile* uncertainty = nullptr,
             bool universalTime = true)
      : csv_(csv),
        quiet_(quiet),
        encoding_(encoding),
        observing_(observing),
        uncertainty_(uncertainty),
        universalTime_(universalTime) {
    if (csv_ && !quiet_) {
      Write(relative ? "date,time,jd,ra_hours,dec_degrees,jovicentric_distance_au,distance_au,"
                       "xi_arcsec,eta_arcsec,separation_arcsec,position_angle_deg"
                     : "date,time,jd,ra_hours,dec_degrees,jovicentric_distance_au,distance_au");
      if (observing_) Write(table::ObservingHeader);
      if (uncertainty_) Write(",sigma_major_arcsec,sigma_minor_arcsec,sigma_pa_deg,sigma_distance_km");
      Write("\r\n", 2);
    }
  }
  void AppendLine(const std::string& line) override {
    if (csv_ || quiet_) return;
    static const std::string location = "Location :";
    if (line.compare(0, location.size(), location) == 0)
      Write(line);
    else
      Write(table::ProgramText(line, encoding_));
    Write("\r\n", 2);
  }
  void AppendInstant(const TableInstant& instant) override { AppendInstants(&instant, 1); }
  void AppendInstants(const TableInstant* instants, size_t count) override {
    text_.clear();
    if (observing_) {
      // The rows written before the first instant that fails, then its
      // error.
      std::exception_ptr error;
      try {
        observing_->AppendRows(instants, count, uncertainty_, text_);
      } catch (...) {
        error = std::current_exception();
      }
      Write(text_);
      if (error) std::rethrow_exception(error);
      return;
    }
    const ParallelTable::Formatter format = Format();
    for (size_t i = 0; i < count; ++i) format(instants[i], text_);
    Write(text_);
  }
  // The layout the threads of a parallel table apply; none when the rows
  // take observing columns, which this thread adds.
  ParallelTable::Formatter Format() const {
    if (observing_) return {};
    if (!csv_) return AppendTableText;
    if (!uncertainty_) return table::AppendCsvText;
    const UncertaintyFile* file = uncertainty_;
    const bool ut = universalTime_;
    return [file, ut](const TableInstant& instant, std::string& text) {
      table::AppendCsvUncertaintyText(instant, *file, ut, text);
    };
  }

 private:
  bool csv_;
  bool quiet_;
  table::Encoding encoding_;
  table::ObservingColumns* observing_;
  const UncertaintyFile* uncertainty_;
  bool universalTime_;
  std::string text_;
};

// The table's instants on `jobs` threads, written in their order as they come.
void WriteTable(Ephemeris& ephemeris, const TablePlan& plan, int jobs, OutputSink& sink) {
  if (jobs <= 1 || plan.Count() <= 1) {
    WriteInstants(ephemeris, plan, sink);
    return;
  }
  ParallelTable table(ephemeris, plan, jobs, 1024, sink.Format());
  ParallelTable::Chunk chunk;
  while (table.Next(chunk)) {
    Write(chunk.text);
    sink.AppendInstants(chunk.instants.data(), chunk.instants.size());
    if (chunk.error) std::rethrow_exception(chunk.error);
  }
}

int Run(const table::Options& options) {
  try {
    // BARYCENT.XYZ, EMB.XYZ, JUPITER.XYZ, then the satellite's file: a file
    // missing stops the table before any line.
    Ephemeris ephemeris(options.dataDirectory);
    ephemeris.OpenMoon(options.request.Moon);
    const bool chart = !options.chartPath.empty();
    // --observing: SUN.XYZ and MOON.XYZ, a file missing stopping the table
    // before any line too.
    std::unique_ptr<table::ObservingColumns> observing;
    if (options.observing)
      observing = std::make_unique<table::ObservingColumns>(ephemeris, PlanTable(options.request),
                                                            Weather{options.pressureHpa, options.temperatureC});
    // The satellite's uncertainty file, read before any line: asked for and
    // missing, it stops the run as a missing position file does.
    UncertaintyFile uncertainty;
    if (options.uncertainty) {
      const std::string name = UncertaintyFileName(options.request.Moon);
      uncertainty = UncertaintyFile::Read(ephemeris.PathOf(name), name);
      if (uncertainty.Moon() != options.request.Moon)
        throw FormatError(name + ": the file is that of " + MoonName(uncertainty.Moon()));
    }
    OutputSink sink(options.csv, options.request.Relative, options.encoding, chart, observing.get(),
                    options.uncertainty ? &uncertainty : nullptr, options.request.UniversalTime);
    TablePlan plan = BeginTable(options.request, sink);
    // The observing columns take the site's orientation at each instant from
    // the place's computation.
    plan.KeepOrientation = options.observing;
    if (chart) {
#ifdef ORVANE_TABLE_CHART
      table::WriteChart(options, ephemeris, plan);
#else
      throw Error("this orvane-table was built without charts (Qt 6 Svg missing)");
#endif
    } else {
      WriteTable(ephemeris, plan, options.jobs, sink);
    }
    Flush();
  } catch (const ValidityError& e) {
    if (options.csv) {
      // A CSV holds rows only: the stop goes beside it, in the encoding of
      // standard error's terminal unless --encoding names one.
      Flush();
      const table::Encoding encoding = options.encodingGiven ? options.encoding : table::TerminalEncoding(2);
      std::fprintf(stderr, "orvane-table: %s\n", table::StopText(encoding).c_str());
    } else {
      Write(table::StopText(options.encoding));
      Write("\r\n", 2);
      Flush();
    }
    // The stop line is the program's own; why the instant fell outside,
    // when a file's values made it, goes to standard error.
    if (!e.cause().empty()) std::fprintf(stderr, "orvane-table: %s: %s.\n", e.file().c_str(), e.cause().c_str());
    return 1;
  } catch (const IoError& e) {
    Flush();
    // The file, where in it the reader stopped and, when it is missing,
    // every directory it was looked for in.
    std::fprintf(stderr, "orvane-table: %s\n", e.Report().c_str());
    return 1;
  } catch (const Error& e) {
    Flush();
    std::fprintf(stderr, "orvane-table: %s.\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  SayOutOfMemoryOnTerminate("orvane-table");
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  try {
    table::Options options;
    try {
      // On a terminal, text the terminal shows; to a file or a pipe the
      // windowed program's bytes.
      options = table::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), table::TerminalEncoding(1));
    } catch (const table::UsageError& e) {
      std::fprintf(stderr, "orvane-table: %s\n", e.message.c_str());
      return 2;
    }
    if (options.help) {
      Write(table::UsageText(), std::strlen(table::UsageText()));
      Flush();
      return 0;
    }
    if (options.version) {
      Write(table::VersionText());
      Flush();
      return 0;
    }
    // A data directory that is not there is a mistake in the command line,
    // not a missing position file.
    if (!options.dataDirectory.empty()) {
      std::error_code error;
      const auto status = std::filesystem::status(options.dataDirectory, error);
      if (!std::filesystem::is_directory(status)) {
        const std::string shown = QuotedForMessage(options.dataDirectory);
        if (std::filesystem::exists(status))
          std::fprintf(stderr, "orvane-table: --data: %s is not a directory\n", shown.c_str());
        else if (error && error != std::errc::no_such_file_or_directory)
          std::fprintf(stderr, "orvane-table: --data: %s: %s\n", shown.c_str(), error.message().c_str());
        else
          std::fprintf(stderr, "orvane-table: --data: no directory %s\n", shown.c_str());
        return 2;
      }
    }
    return Run(options);
  } catch (const WriteFailure& e) {
    std::fprintf(stderr, "orvane-table: cannot write the output: %s\n",
                 e.error ? std::strerror(e.error) : "write error");
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "orvane-table: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane-table: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "orvane-table: unexpected error\n");
  }
  return 1;
}
