// Draws a chart of Jupiter's system with QPainter, on any paint device: a
// window, an image, an SVG or PDF file, a printer. The same picture
// everywhere, so that what the window shows is what the files hold.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

#include "chart/chart_view.h"
#include "core/chart/chart_scene.h"

class QPainter;

namespace orvane::chart {

// A body as drawn: where its marker stands on the page and its size.
struct Marker {
  int moon = 0;  // 0: Jupiter
  QPointF at;
  double radius = 0.0;  // pixels
  QColor fill;
};

// The colours of the markers, which the tests read back from images.
QColor MarkerColour(const ChartBody& body);
// Pixels of a marker's disc.
double MarkerRadius(const ChartBody& body);

// The markers of the bodies that have a place, in drawing order, with
// Jupiter first.
std::vector<Marker> Markers(const ChartScene& scene, const ChartView& view, const QRectF& page);

// The name of the orientation as the chart's caption gives it.
QString OrientationCaption(const Orientation& orientation);

// The chart's text lines: what, when, from where, which way up.
QStringList CaptionLines(const ChartScene& scene, const ChartView& view);

// Paints the whole chart into `page` (device coordinates of the painter).
void PaintChart(QPainter& painter, const QRectF& page, const ChartScene& scene, const ChartView& view);

// A scale bar's length: a round number of arcseconds, arcminutes or
// degrees near `aboutArcsec`, with its text (10", 5', 1°).
double RoundScaleLength(double aboutArcsec, QString& text);

// The body nearest to a page point within `within` pixels; 0 when none
// (Jupiter counts as -1 when the point is on its disk).
int BodyAt(const ChartScene& scene, const ChartView& view, const QRectF& page, const QPointF& point,
           double within = 8.0);

// The description a hover shows: name, xi, eta, separation, position angle.
QString DescribeBody(const ChartScene& scene, int moon);

}  // namespace orvane::chart
