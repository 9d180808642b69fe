#include "residual_plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/drawing_module.h"
#include "core/errors.h"

namespace orvane::oc {

observations::Residual ResidualOf(const observations::Observation& o, double ocRa, double ocDec, bool rejected,
                                  OcRun& run) {
  observations::Residual x;
  x.jdUtc = o.jdUtc;
  x.satellite = o.moon;
  x.site = o.site;
  x.dRaCosDecArcsec = ocRa;
  x.dDecArcsec = ocDec;
  x.rejected = rejected;
  x.line = o.line;
  double see = 0, sen = 0, snn = 0;
  if (run.OrbitCovariance(o, see, sen, snn)) {
    x.sigmaRaArcsec = std::sqrt(std::max(0.0, see));
    x.sigmaDecArcsec = std::sqrt(std::max(0.0, snn));
  }
  return x;
}

observations::Residual ResidualOf(const OcRecord& r, OcRun& run) {
  observations::Residual x = ResidualOf(r.observation, r.ocRa, r.ocDec, r.rejected, run);
  x.line = r.line;
  return x;
}

bool IsPlotFileName(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == "png" || ext == "svg" || ext == "pdf";
}

void WriteResidualPlot(const std::vector<observations::Residual>& residuals, const std::string& title,
                       const std::string& path, int width, int height) {
  using Draw = decltype(&orvane_oc_draw_residuals);
  const auto draw = reinterpret_cast<Draw>(
      DrawingModuleEntry("orvane-oc-chart.so", "orvane_oc_draw_residuals", "the residual plot's drawing module"));
  char error[1024] = "";
  if (draw(&residuals, title.c_str(), width, height, path.c_str(), error, sizeof error) != 0) throw Error(error);
}

}  // namespace orvane::oc
