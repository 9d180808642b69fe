// orvane-oc: observed minus computed places of Jupiter's satellites J6 to
// J13, from observations in the MPC 80-column format or the CCD catalogue's.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/errors.h"
#include "core/program.h"
#include "oc.h"
#include "core/observations/observations.h"
#include "options.h"
#include "residual_plot.h"

namespace {

using namespace orvane;

struct WriteFailure {
  int error;
};

void Write(const std::string& text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) throw WriteFailure{errno};
}

// Each record on standard output and each problem on standard error as soon
// as its line is read.
// With --plot, each record is kept for the plot too.
class StreamSink : public oc::OcSink {
 public:
  explicit StreamSink(bool csv) : csv_(csv) {}
  void Record(const oc::OcRecord& r) override {
    Write((csv_ ? oc::CsvRow(r) : oc::RecordLine(r)) + "\n");
    if (plotted_) plotted_->push_back(oc::ResidualOf(r, *run_));
  }
  void Problem(const oc::LineProblem& p) override {
    std::fprintf(stderr, "orvane-oc: %s\n", oc::ProblemLine(p).c_str());
  }
  void KeepFor(std::vector<observations::Residual>& plotted, oc::OcRun& run) {
    plotted_ = &plotted;
    run_ = &run;
  }

 private:
  bool csv_;
  std::vector<observations::Residual>* plotted_ = nullptr;
  oc::OcRun* run_ = nullptr;
};

int Run(int argc, char** argv) {
  oc::Options options;
  try {
    options = oc::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const oc::UsageError& e) {
    std::fprintf(stderr, "orvane-oc: %s\n", e.message.c_str());
    return 2;
  }
  if (options.help || options.version) {
    std::fputs(options.help ? oc::UsageText() : oc::VersionText().c_str(), stdout);
    return StandardOutputStatus("orvane-oc");
  }
  // A data directory that is not there is a mistake in the command line.
  if (!options.dataDirectory.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(options.dataDirectory, error)) {
      std::fprintf(stderr, "orvane-oc: --data: no directory %s\n", QuotedForMessage(options.dataDirectory).c_str());
      return 2;
    }
  }
  int status = 0;
  try {
    Ephemeris ephemeris(options.dataDirectory);
    // The site table: named, or found as every program finds it (the
    // user's copy the windows edit included); looked at only when a site is
    // not given by hand.
    std::string unavailable;
    const std::string table = oc::SiteTablePath(options.dataDirectory, options.sitesPath, unavailable);
    oc::SiteBook sites(options.sites, table);
    if (!unavailable.empty()) sites.SetUnavailable(unavailable);
    StreamSink sink(options.csv);
    oc::OcRun run(ephemeris, sites, options.reject, sink);
    std::vector<observations::Residual> plotted;
    if (!options.plotPath.empty()) sink.KeepFor(plotted, run);
    Write((options.csv ? oc::CsvHeading() : oc::RecordHeading()) + "\n");
    for (const std::string& name : options.files) {
      const int satellite = options.satellite ? options.satellite : observations::MoonOfCatalogueName(name);
      std::string error;
      if (!oc::ReadObservationFile(run, name, satellite, options.format, error)) {
        std::fprintf(stderr, "orvane-oc: %s\n", error.c_str());
        status = 1;
      }
    }
    if (!options.csv) Write("\n" + oc::SummaryText(run.Summaries(), options.reject));
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw WriteFailure{errno};
    if (!options.plotPath.empty()) {
      std::string title = "O-C of";
      for (const std::string& name : options.files) title += " " + (name == "-" ? std::string("standard input") : std::filesystem::path(name).filename().string());
      oc::WriteResidualPlot(plotted, title, options.plotPath);
    }
    if (sites.CapReached())
      std::fprintf(stderr,
                   "orvane-oc: more than %zu different site codes: the answers for the first %zu were kept, the "
                   "others looked up in the site table each time\n",
                   oc::SiteBook::kMostCodesKept, oc::SiteBook::kMostCodesKept);
    if (run.ProblemCount() > 0) {
      std::fprintf(stderr, "orvane-oc: %lld line%s skipped\n", static_cast<long long>(run.ProblemCount()),
                   run.ProblemCount() == 1 ? "" : "s");
      status = 1;
    } else if (run.RecordCount() == 0 && status == 0) {
      std::fprintf(stderr, "orvane-oc: no observation was read: the files hold none\n");
      status = 1;
    }
  } catch (const WriteFailure& e) {
    std::fprintf(stderr, "orvane-oc: standard output: %s\n", std::strerror(e.error));
    return 1;
  } catch (const IoError& e) {
    std::fprintf(stderr, "orvane-oc: %s\n", e.Report().c_str());
    return 1;
  } catch (const Error& e) {
    std::fprintf(stderr, "orvane-oc: %s.\n", e.what());
    return 1;
  }
  return status;
}

// Memory run out: said in one line, status 1. Not thrown: with the address
// space so short that the run-time library's reserve for exceptions was not
// made at start, a thrown bad_alloc cannot be allocated either and ends the
// program by std::terminate (an abort, no word of why).
[[noreturn]] void OutOfMemory() {
  std::fflush(stdout);
  static const char text[] = "orvane-oc: out of memory\n";
  [[maybe_unused]] const ssize_t n = ::write(2, text, sizeof text - 1);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(OutOfMemory);
  IgnoreFileSizeSignal();
  SayOutOfMemoryOnTerminate("orvane-oc");
  // Whatever ends the run, one line says what it was.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "orvane-oc: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvane-oc: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "orvane-oc: an unexpected error ended the run\n");
  }
  return 1;
}
