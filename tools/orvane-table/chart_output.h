// orvane-table --chart: the chart of Jupiter's system for the table's
// parameters, written to a PNG, SVG or PDF file without a display.
#pragma once

#include "core/table/ephemeris_table.h"
#include "options.h"

namespace orvane::table {

// Computes the chart of `plan` over the run state's position files and
// writes it to options.chartPath. Throws orvane::Error for a failure of
// the computation or of the file (the message names the file).
void WriteChart(const Options& options, const TablePlan& plan);

}  // namespace orvane::table
