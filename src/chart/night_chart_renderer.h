// Draws a night's chart with QPainter: the altitude of Jupiter and of each
// satellite against time (UT), the daylight and the twilight shaded, the
// altitude limit drawn, each satellite's window drawn thick with its best
// instant marked. On any paint device: the Plan window, an image, an SVG or
// PDF file, a printer (dark lines on white, readable on paper).
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "core/observing/night_chart.h"

class QPainter;

namespace orvane::chart {

// The plotting area of a page: the page less the margins of the title and
// the axes' labels.
QRectF NightPlotArea(const QRectF& page);

// The colour of a curve (Jupiter black, each satellite its own).
QColor CurveColour(int moon);

// Paints the chart into `page` (device coordinates of the painter); `scale`
// multiplies line widths and fonts (PDF pages at another resolution).
// `marked` (6 to 13) is the satellite drawn to stand out: its curve and its
// window twice as thick, over the others, its name bold in the legend; 0
// marks none.
void PaintNightChart(QPainter& painter, const QRectF& page, const NightChart& chart, double scale = 1.0,
                     int marked = 0);

// The width of a curve's line and of its window's, before `scale`.
double CurveWidth(const AltitudeCurve& curve, int marked);
double WindowWidth(const AltitudeCurve& curve, int marked);

// The instant (UT Julian date) and the altitude (degrees) under a point of
// the plotting area; false outside it.
bool NightChartPointAt(const NightChart& chart, const QRectF& page, const QPointF& point, double& ut,
                       double& altitude);

// The curve nearest to a point, within `within` pixels vertically; null
// when none.
const AltitudeCurve* NightCurveAt(const NightChart& chart, const QRectF& page, const QPointF& point,
                                  double within = 8.0);

// "J6 at 04:45 UT: altitude 38.2 deg, V 14.98": what a hover shows.
QString DescribeNightPoint(const NightChart& chart, const AltitudeCurve& curve, double ut);

// The chart's title: the night and the site.
QString NightChartTitle(const NightChart& chart);

}  // namespace orvane::chart
