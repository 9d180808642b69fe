// Residual plots from the command line (orvane-oc --plot, orvane-fit's
// plots): the O−C against time drawn by the chart library's residual chart
// in a module of its own, orvane-oc-chart.so, loaded only when a plot is
// asked for, so that a run without one never loads Qt.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/observations/residuals.h"
#include "oc.h"

namespace orvane::oc {

// An observation and its O−C (arcsec) as the plot takes it, the orbit's
// 1-sigma in each coordinate from `run`'s uncertainty files when it has
// them; and a record so.
observations::Residual ResidualOf(const observations::Observation& o, double ocRa, double ocDec, bool rejected,
                                  OcRun& run);
observations::Residual ResidualOf(const OcRecord& record, OcRun& run);

// True when `path` ends in .png, .svg or .pdf (any case).
bool IsPlotFileName(const std::string& path);

// Loads the module and writes the plot of `residuals` under `title`,
// `width` by `height` pixels (points for a PDF), to `path` through a
// temporary file that replaces it only when complete. Throws orvane::Error
// with the module's or the file's message (naming the file and why: a full
// disk, no such directory).
void WriteResidualPlot(const std::vector<observations::Residual>& residuals, const std::string& title,
                       const std::string& path, int width = 1000, int height = 700);

}  // namespace orvane::oc

// The drawing module's one entry. Returns 0, or 1 with a message of at most
// errorSize - 1 bytes in `error`.
extern "C" int orvane_oc_draw_residuals(const std::vector<orvane::observations::Residual>* residuals,
                                        const char* title, int width, int height, const char* path, char* error,
                                        std::size_t errorSize);
