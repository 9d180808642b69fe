// The residual plot read back from its image: each point stands where its
// date and O−C put it (the RA panel above the Dec panel, larger O−C higher,
// later dates to the right, linearly), coloured by its site with a legend
// entry, the rejected drawn as crosses, the orbit's sigma as a bar of its
// length; the hit test finds the point under the mouse and no other; the
// files written are what they claim.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <limits>
#include <vector>

#include "chart/residual_chart_renderer.h"

using namespace orvane;
using namespace orvane::chart;
using observations::Residual;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Residual Make(double jd, const char* site, double ra, double dec, bool rejected = false, double sigma = kNaN,
              int line = 0) {
  Residual r;
  r.jdUtc = jd;
  r.satellite = 6;
  r.site = site;
  r.dRaCosDecArcsec = ra;
  r.dDecArcsec = dec;
  r.sigmaRaArcsec = sigma;
  r.sigmaDecArcsec = sigma;
  r.rejected = rejected;
  r.line = line;
  return r;
}

// One point per site, each site its own colour (the sites in the order of
// their codes).
ResidualList ThreeSites() {
  return {Make(2455000.5, "A01", 1.0, -0.5, false, kNaN, 11), Make(2455100.5, "B02", -2.0, 1.5, false, kNaN, 12),
          Make(2455250.5, "C03", 0.5, 0.25, false, kNaN, 13)};
}

QImage Render(const ResidualList& r, QSize size = QSize(900, 600)) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  PaintResidualChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), r, QStringLiteral("test"));
  return image;
}

// The centres of the blobs of exactly `colour` in the image, by x.
std::vector<QPointF> Blobs(const QImage& image, const QColor& colour) {
  struct Sum {
    double x = 0, y = 0;
    int n = 0;
  };
  std::vector<Sum> sums;
  const QRgb want = colour.rgb();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xffffff) != (want & 0xffffff)) continue;
      bool placed = false;
      for (Sum& s : sums)
        if (std::abs(s.x / s.n - x) < 8 && std::abs(s.y / s.n - y) < 8) {
          s.x += x;
          s.y += y;
          ++s.n;
          placed = true;
          break;
        }
      if (!placed) sums.push_back({double(x), double(y), 1});
    }
  std::vector<QPointF> out;
  for (const Sum& s : sums) out.emplace_back(s.x / s.n, s.y / s.n);
  std::sort(out.begin(), out.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  return out;
}

struct Found {
  QPointF ra, dec, legend;
};

// Each site's RA point, Dec point and legend mark: the legend stands right
// of both panels, the RA panel above the Dec panel.
bool FindPoints(const QImage& image, size_t sites, std::vector<Found>& found, QString& why) {
  found.clear();
  for (size_t i = 0; i < sites; ++i) {
    std::vector<QPointF> b = Blobs(image, ResidualSiteColour(i));
    if (b.size() != 3) {
      why = QStringLiteral("site %1: %2 blobs of its colour, not 3").arg(i).arg(b.size());
      return false;
    }
    Found f;
    f.legend = b[2];
    f.ra = b[0].y() < b[1].y() ? b[0] : b[1];
    f.dec = b[0].y() < b[1].y() ? b[1] : b[0];
    found.push_back(f);
  }
  return true;
}

}  // namespace

class ResidualChartTest : public QObject {
  Q_OBJECT
 private slots:
  void pointsStandWhereTheirValuesSay();
  void hitTestFindsThePointUnderTheMouse();
  void rejectedAreCrossesAndOutliersStayOnThePanel();
  void sigmaBarsHaveTheirLength();
  void describesTheResidual();
  void filesAreWhatTheyClaim();
  void emptyListDrawsAndHitsNothing();
};

void ResidualChartTest::pointsStandWhereTheirValuesSay() {
  const ResidualList r = ThreeSites();
  const QImage image = Render(r);
  std::vector<Found> f;
  QString why;
  QVERIFY2(FindPoints(image, r.size(), f, why), qPrintable(why));
  // The same column in both panels, the legend right of every point.
  for (size_t i = 0; i < r.size(); ++i) {
    QVERIFY(std::abs(f[i].ra.x() - f[i].dec.x()) < 1.0);
    for (size_t j = 0; j < r.size(); ++j) QVERIFY(f[i].legend.x() > f[j].ra.x() + 20);
  }
  // Every RA point above every Dec point (two panels, RA on top).
  for (size_t i = 0; i < r.size(); ++i)
    for (size_t j = 0; j < r.size(); ++j) QVERIFY(f[i].ra.y() < f[j].dec.y());
  // Linear in the date and in each O−C, upward for a larger O−C: the third
  // point where the line through the first two puts it.
  const auto predict = [](double v0, double p0, double v1, double p1, double v) {
    return p0 + (v - v0) / (v1 - v0) * (p1 - p0);
  };
  QVERIFY(f[1].ra.x() > f[0].ra.x());
  QVERIFY(std::abs(predict(r[0].jdUtc, f[0].ra.x(), r[1].jdUtc, f[1].ra.x(), r[2].jdUtc) - f[2].ra.x()) < 1.0);
  QVERIFY(f[1].ra.y() > f[0].ra.y());  // -2.0 below +1.0
  QVERIFY(std::abs(predict(r[0].dRaCosDecArcsec, f[0].ra.y(), r[1].dRaCosDecArcsec, f[1].ra.y(),
                           r[2].dRaCosDecArcsec) - f[2].ra.y()) < 1.0);
  QVERIFY(f[1].dec.y() < f[0].dec.y());  // +1.5 above -0.5
  QVERIFY(std::abs(predict(r[0].dDecArcsec, f[0].dec.y(), r[1].dDecArcsec, f[1].dec.y(), r[2].dDecArcsec) -
                   f[2].dec.y()) < 1.0);
  // The places the renderer says are those drawn.
  for (size_t i = 0; i < r.size(); ++i) {
    QPointF ra, dec;
    ResidualPointPlaces(r, QRectF(0, 0, 900, 600), i, ra, dec);
    QVERIFY(QLineF(ra, f[i].ra).length() < 1.0);
    QVERIFY(QLineF(dec, f[i].dec).length() < 1.0);
  }
}

void ResidualChartTest::hitTestFindsThePointUnderTheMouse() {
  // Two sites' points a few pixels apart and one far: each found at its own
  // place in either panel, none between the panels or far from a point.
  const ResidualList r = ThreeSites();
  const QImage image = Render(r);
  std::vector<Found> f;
  QString why;
  QVERIFY2(FindPoints(image, r.size(), f, why), qPrintable(why));
  const QRectF page(0, 0, 900, 600);
  for (size_t i = 0; i < r.size(); ++i) {
    QCOMPARE(ResidualPointAt(r, page, f[i].ra), int(i));
    QCOMPARE(ResidualPointAt(r, page, f[i].dec + QPointF(2, -2)), int(i));
    QCOMPARE(ResidualPointAt(r, page, f[i].ra + QPointF(30, 0)), -1);
    QCOMPARE(ResidualPointAt(r, page, f[i].legend), -1);
  }
  // Near neighbours: the nearer one wins.
  ResidualList close = {Make(2455000.5, "A01", 0.0, 0.0), Make(2455000.6, "B02", 0.0, 0.0),
                        Make(2455300.5, "C03", 1.0, 1.0)};
  QPointF a, b, dummy;
  ResidualPointPlaces(close, page, 0, a, dummy);
  ResidualPointPlaces(close, page, 1, b, dummy);
  QVERIFY(b.x() > a.x());
  QCOMPARE(ResidualPointAt(close, page, a - QPointF(1, 0)), 0);
  QCOMPARE(ResidualPointAt(close, page, b + QPointF(1, 0)), 1);
}

void ResidualChartTest::rejectedAreCrossesAndOutliersStayOnThePanel() {
  // A rejected residual far beyond the others: drawn (on the panel's edge)
  // as a cross, the others keeping their spread.
  ResidualList r = ThreeSites();
  r.push_back(Make(2455150.5, "D04", 250.0, -300.0, true));
  const QImage image = Render(r);
  std::vector<Found> f;
  QString why;
  QVERIFY2(FindPoints(image, 3, f, why), qPrintable(why));
  const QColor cross = ResidualSiteColour(3);
  QPointF at, dec;
  ResidualPointPlaces(r, QRectF(0, 0, 900, 600), 3, at, dec);
  // Above every kept RA point, below every kept Dec point.
  for (const Found& k : f) {
    QVERIFY(at.y() < k.ra.y() - 10);
    QVERIFY(dec.y() > k.dec.y() + 10);
  }
  // A cross: its colour on the diagonals, not beside its centre; a disc
  // (the kept points) has its colour beside its centre too.
  // Any pixel of the 2 x 2 around `p` near the colour.
  const auto colourNear = [&](QPointF p, const QColor& c) {
    for (int dx = 0; dx < 2; ++dx)
      for (int dy = 0; dy < 2; ++dy) {
        const QRgb px = image.pixel(int(std::floor(p.x() - 0.5)) + dx, int(std::floor(p.y() - 0.5)) + dy);
        if (std::abs(qRed(px) - c.red()) + std::abs(qGreen(px) - c.green()) + std::abs(qBlue(px) - c.blue()) < 90)
          return true;
      }
    return false;
  };
  QVERIFY(colourNear(at + QPointF(2.5, 2.5), cross));
  QVERIFY(colourNear(at + QPointF(-2.5, 2.5), cross));
  QVERIFY(!colourNear(at + QPointF(3.5, 0), cross));
  QVERIFY(!colourNear(at + QPointF(0, 3.5), cross));
  QVERIFY(colourNear(f[0].ra + QPointF(1.5, 0), ResidualSiteColour(0)));
  QCOMPARE(ResidualPointAt(r, QRectF(0, 0, 900, 600), at), 3);
}

void ResidualChartTest::sigmaBarsHaveTheirLength() {
  // The bar spans ±sigma in the panel's own scale (read from two points'
  // pixels), and none is drawn without a sigma.
  ResidualList r = ThreeSites();
  r[2].sigmaRaArcsec = r[2].sigmaDecArcsec = 0.8;
  const QImage image = Render(r);
  std::vector<Found> f;
  QString why;
  QVERIFY2(FindPoints(image, r.size(), f, why), qPrintable(why));
  const double pixelsPerArcsec = (f[1].ra.y() - f[0].ra.y()) / (r[0].dRaCosDecArcsec - r[1].dRaCosDecArcsec);
  QVERIFY(pixelsPerArcsec > 5);
  const auto grey = [&](QPointF p) {
    const QColor c = image.pixelColor(int(std::lround(p.x())), int(std::lround(p.y())));
    return c.red() < 235 && std::abs(c.red() - c.blue()) < 12 && std::abs(c.red() - c.green()) < 12;
  };
  const double reach = 0.8 * pixelsPerArcsec;
  QVERIFY(grey(f[2].ra + QPointF(0, -0.6 * reach)));
  QVERIFY(grey(f[2].ra + QPointF(0, 0.6 * reach)));
  QVERIFY(!grey(f[2].ra + QPointF(0, -reach - 6)));
  QVERIFY(!grey(f[2].ra + QPointF(0, reach + 6)));
  QVERIFY(!grey(f[0].ra + QPointF(0, -0.6 * reach)));
}

void ResidualChartTest::describesTheResidual() {
  Residual r = Make(2455000.5 + 3723.0 / 86400, "874", 0.123, -0.045, true, 0.02, 42);
  const QString text = DescribeResidual(r);
  QVERIFY2(text.startsWith(QStringLiteral("J6 Himalia, 2009-06-18 01:02:03 UTC, site 874, line 42")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("+0.123\u2033 RA")));
  QVERIFY(text.contains(QStringLiteral("\u22120.045\u2033 Dec")));
  QVERIFY(text.endsWith(QStringLiteral("rejected")));
}

void ResidualChartTest::filesAreWhatTheyClaim() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  ResidualList r = ThreeSites();
  r[0].site = QByteArray("A\x01" "1").toStdString();
  QString error;
  const QString png = dir.filePath("r.png"), svg = dir.filePath("r.svg"), pdf = dir.filePath("r.pdf");
  QVERIFY2(WriteResidualChartFile(png, FileFormat::Png, QSize(800, 500), r, "O-C", error), qPrintable(error));
  QCOMPARE(QImage(png).size(), QSize(800, 500));
  QVERIFY2(WriteResidualChartFile(svg, FileFormat::Svg, QSize(800, 500), r, "O-C", error), qPrintable(error));
  QFile f(svg);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(f.readAll());
  while (!xml.atEnd()) xml.readNext();
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY(QSvgRenderer(svg).isValid());
  QVERIFY2(WriteResidualChartFile(pdf, FileFormat::Pdf, QSize(800, 500), r, "O-C", error), qPrintable(error));
  QFile p(pdf);
  QVERIFY(p.open(QIODevice::ReadOnly));
  const QByteArray bytes = p.readAll();
  QVERIFY(bytes.startsWith("%PDF-"));
  QVERIFY(bytes.trimmed().endsWith("%%EOF"));
  QVERIFY(!WriteResidualChartFile(dir.filePath("no/such/r.png"), FileFormat::Png, QSize(80, 50), r, "", error));
  QVERIFY(!error.isEmpty());
}

void ResidualChartTest::emptyListDrawsAndHitsNothing() {
  const QImage image = Render({});
  QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
  QCOMPARE(ResidualPointAt({}, QRectF(0, 0, 900, 600), QPointF(450, 200)), -1);
}

QTEST_MAIN(ResidualChartTest)
#include "residual_chart_test.moc"
