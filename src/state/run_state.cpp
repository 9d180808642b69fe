#include "state/run_state.h"

#include "core/constants.h"
#include "core/errors.h"
#include "core/ephemeris/data_search.h"
#include "core/ephemeris/satellites.h"

namespace orvane {

TRunState RunState;

void SwitchSatelliteFile(int k) {
  if (k < 1 || k > SatelliteCount || k == RunState.CurrentSatellite) return;
  // The new file first: when it cannot be opened, the current one stays.
  RunState.Positions.OpenMoon(MoonOfSatellite(k));
  if (RunState.CurrentSatellite >= 1 && RunState.Positions.HasMoon(MoonOfSatellite(RunState.CurrentSatellite)))
    RunState.Positions.CloseMoon(MoonOfSatellite(RunState.CurrentSatellite));
  RunState.CurrentSatellite = static_cast<uint8_t>(k);
}

void InitRunState() {
  RunState.CurrentSatellite = 1;
  RunState.Positions.Open(RunState.DataDirectory);
  RunState.Positions.OpenMoon(MoonOfSatellite(RunState.CurrentSatellite));
  RunState.UseUniversalTime = true;
  RunState.TopocentricMode = false;
  RunState.IntervalMode = false;
  RunState.StartDate = {2000, 1, 1};
  RunState.StartTime = {12, 0, 0.0};
}

void ClosePositionFiles() { RunState.Positions.Close(); }

std::string CurrentDataFolder() {
  if (!RunState.DataDirectory.empty()) return RunState.DataDirectory;
  try {
    return FindDataDirectory("BARYCENT.XYZ", DataSearchPath()).path;
  } catch (const IoError&) {
    return {};
  }
}

namespace {

// The files of `directory` opened in a scratch ephemeris and each read
// (a place of every satellite at J2000): the error of the first one that
// cannot be.
void OpenEvery(Ephemeris& e, const std::string& directory) {
  e.Open(directory);
  for (int moon = FirstOuterMoon; moon <= LastMoon; ++moon) {
    e.OpenMoon(moon);
    e.Geocentric(moon, J2000);
  }
}

}  // namespace

bool CheckDataFolder(const std::string& directory, std::string& why) {
  if (directory.empty()) {
    why = "no folder given";
    return false;
  }
  try {
    Ephemeris scratch;
    OpenEvery(scratch, directory);
  } catch (const IoError& e) {
    why = e.Report();
    return false;
  } catch (const Error& e) {
    why = e.what();
    return false;
  }
  return true;
}

void UseDataFolder(const std::string& directory) {
  // Opened there first: a folder that cannot be read leaves the files open
  // as they were.
  {
    Ephemeris scratch;
    scratch.Open(directory);
    if (RunState.CurrentSatellite >= 1) scratch.OpenMoon(MoonOfSatellite(RunState.CurrentSatellite));
  }
  const std::string before = RunState.DataDirectory;
  if (RunState.Positions.IsOpen()) RunState.Positions.Close();
  RunState.DataDirectory = directory;
  try {
    RunState.Positions.Open(directory);
    if (RunState.CurrentSatellite >= 1) RunState.Positions.OpenMoon(MoonOfSatellite(RunState.CurrentSatellite));
  } catch (...) {
    RunState.DataDirectory = before;
    RunState.Positions.Open(before);
    if (RunState.CurrentSatellite >= 1) RunState.Positions.OpenMoon(MoonOfSatellite(RunState.CurrentSatellite));
    throw;
  }
}

}  // namespace orvane
