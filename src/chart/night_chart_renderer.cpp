#include "chart/night_chart_renderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>

#include "core/observing/night_plan.h"

namespace orvane::chart {
namespace {

constexpr double kMaxAltitude = 90.0;

double X(const NightChart& c, const QRectF& area, double ut) {
  return area.left() + (ut - c.first) / (c.last - c.first) * area.width();
}
double Y(const QRectF& area, double altitude) {
  return area.bottom() - std::clamp(altitude, 0.0, kMaxAltitude) / kMaxAltitude * area.height();
}

// "HH:MM" of a UT Julian date.
QString HourMinute(double ut) {
  return QString::fromStdString(IsoTime(ut).substr(11, 5));
}

}  // namespace

QRectF NightPlotArea(const QRectF& page) {
  const double left = std::max(40.0, page.width() * 0.07), right = std::max(96.0, page.width() * 0.11);
  const double top = std::max(36.0, page.height() * 0.08), bottom = std::max(40.0, page.height() * 0.09);
  return QRectF(page.left() + left, page.top() + top, std::max(1.0, page.width() - left - right),
                std::max(1.0, page.height() - top - bottom));
}

QColor CurveColour(int moon) {
  static const QColor colours[] = {QColor(0, 0, 0),       QColor(0, 90, 200),  QColor(200, 40, 40),
                                   QColor(0, 140, 70),    QColor(150, 60, 170), QColor(210, 120, 0),
                                   QColor(0, 150, 160),   QColor(120, 80, 40),  QColor(220, 0, 140)};
  if (moon < 6 || moon > 13) return colours[0];
  return colours[moon - 5];
}

QString NightChartTitle(const NightChart& c) {
  QString t = QStringLiteral("Night of %1-%2-%3")
                  .arg(c.night.year, 4, 10, QLatin1Char('0'))
                  .arg(c.night.month, 2, 10, QLatin1Char('0'))
                  .arg(c.night.day, 2, 10, QLatin1Char('0'));
  if (!c.siteName.empty()) t += QStringLiteral(" at ") + QString::fromStdString(c.siteName);
  if (c.night.dark)
    t += QStringLiteral(": dark (Sun below %1\u00b0) %2 to %3 UT")
             .arg(c.sunLimit)
             .arg(HourMinute(c.night.dusk), HourMinute(c.night.dawn));
  else
    t += QStringLiteral(": the Sun stays above %1\u00b0").arg(c.sunLimit);
  return t;
}

double CurveWidth(const AltitudeCurve& curve, int marked) {
  const double width = curve.moon == 0 ? 2.2 : 1.3;
  return marked != 0 && curve.moon == marked ? 2.0 * width : width;
}

double WindowWidth(const AltitudeCurve& curve, int marked) {
  return marked != 0 && curve.moon == marked ? 9.0 : 4.5;
}

void PaintNightChart(QPainter& painter, const QRectF& page, const NightChart& c, double scale, int marked) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(page, Qt::white);
  const QRectF area = NightPlotArea(page);
  QFont font = painter.font();
  font.setPixelSize(std::max(9, static_cast<int>(std::lround(11.0 * scale * std::max(1.0, page.width() / 900.0)))));
  painter.setFont(font);
  const QFontMetricsF metrics(font, painter.device());

  // Daylight and twilight: the Sun above the horizon, and between it and
  // the night's limit.
  const QColor day(205, 214, 230), twilight(228, 233, 242);
  for (size_t i = 0; i + 1 < c.ut.size(); ++i) {
    const double s = (c.sunAltitude[i] + c.sunAltitude[i + 1]) / 2.0;
    if (s < c.sunLimit) continue;
    const QRectF band(QPointF(X(c, area, c.ut[i]), area.top()), QPointF(X(c, area, c.ut[i + 1]), area.bottom()));
    painter.fillRect(band, s >= 0.0 ? day : twilight);
  }

  // The grid: every 10 degrees, every hour.
  QPen grid(QColor(190, 190, 190), 0.8 * scale);
  painter.setPen(grid);
  for (int a = 0; a <= 90; a += 10) {
    const double y = Y(area, a);
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    const QString text = QString::number(a) + QChar(0x00b0);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(area.left() - metrics.horizontalAdvance(text) - 4 * scale, y + metrics.ascent() / 2.5),
                     text);
    painter.setPen(grid);
  }
  const double firstHour = std::ceil((c.first - 0.5) * 24.0) / 24.0 + 0.5;
  const double span = (c.last - c.first) * 24.0;
  const int every = span > 16 ? 2 : 1;
  for (double h = firstHour; h <= c.last; h += 1.0 / 24.0) {
    const int hour = static_cast<int>(std::lround((h - 0.5 - std::floor(h - 0.5)) * 24.0)) % 24;
    const double x = X(c, area, h);
    painter.setPen(grid);
    painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    if (hour % every) continue;
    const QString text = QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x - metrics.horizontalAdvance(text) / 2, area.bottom() + metrics.height()), text);
  }
  painter.setPen(Qt::black);
  const QString axis = QStringLiteral("UT (hours)");
  painter.drawText(QPointF(area.center().x() - metrics.horizontalAdvance(axis) / 2, area.bottom() + 2.2 * metrics.height()),
                   axis);

  // The altitude limit.
  QPen limit(QColor(200, 0, 0), 1.5 * scale, Qt::DashLine);
  painter.setPen(limit);
  const double yl = Y(area, c.minAltitude);
  painter.drawLine(QPointF(area.left(), yl), QPointF(area.right(), yl));
  const QString limitText = QStringLiteral("%1\u00b0").arg(c.minAltitude);
  painter.drawText(QPointF(area.right() - metrics.horizontalAdvance(limitText) - 4 * scale, yl - 3 * scale), limitText);

  // The curves, the windows thick, the best instants marked, a label at
  // each curve's highest point; the marked satellite's last, over the
  // others.
  painter.setClipRect(area.adjusted(-2, -2, 2, 2));
  const auto drawCurve = [&](const AltitudeCurve& curve) {
    const QColor colour = CurveColour(curve.moon);
    QPainterPath path;
    bool drawing = false;
    for (size_t i = 0; i < c.ut.size(); ++i) {
      const QPointF p(X(c, area, c.ut[i]), Y(area, curve.altitude[i]));
      if (curve.altitude[i] < 0.0) {
        drawing = false;
        continue;
      }
      if (drawing) path.lineTo(p);
      else path.moveTo(p);
      drawing = true;
    }
    painter.setPen(QPen(colour, CurveWidth(curve, marked) * scale));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    if (curve.hasWindow) {
      QPainterPath window;
      const int steps = 60;
      for (int k = 0; k <= steps; ++k) {
        const double t = curve.start + (curve.end - curve.start) * k / steps;
        const QPointF p(X(c, area, t), Y(area, CurveAltitudeAt(c, curve, t)));
        if (k) window.lineTo(p);
        else window.moveTo(p);
      }
      painter.setPen(QPen(colour, WindowWidth(curve, marked) * scale, Qt::SolidLine, Qt::FlatCap));
      painter.drawPath(window);
      painter.setPen(QPen(Qt::black, 1.0 * scale));
      painter.setBrush(colour);
      painter.drawEllipse(QPointF(X(c, area, curve.best), Y(area, CurveAltitudeAt(c, curve, curve.best))), 4 * scale,
                          4 * scale);
      painter.setBrush(Qt::NoBrush);
    }
  };
  const auto isMarked = [marked](const AltitudeCurve& curve) { return marked != 0 && curve.moon == marked; };
  for (const AltitudeCurve& curve : c.curves)
    if (!isMarked(curve)) drawCurve(curve);
  for (const AltitudeCurve& curve : c.curves)
    if (isMarked(curve)) drawCurve(curve);
  painter.setClipping(false);
  // The legend in the right margin: each curve's colour and name, with the
  // magnitude at the best instant of its window.
  double ly = area.top() + metrics.height();
  const double lx = area.right() + 10 * scale;
  for (const AltitudeCurve& curve : c.curves) {
    const QColor colour = CurveColour(curve.moon);
    painter.setPen(QPen(colour, (curve.hasWindow ? 4.5 : 1.5) * scale, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(lx, ly - metrics.ascent() / 3), QPointF(lx + 14 * scale, ly - metrics.ascent() / 3));
    painter.setPen(Qt::black);
    if (isMarked(curve)) {
      QFont name = font;
      name.setBold(true);
      painter.setFont(name);
      painter.drawText(QPointF(lx + 18 * scale, ly), QString::fromStdString(curve.label));
      painter.setFont(font);
    } else {
      painter.drawText(QPointF(lx + 18 * scale, ly), QString::fromStdString(curve.label));
    }
    if (curve.hasWindow)
      painter.drawText(QPointF(lx + 18 * scale, ly + metrics.height()),
                       QStringLiteral("V %1").arg(curve.vMagnitude, 0, 'f', 1));
    ly += metrics.height() * (curve.hasWindow ? 2.3 : 1.5);
  }

  // Frame and title.
  painter.setPen(QPen(Qt::black, 1.0 * scale));
  painter.drawRect(area);
  QFont bold = font;
  bold.setBold(true);
  painter.setFont(bold);
  painter.drawText(QPointF(area.left(), page.top() + metrics.height() * 1.3), NightChartTitle(c));
  painter.restore();
}

bool NightChartPointAt(const NightChart& c, const QRectF& page, const QPointF& point, double& ut, double& altitude) {
  const QRectF area = NightPlotArea(page);
  if (!area.contains(point) || c.ut.size() < 2) return false;
  ut = c.first + (point.x() - area.left()) / area.width() * (c.last - c.first);
  altitude = (area.bottom() - point.y()) / area.height() * kMaxAltitude;
  return true;
}

const AltitudeCurve* NightCurveAt(const NightChart& c, const QRectF& page, const QPointF& point, double within) {
  double ut, altitude;
  if (!NightChartPointAt(c, page, point, ut, altitude)) return nullptr;
  const QRectF area = NightPlotArea(page);
  const AltitudeCurve* best = nullptr;
  double nearest = within;
  for (const AltitudeCurve& curve : c.curves) {
    const double a = CurveAltitudeAt(c, curve, ut);
    if (!(a >= 0.0)) continue;
    const double d = std::fabs(Y(area, a) - point.y());
    if (d <= nearest) {
      nearest = d;
      best = &curve;
    }
  }
  return best;
}

QString DescribeNightPoint(const NightChart& c, const AltitudeCurve& curve, double ut) {
  QString text = QStringLiteral("%1 at %2 UT: altitude %3\u00b0")
                     .arg(QString::fromStdString(curve.label), HourMinute(ut))
                     .arg(CurveAltitudeAt(c, curve, ut), 0, 'f', 1);
  if (curve.hasWindow) text += QStringLiteral(", V %1").arg(curve.vMagnitude, 0, 'f', 2);
  return text;
}

}  // namespace orvane::chart
