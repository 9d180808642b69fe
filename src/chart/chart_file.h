// A chart written to a file: PNG through QImage, SVG through Qt SVG's
// generator, PDF through QPdfWriter, all painted by PaintChart.
#pragma once

#include <QString>

#include "chart/chart_view.h"
#include "core/chart/chart_scene.h"

namespace orvane::chart {

enum class FileFormat { Png, Svg, Pdf };

// The format of a file name by its extension (any case); false when it is
// none of .png, .svg, .pdf.
bool FormatOfPath(const QString& path, FileFormat& format);

// Writes the chart, `size` pixels (points for PDF) square, to `path`.
// Returns false with a message in `error` when the file cannot be written.
bool WriteChartFile(const QString& path, FileFormat format, int size, const ChartScene& scene, const ChartView& view,
                    QString& error);

}  // namespace orvane::chart
