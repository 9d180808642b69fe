#include "chart/chart_file.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <cstdio>
#include <string>

#include "chart/chart_renderer.h"
#include "chart/night_chart_renderer.h"

namespace orvane::chart {

bool FormatOfPath(const QString& path, FileFormat& format) {
  const QString p = path.toLower();
  if (p.endsWith(QLatin1String(".png"))) format = FileFormat::Png;
  else if (p.endsWith(QLatin1String(".svg"))) format = FileFormat::Svg;
  else if (p.endsWith(QLatin1String(".pdf"))) format = FileFormat::Pdf;
  else return false;
  return true;
}

namespace {

// A character that XML 1.0 admits in a document: the C0 controls but tab,
// line feed and carriage return are not, nor lone surrogates, U+FFFE, U+FFFF.
bool XmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// A text for an SVG element's content: what XML does not admit becomes
// U+FFFD, and & < > " ' are written as entities. The SVG generator writes
// its title and description as given, unlike the texts it draws.
QString XmlContent(const QString& text) {
  QString clean;
  for (const char32_t c : text.toUcs4()) {
    if (XmlCharacter(c)) clean += QString::fromUcs4(&c, 1);
    else clean += QChar(0xFFFD);
  }
  return clean.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// True when `bytes` are a well-formed XML document; else false with the
// parser's message and line in `error`.
bool WellFormedXml(const QByteArray& bytes, QString& error) {
  QXmlStreamReader reader(bytes);
  while (!reader.atEnd()) reader.readNext();
  if (!reader.hasError()) return true;
  error = QStringLiteral("the SVG is not well-formed XML (line %1: %2)").arg(reader.lineNumber()).arg(reader.errorString());
  return false;
}

bool DrawSvg(QByteArray& bytes, QSize size, const QString& title, const QString& description, const Painting& paint,
             QString& error) {
  const QRectF page(QPointF(0, 0), QSizeF(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(page);
  svg.setTitle(XmlContent(title));
  svg.setDescription(XmlContent(description));
  QPainter painter;
  bool painted = painter.begin(&svg);
  if (painted) {
    paint(painter, page, 1.0);
    painted = painter.end();
  }
  if (!painted) {
    error = QStringLiteral("the SVG could not be drawn");
    return false;
  }
  return WellFormedXml(bytes, error);
}

// Writes `bytes` to `path` through a temporary file renamed onto it once
// complete and on the disk, so that a failure leaves an earlier file of that
// name as it was. False with the reason in `error` otherwise.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error) {
  QSaveFile file(path);
  // Unbuffered: each write reaches the file at once, and its failure is
  // reported with its reason.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    error = file.errorString();
    return false;
  }
  // A full disk or a file-size limit first shows as a short write without
  // an error; the next write fails with the reason.
  bool written = true;
  for (qsizetype done = 0; written && done < bytes.size();) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) written = false;
    else done += n;
  }
  // What is still buffered is written here and checked: the commit would
  // write it without a word about a failure (a full disk kept the first
  // chunks only).
  written = written && file.flush() && file.error() == QFileDevice::NoError;
  if (written && file.commit()) return true;
  error = file.errorString();
  if (!written) file.cancelWriting();
  return false;
}

}  // namespace

bool WritePictureFile(const QString& path, FileFormat format, QSize size, const QString& title,
                      const QString& description, const Painting& paint, QString& error) {
  const QRectF page(QPointF(0, 0), QSizeF(size));
  // The picture is made in memory, then written: every failure of the file
  // is the file's own, with its reason.
  QByteArray bytes;
  bool painted = false;
  switch (format) {
    case FileFormat::Png: {
      QImage image(size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::black);
      {
        QPainter painter(&image);
        paint(painter, page, 1.0);
      }
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, "png");
      painted = writer.write(image);
      if (!painted) error = writer.errorString();
      break;
    }
    case FileFormat::Svg:
      painted = DrawSvg(bytes, size, title, description, paint, error);
      break;
    case FileFormat::Pdf: {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter pdf(&buffer);
      pdf.setResolution(72);
      pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size), QPageSize::Point), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
      pdf.setTitle(title);
      pdf.setCreator(QStringLiteral("Orvane"));
      QPainter painter;
      painted = painter.begin(&pdf);
      if (painted) {
        const QRect target = painter.viewport();
        paint(painter, QRectF(target), target.width() / static_cast<double>(size.width()));
        painted = painter.end();
      }
      if (!painted) error = QStringLiteral("the PDF could not be drawn");
      break;
    }
  }
  return painted && WriteWhole(path, bytes, error);
}

bool WriteChartFile(const QString& path, FileFormat format, int size, const ChartScene& scene, const ChartView& view,
                    QString& error) {
  // The site's name is drawn as a text of the picture: a control character
  // in it (XML has no way to write one) becomes "?".
  ChartScene shown = scene;
  if (format == FileFormat::Svg)
    for (char& c : shown.siteName)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
  const Painting paint = [&](QPainter& painter, const QRectF& page, double scale) {
    PaintChart(painter, page, shown, scale == 1.0 ? view : ChartViewScaled(view, scale));
  };
  return WritePictureFile(path, format, QSize(size, size), QStringLiteral("Jupiter and its satellites"),
                          CaptionLines(shown, view).join(QLatin1Char('\n')), paint, error);
}

namespace {

void QuietRuntimeDirWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg && message.contains(QLatin1String("XDG_RUNTIME_DIR"))) return;
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

std::unique_ptr<QGuiApplication> OffscreenApplication(const char* programName) {
  qInstallMessageHandler(QuietRuntimeDirWarning);
  if (QGuiApplication::instance()) return nullptr;
  static int argc = 3;
  static std::string name;
  name = programName;
  static char arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {name.data(), arg1, arg2, nullptr};
  // The application takes the options it knows out of argv: set again for
  // a second application in the same process (a module drawing twice).
  argc = 3;
  argv[0] = name.data();
  argv[1] = arg1;
  argv[2] = arg2;
  argv[3] = nullptr;
  return std::make_unique<QGuiApplication>(argc, argv);
}

bool WriteNightChartFile(const QString& path, FileFormat format, QSize size, const NightChart& chart, QString& error,
                         int marked) {
  NightChart shown = chart;
  if (format == FileFormat::Svg)
    for (char& c : shown.siteName)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
  const Painting paint = [&](QPainter& painter, const QRectF& page, double scale) {
    PaintNightChart(painter, page, shown, scale, marked);
  };
  return WritePictureFile(path, format, size, QStringLiteral("The night's altitudes"), NightChartTitle(shown), paint,
                          error);
}

}  // namespace orvane::chart
