#include "chart/chart_file.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "chart/chart_renderer.h"

namespace orvane::chart {

bool FormatOfPath(const QString& path, FileFormat& format) {
  const QString p = path.toLower();
  if (p.endsWith(QLatin1String(".png"))) format = FileFormat::Png;
  else if (p.endsWith(QLatin1String(".svg"))) format = FileFormat::Svg;
  else if (p.endsWith(QLatin1String(".pdf"))) format = FileFormat::Pdf;
  else return false;
  return true;
}

bool WriteChartFile(const QString& path, FileFormat format, int size, const ChartScene& scene, const ChartView& view,
                    QString& error) {
  const QRectF page(0, 0, size, size);
  // Into a temporary file renamed at the end: a failed write leaves an
  // earlier file of that name as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  bool painted = false;
  switch (format) {
    case FileFormat::Png: {
      QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::black);
      {
        QPainter painter(&image);
        PaintChart(painter, page, scene, view);
      }
      QImageWriter writer(&file, "png");
      painted = writer.write(image);
      if (!painted) error = writer.errorString();
      break;
    }
    case FileFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&file);
      svg.setSize(QSize(size, size));
      svg.setViewBox(page);
      svg.setTitle(QStringLiteral("Jupiter and its satellites"));
      svg.setDescription(CaptionLines(scene, view).join(QLatin1Char('\n')));
      QPainter painter;
      painted = painter.begin(&svg);
      if (painted) {
        PaintChart(painter, page, scene, view);
        painted = painter.end();
      }
      if (!painted) error = QStringLiteral("the SVG could not be drawn");
      break;
    }
    case FileFormat::Pdf: {
      QPdfWriter pdf(&file);
      pdf.setResolution(72);
      pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size, size), QPageSize::Point), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
      pdf.setTitle(QStringLiteral("Jupiter and its satellites"));
      pdf.setCreator(QStringLiteral("Orvane"));
      QPainter painter;
      painted = painter.begin(&pdf);
      if (painted) {
        const QRect target = painter.viewport();
        PaintChart(painter, QRectF(target), scene, ChartViewScaled(view, target.width() / static_cast<double>(size)));
        painted = painter.end();
      }
      if (!painted) error = QStringLiteral("the PDF could not be drawn");
      break;
    }
  }
  if (!painted) {
    file.cancelWriting();
    return false;
  }
  if (file.error() != QFileDevice::NoError || !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace orvane::chart
