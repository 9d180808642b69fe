// The observation line parsers (MPC 80-column and the CCD catalogue's) accept
// any bytes without crashing, and what they accept is a place on the sky.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/observations/observations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  namespace obs = orvane::observations;
  obs::Observation o;
  std::string why;
  if (obs::ParseMpcLine(text, o, why) || obs::ParseCatalogueLine(text, 6, o, why)) {
    if (!(o.ra >= 0 && o.ra < 24 && std::fabs(o.dec) <= 90 && std::isfinite(o.jdUtc)) || o.site.size() != 3)
      std::abort();
  }
  (void)obs::IsMpcHeaderLine(text);
  (void)obs::MoonOfCatalogueName(text);
  return 0;
}
