// The Go of a document window over the run state: the window's satellite
// becomes the one open as position file 4, the values Go stores go into the
// run state, and the table is computed over the run state's position files.
#pragma once

#include "core/state/go_run.h"
#include "core/table/ephemeris_table.h"

namespace orvane {

// The parameters of a window seeded from the start-up run state: J6,
// Universal Time, geocentric, the built-in site, one date 01/01/2000 at
// 12:00:00.00.
GoParameters StartUpWindowParameters();

// The lines before the instants, with the run state brought into line with
// the window (the satellite switched, the settings stored): the plan of the
// table to compute over RunState.Positions. Throws IoError (the satellite's
// file cannot be opened) and ConversionError, after the lines written
// before it.
TablePlan BeginWindowRun(const GoParameters& parameters, EphemerisSink& sink);

// The whole Go: BeginWindowRun, then every instant over the run state's
// position files. Throws orvane::Error (IoError, ValidityError,
// ConversionError, ...) and whatever the sink throws; the lines appended
// before the error stay appended.
void RunEphemeris(const GoParameters& parameters, EphemerisSink& sink);

}  // namespace orvane
