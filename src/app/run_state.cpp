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

void OpenPositionFile(int i) {
  const std::string& name = RunState.PositionFileNames[i];
  const std::string path = RunState.DataDirectory.empty() ? name : RunState.DataDirectory + "/" + name;
  RunState.PositionFiles[i].Open(path, i, name);
  RunState.PositionFileFresh[i] = true;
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
