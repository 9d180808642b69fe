#include "core/state/go_run.h"

#include "core/state/run_state.h"

namespace orvane {

GoParameters StartUpWindowParameters() {
  GoParameters p;
  p.Satellite = 1;
  p.UniversalTime = true;
  p.Topocentric = false;
  p.SiteName = DefaultSiteName;
  p.SiteLongitude = DefaultSiteLongitude;
  p.SiteRhoSinPhi = DefaultSiteRhoSinPhi;
  p.SiteRhoCosPhi = DefaultSiteRhoCosPhi;
  p.LabelDeb = BuildDateLabel(StartLabelPrefix, {2000, 1, 1}, {12, 0, 0.0}, true);
  return p;
}

TablePlan BeginWindowRun(const GoParameters& p, EphemerisSink& sink) {
  TRunState& rs = RunState;
  // Only the checked satellite, and only when it is not the one open.
  SwitchSatelliteFile(p.Satellite);
  // The settings as they stand; the run overwrites them as it reads the
  // window, and what it has read is stored even when it stops half-way.
  RunSettings settings{rs.UseUniversalTime, rs.TopocentricMode, rs.SiteName, rs.StartDate,
                       rs.StartTime,        rs.EndDate,         rs.EndTime,  rs.StepTime};
  auto store = [&] {
    rs.UseUniversalTime = settings.UseUniversalTime;
    rs.TopocentricMode = settings.TopocentricMode;
    rs.SiteName = settings.SiteName;
    rs.StartDate = settings.StartDate;
    rs.StartTime = settings.StartTime;
    rs.EndDate = settings.EndDate;
    rs.EndTime = settings.EndTime;
    rs.StepTime = settings.StepTime;
  };
  try {
    const TablePlan plan = BeginTable(p, rs.CurrentSatellite, settings, sink);
    store();
    return plan;
  } catch (...) {
    store();
    throw;
  }
}

void RunEphemeris(const GoParameters& p, EphemerisSink& sink) {
  const TablePlan plan = BeginWindowRun(p, sink);
  WriteInstants(RunState.Positions, plan, sink);
}

}  // namespace orvane
