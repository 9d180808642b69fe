#include "installed_inputs.h"

#include "build.h"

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

}  // namespace mkxyz
