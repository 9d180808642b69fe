#include "core/state/run_state.h"

namespace orvane {

TRunState RunState;

const char* const DefaultSiteName = "Castelmar Observatory";
const char* const DefaultSiteLongitude = "2.33717";
const char* const DefaultSiteRhoSinPhi = "0.74922";
const char* const DefaultSiteRhoCosPhi = "0.65947";

const PositionFile& TRunState::PositionFiles(int i) const {
  return i == Ephemeris::SatelliteFile ? Positions.MoonFile(MoonOfSatellite(CurrentSatellite)) : Positions.File(i);
}

bool TRunState::PositionFileFresh(int i) const {
  return i == Ephemeris::SatelliteFile ? Positions.IsMoonFresh(MoonOfSatellite(CurrentSatellite))
                                       : Positions.IsFresh(i);
}

void SwitchSatelliteFile(int k) {
  if (k < 1 || k > SatelliteCount || k == RunState.CurrentSatellite) return;
  // The new file first: when it cannot be opened, the current one stays.
  RunState.Positions.OpenMoon(MoonOfSatellite(k));
  if (RunState.CurrentSatellite >= 1 && RunState.Positions.HasMoon(MoonOfSatellite(RunState.CurrentSatellite)))
    RunState.Positions.CloseMoon(MoonOfSatellite(RunState.CurrentSatellite));
  RunState.CurrentSatellite = static_cast<uint8_t>(k);
  RunState.PositionFileNames[4] = SatelliteFileNames[k];
}

void InitRunState() {
  RunState.CurrentSatellite = 1;
  RunState.PositionFileNames[1] = "BARYCENT.XYZ";
  RunState.PositionFileNames[2] = "EMB.XYZ";
  RunState.PositionFileNames[3] = "JUPITER.XYZ";
  RunState.Positions.Open(RunState.DataDirectory);
  RunState.PositionFileNames[4] = SatelliteFileNames[RunState.CurrentSatellite];
  RunState.Positions.OpenMoon(MoonOfSatellite(RunState.CurrentSatellite));
  RunState.UseUniversalTime = true;
  RunState.TopocentricMode = false;
  RunState.IntervalMode = false;
  RunState.StartDate = {2000, 1, 1};
  RunState.StartTime = {12, 0, 0.0};
}

void ClosePositionFiles() {
  RunState.Positions.Close();
}

}  // namespace orvane
