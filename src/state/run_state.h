// The run state: the one set of process-wide values that every window, menu,
// dialog and the windows' Go read and write directly. Its position files are
// one Ephemeris, shared by the windows, holding BARYCENT.XYZ, EMB.XYZ,
// JUPITER.XYZ and the file of the current satellite (and, once a chart has
// needed them, the other satellites' files).
//
// The windows number the outer satellites 1 (J6) to 8 (J13); the core knows
// them by their own numbers, 6 to 13: MoonOfSatellite converts, here at the
// windows' side.
#pragma once

#include <cstdint>
#include <string>

#include "core/datetime/dates.h"
#include "core/ephemeris/ephemeris.h"

namespace orvane {

// The windows' numbering of the satellites.
constexpr int SatelliteCount = 8;
constexpr int MoonOfSatellite(int satellite) { return satellite + 5; }

struct TRunState {
  // Settings.
  uint8_t CurrentSatellite = 0;  // 1 = J6 ... 8 = J13: the satellite whose file Go has open
  bool UseUniversalTime = false;
  bool TopocentricMode = false;
  bool IntervalMode = false;
  TDateRec StartDate;
  TTimeRec StartTime;
  TDateRec EndDate;
  TTimeRec EndTime;
  int16_t StepDays = 0;
  TTimeRec StepTime;

  // Observing site, as texts.
  std::string SiteName;
  std::string SiteLongitudeText;
  std::string SiteRhoSinPhiText;
  std::string SiteRhoCosPhiText;

  // The position files.
  Ephemeris Positions;

  // The one directory the position files are read from; empty: each is
  // looked for over the data search path (data_search.h).
  std::string DataDirectory;
};

extern TRunState RunState;

// Start-up: opens BARYCENT.XYZ, EMB.XYZ, JUPITER.XYZ and J6.XYZ and gives the
// settings their defaults (J6, Universal Time, geocentric, one date,
// 01/01/2000 12:00:00.00). Throws IoError for a file that cannot be opened.
void InitRunState();
// Makes satellite k (1..8) the one whose file Go has open. The new file is
// opened before the old one is closed: when it cannot be opened the IoError
// is raised and the previous satellite file stays open and usable. Nothing
// happens when k is already current or outside 1..8.
void SwitchSatelliteFile(int k);
// Closes the position files, BARYCENT.XYZ, EMB.XYZ and JUPITER.XYZ first.
void ClosePositionFiles();

// The data folder the windows read: RunState.DataDirectory when one is
// chosen, else the folder where the data search path finds BARYCENT.XYZ
// (empty when it finds it nowhere).
std::string CurrentDataFolder();
// Whether `directory` is a data folder the windows can read: BARYCENT.XYZ,
// EMB.XYZ, JUPITER.XYZ and J6.XYZ to J13.XYZ there, each opened and read
// (every satellite's place at J2000). False with the reason in `why` ("J9.XYZ: File not found.
// Looked in: DIR.").
bool CheckDataFolder(const std::string& directory, std::string& why);
// Makes `directory` (empty: the data search path again) the folder the
// position files are read from, and opens them there anew. On a failure
// the IoError is raised and the files of the folder before stay open.
void UseDataFolder(const std::string& directory);

}  // namespace orvane
