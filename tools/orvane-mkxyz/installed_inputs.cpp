#include "installed_inputs.h"

#include "build.h"
#include "core/build_info.h"

// The source tree's copies, set by the build.
#ifndef ORVANE_MKXYZ_ELEMENTS
#define ORVANE_MKXYZ_ELEMENTS "satellite-elements.tsv"
#endif
#ifndef ORVANE_MKXYZ_OBSERVATIONS
#define ORVANE_MKXYZ_OBSERVATIONS "data/sources/observations"
#endif
#ifndef ORVANE_MKXYZ_SITES
#define ORVANE_MKXYZ_SITES "data/sources/ObsCodes.html"
#endif

namespace mkxyz {

BuilderInputs InstalledBuilderInputs() {
  return {InstalledInput("satellite-elements.tsv", ORVANE_MKXYZ_ELEMENTS),
          InstalledInput("observations", ORVANE_MKXYZ_OBSERVATIONS),
          InstalledInput("ObsCodes.html", ORVANE_MKXYZ_SITES)};
}

std::string VersionTextOf(const std::string& program) {
  return program + " (Orvane) " ORVANE_VERSION
         "\n"
         "Copyright (C) 2026 The Orvane developers.\n"
         "License AGPLv3+: GNU AGPL version 3 or later <https://gnu.org/licenses/agpl.html>:\n"
         "this program links Swiss Ephemeris and is distributed under its licence.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace mkxyz
