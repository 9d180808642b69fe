// What the tools package's programs share: the inputs of the builder's fit that orvane-mkxyz and orvane-fit read by
// default: the satellites' elements, the CCD catalogue and the MPC list of
// sites, installed beside the programs (share/orvane), or the source tree's
// when the programs run from the build tree.
#pragma once

#include <string>

namespace mkxyz {

struct BuilderInputs {
  std::string elements;      // satellite-elements.tsv
  std::string observations;  // the catalogue's folder, observations/
  std::string sites;         // ObsCodes.html
};

BuilderInputs InstalledBuilderInputs();

// The --version text of a program of the tools package, which links Swiss
// Ephemeris.
std::string VersionTextOf(const std::string& program);

}  // namespace mkxyz
