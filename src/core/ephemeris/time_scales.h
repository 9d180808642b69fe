// The difference between Terrestrial Time and Universal Time.
#pragma once

namespace orvane {

// Whole seconds of TT - UT: 1600 to 1775 every five years (entries 1 to 36),
// then every year from 1780 to 1995 (entries 37 to 252). Index 0 is unused.
extern const signed char DeltaTTable[253];

// TT - UT in days for the Julian date jd. The same value serves both ways:
// UT -> TT (jd in UT) and TT -> UT (jd in TT); the difference of the argument
// changes TT - UT by far less than its rounding to whole seconds.
double DeltaT(double jd);

}  // namespace orvane
