#include "app/run_state.h"

namespace orvane {

TRunState RunState;

const char* const SatelliteFileNames[9] = {"",       "J6.XYZ",  "J7.XYZ",  "J8.XYZ", "J9.XYZ",
                                           "J10.XYZ", "J11.XYZ", "J12.XYZ", "J13.XYZ"};
const char* const SatelliteNumerals[9] = {"", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "XIII"};

const char* const DefaultSiteName = "Castelmar Observatory";
const char* const DefaultSiteLongitude = "2.33717";
const char* const DefaultSiteRhoSinPhi = "0.74922";
const char* const DefaultSiteRhoCosPhi = "0.65947";

namespace {
std::string PathOf(const std::string& name) {
  return RunState.DataDirectory.empty() ? name : RunState.DataDirectory + "/" + name;
}
}  // namespace

void OpenPositionFile(int i) {
  const std::string& name = RunState.PositionFileNames[i];
  RunState.PositionFiles[i].Open(PathOf(name), i, name);
  RunState.PositionFileFresh[i] = true;
}

void SwitchSatelliteFile(int k) {
  if (k < 1 || k > 8 || k == RunState.CurrentSatellite) return;
  const std::string name = SatelliteFileNames[k];
  PositionFile next;
  next.Open(PathOf(name), 4, name);
  if (RunState.PositionFiles[4].IsOpen()) RunState.PositionFiles[4].Close();
  RunState.PositionFiles[4] = std::move(next);
  RunState.CurrentSatellite = static_cast<uint8_t>(k);
  RunState.PositionFileNames[4] = name;
  RunState.PositionFileFresh[4] = true;
}

void InitRunState() {
  RunState.CurrentSatellite = 1;
  RunState.PositionFileNames[1] = "BARYCENT.XYZ";
  RunState.PositionFileNames[2] = "EMB.XYZ";
  RunState.PositionFileNames[3] = "JUPITER.XYZ";
  for (int i = 1; i <= 3; ++i) OpenPositionFile(i);
  RunState.CurrentSatellite = 1;
  RunState.PositionFileNames[4] = SatelliteFileNames[RunState.CurrentSatellite];
  OpenPositionFile(4);
  RunState.UseUniversalTime = true;
  RunState.TopocentricMode = false;
  RunState.IntervalMode = false;
  RunState.StartDate = {2000, 1, 1};
  RunState.StartTime = {12, 0, 0.0};
}

void ClosePositionFiles() {
  for (int i = 1; i <= 4; ++i) RunState.PositionFiles[i].Close();
}

}  // namespace orvane
