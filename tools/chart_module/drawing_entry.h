// What every batch program's drawing module (orvane-table-chart.so,
// orvane-plan-chart.so, orvane-oc-chart.so) does around its own picture: an
// application object on the offscreen platform, the file's format from its
// name, the picture written through a temporary file that replaces the
// file only when complete (chart::WritePictureFile), and any failure turned
// into the message its C entry returns.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <stdexcept>

#include "chart/chart_file.h"

namespace orvane::chart {

// Thrown by a module's drawing for a failure that is not the file's (a bad
// orientation): its message is returned as it is.
class DrawingRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the picture into `file` in `format`; false with `why` set when the
// file cannot be written.
using DrawToFile = std::function<bool(const QString& file, FileFormat format, QString& why)>;

// Runs `draw` for the file `path` in a module of `programName`: returns 0,
// or 1 with a message of at most errorSize - 1 bytes in `error` ("PATH: not
// a .png, .svg or .pdf file name", "PATH: why", a DrawingRefused's message,
// or what else stopped the drawing).
int DrawIntoFile(const char* programName, const char* path, char* error, std::size_t errorSize,
                 const DrawToFile& draw);

}  // namespace orvane::chart
