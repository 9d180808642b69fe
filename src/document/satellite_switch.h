// Switching position file 4 to another satellite's file.
#pragma once

namespace orvane {

// Opens the file of satellite k (1..8) before closing the one open, so that a
// file that cannot be opened leaves the previous satellite file open and
// usable; only then does position file 4 change, with CurrentSatellite, its
// name and its freshly-opened flag. Nothing happens when k is the current
// satellite or outside 1..8. Throws IoError.
void SwitchSatelliteFile(int k);

}  // namespace orvane
