#include "chart/residual_chart_renderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "core/datetime/dates.h"
#include "core/ephemeris/satellites.h"
#include "core/observing/night_plan.h"

namespace orvane::chart {
namespace {

using observations::Residual;

// Line widths, marks and the font grow with the page beyond 900 pixels (a
// printed page has many more pixels than a window) and with `scale`.
double Unit(const QRectF& page, double scale) { return scale * std::max(1.0, page.width() / 900.0); }

bool Drawn(const Residual& r) {
  return std::isfinite(r.jdUtc) && std::isfinite(r.dRaCosDecArcsec) && std::isfinite(r.dDecArcsec);
}

struct Range {
  double low = 0, high = 0;
};

// The sites in the order of their codes, each with its index (its colour)
// and its number of residuals.
std::map<std::string, std::pair<size_t, size_t>> SiteIndices(const ResidualList& residuals) {
  std::map<std::string, std::pair<size_t, size_t>> sites;
  for (const Residual& r : residuals)
    if (Drawn(r)) ++sites[r.site].second;
  size_t i = 0;
  for (auto& [code, v] : sites) v.first = i++;
  return sites;
}

// The values' range with their sigma, of the kept residuals (all of them
// when none is kept), zero included, with a margin: a rejected outlier does
// not squeeze the others to a line, and is drawn on the panel's edge.
Range ValueRange(const ResidualList& residuals, bool ra) {
  bool anyKept = false;
  for (const Residual& r : residuals) anyKept = anyKept || (Drawn(r) && !r.rejected);
  double low = 0, high = 0;
  for (const Residual& r : residuals) {
    if (!Drawn(r) || (anyKept && r.rejected)) continue;
    const double v = ra ? r.dRaCosDecArcsec : r.dDecArcsec;
    double s = ra ? r.sigmaRaArcsec : r.sigmaDecArcsec;
    if (!std::isfinite(s) || s < 0) s = 0;
    low = std::min(low, v - s);
    high = std::max(high, v + s);
  }
  if (!(high > low)) {
    low = -1;
    high = 1;
  }
  const double pad = 0.08 * (high - low);
  return {low - pad, high + pad};
}

Range TimeRange(const ResidualList& residuals) {
  double low = INFINITY, high = -INFINITY;
  for (const Residual& r : residuals) {
    if (!Drawn(r)) continue;
    low = std::min(low, r.jdUtc);
    high = std::max(high, r.jdUtc);
  }
  if (!(low <= high)) return {2451544.5, 2451545.5};
  if (high - low < 1.0 / 24) {
    const double mid = 0.5 * (low + high);
    return {mid - 1.0 / 24, mid + 1.0 / 24};
  }
  const double pad = 0.03 * (high - low);
  return {low - pad, high + pad};
}

struct Layout {
  QRectF ra, dec, legend;
  Range time, raValues, decValues;
  double unit = 1;  // what line widths and marks are multiplied by
  double font = 11;
};

Layout LayOut(const ResidualList& residuals, const QRectF& page, double scale) {
  Layout l;
  l.unit = Unit(page, scale);
  l.font = std::max(9.0, std::round(11.0 * l.unit));
  const double f = l.font;
  const double left = f * 6.5, right = f * 11.0, top = f * 3.0, bottom = f * 4.0, gap = f * 2.0;
  const double width = std::max(1.0, page.width() - left - right);
  const double height = std::max(2.0, page.height() - top - bottom - gap) / 2.0;
  l.ra = QRectF(page.left() + left, page.top() + top, width, height);
  l.dec = QRectF(page.left() + left, l.ra.bottom() + gap, width, height);
  l.legend = QRectF(l.ra.right() + f, l.ra.top(), right - 1.5 * f, l.dec.bottom() - l.ra.top());
  l.time = TimeRange(residuals);
  l.raValues = ValueRange(residuals, true);
  l.decValues = ValueRange(residuals, false);
  return l;
}

double X(const Layout& l, const QRectF& area, double jd) {
  return area.left() + (jd - l.time.low) / (l.time.high - l.time.low) * area.width();
}
double Y(const Range& range, const QRectF& area, double v) {
  const double y = area.bottom() - (v - range.low) / (range.high - range.low) * area.height();
  return std::clamp(y, area.top(), area.bottom());
}

// A step of 1, 2 or 5 times a power of ten giving at most `most` steps.
double NiceStep(double span, double most) {
  const double raw = span / std::max(1.0, most);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10.0 * power;
}

struct Tick {
  double at;
  QString label;
};

double YearStart(int year, int month = 1) {
  TDateRec d;
  d.Year = static_cast<int16_t>(year);
  d.Month = static_cast<int16_t>(month);
  d.Day = 1;
  return DateToJulian(d);
}

// The ticks of the date axis, by years, months, days or hours as the span
// and the room for their labels allow; `title` says which.
std::vector<Tick> TimeTicks(const Range& t, double width, double font, QString& title) {
  std::vector<Tick> ticks;
  const double span = t.high - t.low;
  const auto most = [&](int characters) { return width / (font * (0.62 * characters + 2.0)); };
  TDateRec first, last;
  JulianToDate(t.low, first);
  JulianToDate(t.high, last);
  title = QStringLiteral("Date (UTC)");
  if (span >= 2 * 365.25) {
    const double years = span / 365.25;
    int step = 1;
    for (const int s : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
      step = s;
      if (years / s <= most(4)) break;
    }
    for (int y = (first.Year / step) * step; y <= last.Year + 1; y += step) {
      const double jd = YearStart(y);
      if (jd >= t.low && jd <= t.high) ticks.push_back({jd, QString::number(y)});
    }
  } else if (span >= 60) {
    const double months = span / 30.44;
    int step = 1;
    for (const int s : {1, 2, 3, 6, 12}) {
      step = s;
      if (months / s <= most(7)) break;
    }
    for (int m = first.Year * 12 + (first.Month - 1); m <= last.Year * 12 + last.Month; ++m) {
      if (m % step != 0) continue;
      const int year = m / 12, month = m % 12 + 1;
      const double jd = YearStart(year, month);
      if (jd >= t.low && jd <= t.high)
        ticks.push_back({jd, QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))});
    }
  } else if (span >= 2) {
    int step = 1;
    for (const int s : {1, 2, 5, 10, 20}) {
      step = s;
      if (span / s <= most(10)) break;
    }
    const double start = std::floor(t.low - 0.5) + 0.5;
    for (double jd = start; jd <= t.high; jd += 1.0) {
      const long day = std::lround(jd - 0.5);
      if (jd < t.low || day % step != 0) continue;
      ticks.push_back({jd, QString::fromStdString(IsoTime(jd).substr(0, 10))});
    }
  } else {
    int step = 1;
    for (const int s : {1, 2, 3, 6, 12, 24}) {
      step = s;
      if (span * 24 / s <= most(5)) break;
    }
    const double hour = 1.0 / 24;
    for (double h = std::floor((t.low - 0.5) * 24); (h / 24 + 0.5) <= t.high; h += 1) {
      const double jd = h / 24 + 0.5;
      if (jd < t.low || static_cast<long long>(h) % step != 0) continue;
      ticks.push_back({jd, QString::fromStdString(IsoTime(jd + hour * 1e-6).substr(11, 5))});
    }
    title = QStringLiteral("Time (UTC) from %1").arg(QString::fromStdString(IsoTime(t.low).substr(0, 10)));
  }
  return ticks;
}

std::vector<Tick> ValueTicks(const Range& r, double height, double font) {
  std::vector<Tick> ticks;
  const double step = NiceStep(r.high - r.low, height / (font * 2.6));
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  for (double v = std::ceil(r.low / step) * step; v <= r.high + step * 1e-9; v += step) {
    const double shown = std::abs(v) < step * 1e-6 ? 0.0 : v;
    ticks.push_back({shown, QString::number(shown, 'f', decimals).replace(QLatin1Char('-'), QChar(0x2212))});
  }
  return ticks;
}

void DrawMark(QPainter& painter, const QPointF& p, const QColor& colour, bool rejected, double scale) {
  if (rejected) {
    const double h = 3.5 * scale;
    painter.setPen(QPen(colour, 1.4 * scale));
    painter.drawLine(p + QPointF(-h, -h), p + QPointF(h, h));
    painter.drawLine(p + QPointF(-h, h), p + QPointF(h, -h));
  } else {
    painter.setPen(QPen(colour.darker(130), 0.6 * scale));
    painter.setBrush(colour);
    painter.drawEllipse(p, 2.6 * scale, 2.6 * scale);
    painter.setBrush(Qt::NoBrush);
  }
}

void DrawPanel(QPainter& painter, const Layout& l, const QRectF& area, const Range& values, const QString& axisTitle,
               const std::vector<Tick>& timeTicks, bool timeLabels, const QString& timeTitle, double scale) {
  const QFontMetricsF metrics(painter.font(), painter.device());
  const QColor grid(222, 222, 222), ink(30, 30, 30);
  const std::vector<Tick> ticks = ValueTicks(values, area.height(), l.font);
  painter.setPen(QPen(grid, 0.8 * scale));
  for (const Tick& t : ticks) painter.drawLine(QPointF(area.left(), Y(values, area, t.at)), QPointF(area.right(), Y(values, area, t.at)));
  for (const Tick& t : timeTicks) painter.drawLine(QPointF(X(l, area, t.at), area.top()), QPointF(X(l, area, t.at), area.bottom()));
  if (values.low < 0 && values.high > 0) {
    painter.setPen(QPen(QColor(120, 120, 120), 1.0 * scale, Qt::DashLine));
    painter.drawLine(QPointF(area.left(), Y(values, area, 0)), QPointF(area.right(), Y(values, area, 0)));
  }
  painter.setPen(QPen(ink, 1.0 * scale));
  painter.drawRect(area);
  for (const Tick& t : ticks) {
    const double y = Y(values, area, t.at);
    painter.drawLine(QPointF(area.left() - 0.4 * l.font, y), QPointF(area.left(), y));
    const QRectF box(area.left() - 6.0 * l.font, y - l.font, 5.4 * l.font, 2 * l.font);
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, t.label);
  }
  for (const Tick& t : timeTicks) {
    const double x = X(l, area, t.at);
    painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 0.4 * l.font));
    if (timeLabels) {
      const double w = metrics.horizontalAdvance(t.label) + l.font;
      painter.drawText(QRectF(x - w / 2, area.bottom() + 0.5 * l.font, w, 1.5 * l.font),
                       Qt::AlignHCenter | Qt::AlignTop, t.label);
    }
  }
  if (timeLabels)
    painter.drawText(QRectF(area.left(), area.bottom() + 2.0 * l.font, area.width(), 1.6 * l.font),
                     Qt::AlignHCenter | Qt::AlignTop, timeTitle);
  painter.save();
  painter.translate(area.left() - 5.9 * l.font, area.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-area.height() / 2, -0.8 * l.font, area.height(), 1.6 * l.font), Qt::AlignCenter,
                   axisTitle);
  painter.restore();
}

void DrawPoints(QPainter& painter, const Layout& l, const QRectF& area, const Range& values, const ResidualList& residuals,
                const std::map<std::string, std::pair<size_t, size_t>>& sites, bool ra, double scale) {
  painter.save();
  painter.setClipRect(area.adjusted(-5 * scale, -5 * scale, 5 * scale, 5 * scale));
  // Error bars first, under every mark.
  painter.setPen(QPen(QColor(150, 150, 150), 0.9 * scale));
  for (const Residual& r : residuals) {
    if (!Drawn(r)) continue;
    const double s = ra ? r.sigmaRaArcsec : r.sigmaDecArcsec;
    if (!std::isfinite(s) || !(s > 0)) continue;
    const double v = ra ? r.dRaCosDecArcsec : r.dDecArcsec, x = X(l, area, r.jdUtc);
    const double y0 = Y(values, area, v - s), y1 = Y(values, area, v + s), cap = 2.0 * scale;
    painter.drawLine(QPointF(x, y0), QPointF(x, y1));
    painter.drawLine(QPointF(x - cap, y0), QPointF(x + cap, y0));
    painter.drawLine(QPointF(x - cap, y1), QPointF(x + cap, y1));
  }
  // The kept ones, then the rejected on top of them.
  for (const bool rejected : {false, true})
    for (const Residual& r : residuals) {
      if (!Drawn(r) || r.rejected != rejected) continue;
      const double v = ra ? r.dRaCosDecArcsec : r.dDecArcsec;
      DrawMark(painter, QPointF(X(l, area, r.jdUtc), Y(values, area, v)),
               ResidualSiteColour(sites.at(r.site).first), rejected, scale);
    }
  painter.restore();
}

void DrawLegend(QPainter& painter, const Layout& l, const ResidualList& residuals,
                const std::map<std::string, std::pair<size_t, size_t>>& sites, double scale) {
  const double f = l.font, row = 1.5 * f;
  bool anyRejected = false, anySigma = false;
  for (const Residual& r : residuals) {
    if (!Drawn(r)) continue;
    anyRejected = anyRejected || r.rejected;
    anySigma = anySigma || (std::isfinite(r.sigmaRaArcsec) && r.sigmaRaArcsec > 0) ||
               (std::isfinite(r.sigmaDecArcsec) && r.sigmaDecArcsec > 0);
  }
  const int extra = (anyRejected ? 1 : 0) + (anySigma ? 1 : 0);
  const int room = std::max(1, static_cast<int>(l.legend.height() / row) - 1 - extra);
  double y = l.legend.top();
  painter.setPen(QColor(30, 30, 30));
  QFont bold = painter.font();
  bold.setBold(true);
  painter.save();
  painter.setFont(bold);
  painter.drawText(QRectF(l.legend.left(), y, l.legend.width(), row), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Site (points)"));
  painter.restore();
  y += row;
  const int shown = static_cast<int>(sites.size()) <= room ? static_cast<int>(sites.size()) : room - 1;
  int n = 0;
  for (const auto& [code, v] : sites) {
    if (n++ >= shown) break;
    DrawMark(painter, QPointF(l.legend.left() + 0.5 * f, y + row / 2), ResidualSiteColour(v.first), false, scale);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRectF(l.legend.left() + 1.4 * f, y, l.legend.width() - 1.4 * f, row),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("%1 (%2)").arg(QString::fromStdString(code)).arg(v.second));
    y += row;
  }
  if (shown < static_cast<int>(sites.size())) {
    painter.drawText(QRectF(l.legend.left(), y, l.legend.width(), row), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("and %1 more").arg(sites.size() - static_cast<size_t>(shown)));
    y += row;
  }
  if (anyRejected) {
    DrawMark(painter, QPointF(l.legend.left() + 0.5 * f, y + row / 2), QColor(30, 30, 30), true, scale);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRectF(l.legend.left() + 1.4 * f, y, l.legend.width() - 1.4 * f, row),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("rejected"));
    y += row;
  }
  if (anySigma) {
    const double x = l.legend.left() + 0.5 * f;
    painter.setPen(QPen(QColor(150, 150, 150), 0.9 * scale));
    painter.drawLine(QPointF(x, y + 0.2 * row), QPointF(x, y + 0.8 * row));
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QRectF(l.legend.left() + 1.4 * f, y, l.legend.width() - 1.4 * f, row),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("orbit 1\u03c3"));
  }
}

}  // namespace

QColor ResidualSiteColour(size_t index) {
  static const std::array<QColor, 12> colours = {
      QColor(31, 119, 180), QColor(214, 39, 40),  QColor(44, 160, 44),  QColor(148, 103, 189),
      QColor(230, 110, 0),  QColor(0, 150, 170),  QColor(140, 86, 75),  QColor(200, 70, 160),
      QColor(90, 90, 90),   QColor(150, 150, 0),  QColor(0, 0, 128),    QColor(128, 0, 0)};
  return colours[index % colours.size()];
}

void PaintResidualChart(QPainter& painter, const QRectF& page, const ResidualList& residuals, const QString& title,
                        double scale) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(page, Qt::white);
  const Layout l = LayOut(residuals, page, scale);
  scale = l.unit;
  QFont font = painter.font();
  font.setPixelSize(static_cast<int>(l.font));
  painter.setFont(font);

  QFont titleFont = font;
  titleFont.setBold(true);
  titleFont.setPixelSize(static_cast<int>(std::round(l.font * 1.2)));
  painter.setFont(titleFont);
  painter.setPen(QColor(20, 20, 20));
  painter.drawText(QRectF(page.left(), page.top() + 0.5 * l.font, page.width(), 2.0 * l.font), Qt::AlignCenter,
                   title.isEmpty() ? QStringLiteral("O\u2212C residuals") : title);
  painter.setFont(font);

  QString timeTitle;
  const std::vector<Tick> timeTicks = TimeTicks(l.time, l.ra.width(), l.font, timeTitle);
  DrawPanel(painter, l, l.ra, l.raValues, QStringLiteral("O\u2212C RA\u00b7cos \u03b4 (\u2033)"), timeTicks, false,
            timeTitle, scale);
  DrawPanel(painter, l, l.dec, l.decValues, QStringLiteral("O\u2212C Dec (\u2033)"), timeTicks, true, timeTitle,
            scale);

  const auto sites = SiteIndices(residuals);
  if (sites.empty()) {
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(l.ra.united(l.dec), Qt::AlignCenter, QStringLiteral("No observations"));
  } else {
    DrawPoints(painter, l, l.ra, l.raValues, residuals, sites, true, scale);
    DrawPoints(painter, l, l.dec, l.decValues, residuals, sites, false, scale);
    DrawLegend(painter, l, residuals, sites, scale);
  }
  painter.restore();
}

void ResidualPointPlaces(const ResidualList& residuals, const QRectF& page, size_t index, QPointF& raPoint,
                         QPointF& decPoint, double scale) {
  raPoint = decPoint = QPointF();
  if (index >= residuals.size() || !Drawn(residuals[index])) return;
  const Layout l = LayOut(residuals, page, scale);
  const Residual& r = residuals[index];
  raPoint = QPointF(X(l, l.ra, r.jdUtc), Y(l.raValues, l.ra, r.dRaCosDecArcsec));
  decPoint = QPointF(X(l, l.dec, r.jdUtc), Y(l.decValues, l.dec, r.dDecArcsec));
}

int ResidualPointAt(const ResidualList& residuals, const QRectF& page, const QPointF& point, double within,
                    double scale) {
  const Layout l = LayOut(residuals, page, scale);
  const double slack = 5 * l.unit;
  const bool inRa = l.ra.adjusted(-slack, -slack, slack, slack).contains(point);
  const bool inDec = l.dec.adjusted(-slack, -slack, slack, slack).contains(point);
  if (!inRa && !inDec) return -1;
  const QRectF& area = inRa ? l.ra : l.dec;
  const Range& values = inRa ? l.raValues : l.decValues;
  int best = -1;
  double bestDistance = within * within;
  for (size_t i = 0; i < residuals.size(); ++i) {
    const Residual& r = residuals[i];
    if (!Drawn(r)) continue;
    const double dx = X(l, area, r.jdUtc) - point.x();
    if (std::abs(dx) > within) continue;
    const double dy = Y(values, area, inRa ? r.dRaCosDecArcsec : r.dDecArcsec) - point.y();
    const double d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

QString DescribeResidual(const Residual& r) {
  std::string when = IsoTime(r.jdUtc);
  if (when.size() > 10) when[10] = ' ';
  const char* name = MoonProperName(r.satellite);
  QString text = QString::fromStdString(MoonName(r.satellite));
  if (name && *name) text += QLatin1Char(' ') + QString::fromUtf8(name);
  const auto signedValue = [](double v) {
    return (v < 0 ? QString(QChar(0x2212)) : QStringLiteral("+")) + QString::number(std::abs(v), 'f', 3);
  };
  text += QStringLiteral(", %1 UTC, site %2").arg(QString::fromStdString(when), QString::fromStdString(r.site));
  if (r.line > 0) text += QStringLiteral(", line %1").arg(r.line);
  text += QStringLiteral(": O\u2212C %1\u2033 RA\u00b7cos \u03b4, %2\u2033 Dec")
              .arg(signedValue(r.dRaCosDecArcsec), signedValue(r.dDecArcsec));
  if (std::isfinite(r.sigmaRaArcsec) && std::isfinite(r.sigmaDecArcsec))
    text += QStringLiteral(" (orbit \u03c3 %1\u2033, %2\u2033)")
                .arg(QString::number(r.sigmaRaArcsec, 'f', 3), QString::number(r.sigmaDecArcsec, 'f', 3));
  if (r.rejected) text += QStringLiteral(", rejected");
  return text;
}

bool WriteResidualChartFile(const QString& path, FileFormat format, QSize size, const ResidualList& residuals,
                            const QString& title, QString& error) {
  const QString shownTitle = title.isEmpty() ? QStringLiteral("O\u2212C residuals") : title;
  // A site code is drawn as a text of the picture: a control character in
  // it (XML has no way to write one) becomes "?".
  ResidualList clean;
  if (format == FileFormat::Svg) {
    clean = residuals;
    for (observations::Residual& r : clean)
      for (char& c : r.site)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  const ResidualList& shown = format == FileFormat::Svg ? clean : residuals;
  const Painting paint = [&](QPainter& painter, const QRectF& page, double scale) {
    PaintResidualChart(painter, page, shown, shownTitle, scale);
  };
  return WritePictureFile(path, format, size, shownTitle,
                          QStringLiteral("%1 residuals, O\u2212C in RA\u00b7cos \u03b4 and in Dec against the date")
                              .arg(residuals.size()),
                          paint, error);
}

}  // namespace orvane::chart
