// orvane-fit: refits the orbits of J6 to J13 to the user's own observations
// and writes a complete new data folder. The options are in fit_options.h,
// the run in refit.h.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "installed_inputs.h"
#include "core/errors.h"
#include "core/program.h"
#include "fit_options.h"
#include "refit.h"


namespace {

int Print(const std::string& text) {
  std::cout << text;
  return orvane::StandardOutputStatus("orvane-fit");
}

int Run(int argc, char** argv) {
  orvfit::Options defaults;
  const mkxyz::BuilderInputs inputs = mkxyz::InstalledBuilderInputs();
  defaults.elementsPath = inputs.elements;
  defaults.catalogueDir = inputs.observations;
  defaults.obsCodesPath = inputs.sites;
  orvfit::Options options;
  try {
    options = orvfit::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), defaults);
  } catch (const orvfit::UsageError& e) {
    std::cerr << "orvane-fit: " << e.what() << "\n" << orvfit::UsageText();
    return 2;
  }
  if (options.action == orvfit::Options::Action::Help) return Print(orvfit::HelpText());
  if (options.action == orvfit::Options::Action::Version) return Print(orvfit::VersionText());
  try {
    const orvfit::RunResult result = orvfit::RunRefit(options);
    std::cerr << "orvane-fit: wrote " << options.outDir << "\n";
    return result.problems ? 1 : 0;
  } catch (const orvfit::UsageError& e) {
    std::cerr << "orvane-fit: " << e.what() << "\n";
    return 2;
  } catch (const orvane::IoError& e) {
    std::cerr << "orvane-fit: " << e.Report() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Over a file-size limit a write fails with EFBIG, and the file already
  // there is kept, instead of the signal ending the program.
  orvane::IgnoreFileSizeSignal();
  orvane::SayOutOfMemoryOnTerminate("orvane-fit");
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "orvane-fit: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "orvane-fit: " << e.what() << "\n";
  }
  return 1;
}
