/*
 * Changes the shared RunState only after a local PositionFile has opened, so a throw from Open
 * leaves slot 4 and its bookkeeping as they were.
 */
#include "document/satellite_switch.h"

#include <utility>

#include "app/run_state.h"
#include "ephemeris/position_file.h"

namespace orvane {

void SwitchSatelliteFile(int k) {
  TRunState& rs = RunState;
  if (k < 1 || k > 8 || k == rs.CurrentSatellite) return;
  const std::string name = SatelliteFileNames[k];
  const std::string path = rs.DataDirectory.empty() ? name : rs.DataDirectory + "/" + name;
  PositionFile next;
  next.Open(path, 4, name);
  if (rs.PositionFiles[4].IsOpen()) rs.PositionFiles[4].Close();
  rs.PositionFiles[4] = std::move(next);
  // The guard above keeps k within 1 to 8, so the narrowing loses nothing.
  rs.CurrentSatellite = static_cast<uint8_t>(k);
  rs.PositionFileNames[4] = name;
  rs.PositionFileFresh[4] = true;
}

}  // namespace orvane
