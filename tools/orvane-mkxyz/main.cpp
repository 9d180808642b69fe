// orvane-mkxyz: writes the position files (BARYCENT.XYZ, EMB.XYZ,
// JUPITER.XYZ, J6.XYZ .. J13.XYZ, the Galilean satellites' J1.XYZ .. J4.XYZ,
// and SUN.XYZ and MOON.XYZ for the observing quantities) and a report of
// their accuracy. The options are in options.h,
// the run in build.h.
//
// Planets, the Sun, the Moon and the Galilean satellites come from Swiss Ephemeris, the outer
// satellites from an integration of their states fitted to CCD observations
// with the 2026 osculating elements as a prior (--no-fit: of the elements
// alone); --horizons makes one file from a JPL Horizons VECTORS export
// instead.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "build.h"
#include "core/ephemeris/data_search.h"
#include "core/program.h"
#include "installed_inputs.h"
#include "options.h"


namespace {

// Writes `text` to standard output; 1 with a message when it cannot be
// written (a full disk).
int Print(const std::string& text) {
  std::cout << text;
  return orvane::StandardOutputStatus("orvane-mkxyz");
}

}  // namespace

int main(int argc, char** argv) {
  // Over a file-size limit a write fails with EFBIG, and the file already
  // there is kept, instead of the signal ending the program.
  orvane::IgnoreFileSizeSignal();
  mkxyz::Options defaults;
  // The satellites' elements, observations and the list of sites.
  const mkxyz::BuilderInputs inputs = mkxyz::InstalledBuilderInputs();
  defaults.elementsPath = inputs.elements;
  defaults.observationsDir = inputs.observations;
  defaults.sitesPath = inputs.sites;
  mkxyz::Options options;
  try {
    options = mkxyz::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), defaults);
  } catch (const std::exception& e) {
    std::cerr << "orvane-mkxyz: " << e.what() << "\n";
    return 2;
  }
  if (options.action == mkxyz::Options::Action::Help) return Print(mkxyz::HelpText(ORVANE_SWE_EPHE_DIR));
  if (options.action == mkxyz::Options::Action::Version) return Print(mkxyz::VersionText());
  try {
    mkxyz::RunBuild(options);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "orvane-mkxyz: " << e.what() << "\n";
    return 1;
  }
}
