// Draws residuals with QPainter: the O−C in RA·cos δ (upper panel) and in
// Dec (lower panel), in arcsec, against the date (UTC); the points coloured
// by site with a legend, the rejected ones drawn as crosses, the orbit's
// 1-sigma as error bars where it is known. On any paint device: a window,
// an image, an SVG or PDF file, a printer (dark on white, readable on paper).
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

#include "chart/chart_file.h"
#include "core/observations/residuals.h"

class QPainter;

namespace orvane::chart {

using ResidualList = std::vector<observations::Residual>;

// Paints the residuals into `page` (device coordinates of the painter) under
// `title`. Line widths, marks and fonts are those of a page 900 pixels wide,
// grown with a wider page (a printer's page at its resolution: no `scale`
// needed), and multiplied by `scale`.
void PaintResidualChart(QPainter& painter, const QRectF& page, const ResidualList& residuals,
                        const QString& title, double scale = 1.0);

// The index in `residuals` of the point drawn nearest to `point` (either
// panel), within `within` pixels; -1 when none. The same page and scale as
// the painting.
int ResidualPointAt(const ResidualList& residuals, const QRectF& page, const QPointF& point,
                    double within = 6.0, double scale = 1.0);

// Where a residual's points are drawn in the page: in the RA panel and in
// the Dec panel (both null points for a residual that is not drawn).
void ResidualPointPlaces(const ResidualList& residuals, const QRectF& page, size_t index, QPointF& raPoint,
                         QPointF& decPoint, double scale = 1.0);

// The colour of the `index`-th site (the sites in the order of their codes).
QColor ResidualSiteColour(size_t index);

// "J6 Himalia, 2012-03-04 01:23:45 UTC, site 874, line 42: O−C +0.123″ RA·cos δ,
// −0.045″ Dec (rejected)": what a hover shows.
QString DescribeResidual(const observations::Residual& residual);

// Writes the chart, `size` pixels (points for PDF), to `path`.
bool WriteResidualChartFile(const QString& path, FileFormat format, QSize size, const ResidualList& residuals,
                            const QString& title, QString& error);

}  // namespace orvane::chart
