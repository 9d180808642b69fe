// A chart written to a file: PNG through QImage, SVG through Qt SVG's
// generator, PDF through QPdfWriter, all painted by PaintChart.
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "chart/chart_view.h"
#include "core/chart/chart_scene.h"
#include "core/observing/night_chart.h"

class QPainter;
class QGuiApplication;

namespace orvane::chart {

enum class FileFormat { Png, Svg, Pdf };

// The format of a file name by its extension (any case); false when it is
// none of .png, .svg, .pdf.
bool FormatOfPath(const QString& path, FileFormat& format);

// Writes the chart, `size` pixels (points for PDF) square, to `path`.
// Returns false with a message in `error` when the file cannot be written.
bool WriteChartFile(const QString& path, FileFormat format, int size, const ChartScene& scene, const ChartView& view,
                    QString& error);

// Paints a picture into `page`; `scale` multiplies its line widths and
// fonts (a PDF page of another resolution than the picture's pixels).
using Painting = std::function<void(QPainter& painter, const QRectF& page, double scale)>;

// Writes a picture of `size` pixels (points for PDF) to `path`, made in
// memory first so that a failure leaves an earlier file of that name as it
// was; `title` and `description` go into the SVG's and the PDF's metadata.
bool WritePictureFile(const QString& path, FileFormat format, QSize size, const QString& title,
                      const QString& description, const Painting& paint, QString& error);

// For a program that draws without a window (the batch programs' drawing
// modules): an application object on the offscreen platform when there is
// none yet (fonts and painting need one, the offscreen platform no
// display), and Qt's warning about a missing XDG_RUNTIME_DIR kept quiet (a
// program run from a script or a service often has none, and the drawing
// does not need it). Null when an application exists already.
std::unique_ptr<QGuiApplication> OffscreenApplication(const char* programName);

// Writes a night's chart (night_chart_renderer.h) of `size` pixels, with
// satellite `marked` standing out (0: none).
bool WriteNightChartFile(const QString& path, FileFormat format, QSize size, const NightChart& chart, QString& error,
                         int marked = 0);

}  // namespace orvane::chart
