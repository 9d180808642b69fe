#include "platform/text_printer.h"

#include <cmath>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QScreen>

namespace orvane::platform {

QPrinter& ApplicationPrinter() {
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    // The device adds no margin beyond what the printer cannot reach.
    p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return p;
  }();
  return *printer;
}

namespace {
// Qt's own print dialog: the printers installed, the PDF file printer and
// their properties (paper, orientation), without the page range.
void SetUpPrintDialog(QPrintDialog& dialog, QPrinter& printer, const QString& documentName,
                      const QString& objectName) {
  dialog.setObjectName(objectName);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  if (!documentName.isEmpty()) printer.setDocName(documentName);
}
}  // namespace

bool RunPrintDialog(QPrinter& printer, QWidget* parent, const QString& documentName, const QString& objectName) {
  QPrintDialog dialog(&printer, parent);
  SetUpPrintDialog(dialog, printer, documentName, objectName);
  return dialog.exec() == QDialog::Accepted;
}

bool RunPrinterSetupDialog(QPrinter& printer, QWidget* parent, const QString& documentName,
                           const QString& objectName) {
  QPrintDialog dialog(&printer, parent);
  SetUpPrintDialog(dialog, printer, documentName, objectName);
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  // Confirming keeps the choice in the printer; the dialog prints nothing.
  for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  return dialog.exec() == QDialog::Accepted;
}

QFont PrinterFont(const QFont& screenFont) {
  QFont font = screenFont;
  if (screenFont.pixelSize() > 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(screenFont.pixelSize() * 72.0 / dpi);
  }
  return font;
}

QRectF PrintableArea(const QPrinter& printer) {
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const double edgeX = PrintEdgeMillimetres / 25.4 * printer.resolution();
  const double edgeY = edgeX;
  // The area inside both the printer's page and the edge all round.
  const QRectF inside = page.intersected(paper.adjusted(edgeX, edgeY, -edgeX, -edgeY));
  // The painter's origin is the page's corner, or the paper's for a full page.
  const QPointF origin = printer.fullPage() ? paper.topLeft() : page.topLeft();
  return inside.translated(-origin);
}

QFont PrintingFont(const QFont& screenFont, QPrinter& printer, double width, int columns) {
  QFont font = PrinterFont(screenFont);
  if (!QFontInfo(font).fixedPitch()) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font.pointSizeF());
    font = fixed;
  }
  font.setFixedPitch(true);
  // Glyph widths do not scale exactly with the size: shrink until the
  // columns fit, starting from the proportional estimate.
  const auto lineWidth = [&](const QFont& f) {
    return QFontMetricsF(f, &printer).horizontalAdvance(QString(columns, QLatin1Char('0')));
  };
  double size = font.pointSizeF();
  const double needed = lineWidth(font);
  if (needed > width && needed > 0) size *= width / needed;
  font.setPointSizeF(size);
  while (size > 1.0 && lineWidth(font) > width) {
    size -= 0.05;
    font.setPointSizeF(size);
  }
  return font;
}

namespace {

// Lays out the lines on the painter's device page after page, inside `area`.
class TextDevice {
 public:
  TextDevice(QPainter& painter, QPrinter& printer, const QRectF& area)
      : painter_(painter), printer_(printer), metrics_(painter.font(), &printer), left_(area.left()), top_(area.top()) {
    width_ = area.width();
    height_ = area.height();
    lineHeight_ = metrics_.height() + metrics_.leading();
    tabWidth_ = 8 * metrics_.averageCharWidth();
    ascent_ = metrics_.ascent();
  }

  void WriteLine(const QString& line) {
    StartLine();
    double x = 0.0;
    QString run;
    double runX = 0.0;
    auto flush = [&] {
      if (!run.isEmpty()) painter_.drawText(QPointF(left_ + runX, top_ + y_ + ascent_), run);
      run.clear();
    };
    for (const QChar c : line) {
      if (c == QLatin1Char('\f')) {
        flush();
        NewPage();
        StartLine();
        x = 0.0;
        runX = 0.0;
        continue;
      }
      if (c == QLatin1Char('\t')) {
        flush();
        x = (std::floor(x / tabWidth_ + 1e-9) + 1) * tabWidth_;
        if (x > width_) {
          NextLine();
          x = 0.0;
        }
        runX = x;
        continue;
      }
      const double w = metrics_.horizontalAdvance(c);
      if (x + w > width_ && x > 0.0) {
        flush();
        NextLine();
        x = 0.0;
        runX = 0.0;
      }
      run += c;
      x += w;
    }
    flush();
    y_ += lineHeight_;
    lineStarted_ = false;
  }

 private:
  // Before the first character of an output line: a new page when it would
  // not fit on this one.
  void StartLine() {
    if (lineStarted_) return;
    if (y_ > 0.0 && y_ + lineHeight_ > height_) NewPage();
    lineStarted_ = true;
  }
  void NextLine() {
    y_ += lineHeight_;
    lineStarted_ = false;
    StartLine();
  }
  void NewPage() {
    printer_.newPage();
    y_ = 0.0;
  }

  QPainter& painter_;
  QPrinter& printer_;
  QFontMetricsF metrics_;
  double left_ = 0.0;
  double top_ = 0.0;
  double width_ = 0.0;
  double height_ = 0.0;
  double lineHeight_ = 0.0;
  double tabWidth_ = 0.0;
  double ascent_ = 0.0;
  double y_ = 0.0;
  bool lineStarted_ = false;
};

}  // namespace

bool PrintTextLines(QPrinter& printer, const QFont& screenFont, const QStringList& lines) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRectF area = PrintableArea(printer);
  painter.setFont(QFont(PrintingFont(screenFont, printer, area.width()), &printer));
  painter.setPen(Qt::black);
  TextDevice device(painter, printer, area);
  for (const QString& line : lines) device.WriteLine(line);
  return painter.end();
}

}  // namespace orvane::platform
