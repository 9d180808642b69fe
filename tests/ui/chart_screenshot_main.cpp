// Pictures of the chart window: the frame with a document window and its
// chart of J6 over 30 days, fitted in the sky's orientation (the Galilean
// satellites in their inset), closer in and mirrored, turned by 180°, close
// about Jupiter (the Galilean satellites' labels on leaders), and the chart
// as printed.
//   orvane-chart-screenshot DATA_DIR OUTPUT_PREFIX
// writes OUTPUT_PREFIX-sky.png, -mirror.png, -rotate180.png, -leaders.png
// and -printed.png (a page printed to PDF, turned into a picture by
// pdftoppm of poppler-utils; left out, with a word, without it). Runs on
// the offscreen platform: no display needed.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "app/frame_form.h"
#include "document/chart_form.h"
#include "document/edit_form.h"
#include "screenshot_frame.h"

using namespace orvane;

int main(int argc, char** argv) {
  if (!test::PictureArguments(argc, "orvane-chart-screenshot DATA_DIR OUTPUT_PREFIX")) return 2;
  QApplication app(argc, argv);
  TEditForm* form = test::OpenPictureFrame(argv[1]);
  form->LabelDeb->setText(QStringLiteral("Starting date : 10/01/2026 at 00:00:00.00 UT"));
  form->LabelFin->setText(QStringLiteral("Ending date   : 09/02/2026 at 00:00:00.00 UT"));
  form->Labelpas->setText(QStringLiteral("Tab interval  :   0 days and 01:00:00.00"));
  form->CheckDateMode(true);
  form->ChartClick();
  auto* chart = qobject_cast<TChartForm*>(FrameForm->MdiClient()->currentSubWindow());
  if (!chart) {
    std::fprintf(stderr, "orvane-chart-screenshot: no chart window\n");
    return 1;
  }
  chart->setGeometry(80, 120, 1000, 780);
  QApplication::processEvents();
  const QString prefix = QString::fromLocal8Bit(argv[2]);
  int status = 0;
  auto save = [&](const QString& name) {
    if (!test::SaveFramePicture(prefix + name, "orvane-chart-screenshot")) status = 1;
  };
  // As it opens: fitted, north up.
  chart->Chart->FitAll();
  save(QStringLiteral("-sky.png"));

  // The chart as printed from this view.
  QTemporaryDir dir;
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) {
    std::fprintf(stderr, "orvane-chart-screenshot: pdftoppm (poppler-utils) is not installed: no picture of a print\n");
  } else {
    QPrinter& printer = TChartForm::Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    QProcess raster;
    if (!chart->PrintTo(printer)) {
      std::fprintf(stderr, "orvane-chart-screenshot: the print did not start\n");
      status = 1;
    } else if (raster.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("90"), QStringLiteral("-png"),
                                       QStringLiteral("-singlefile"), printer.outputFileName(), prefix + QStringLiteral("-printed")}),
               !raster.waitForFinished(60000) || raster.exitCode() != 0) {
      std::fprintf(stderr, "orvane-chart-screenshot: pdftoppm failed\n");
      status = 1;
    }
  }

  // Closer in and mirrored, as in a star diagonal: Himalia's path.
  chart->Chart->View().pixelsPerArcsec *= 3.0;
  chart->OrientationBox->setCurrentIndex(1);
  save(QStringLiteral("-mirror.png"));
  chart->OrientationBox->setCurrentIndex(2);
  save(QStringLiteral("-rotate180.png"));
  // Close about Jupiter: the Galilean satellites spread, their labels on
  // leaders where they crowd.
  chart->OrientationBox->setCurrentIndex(0);
  chart->Chart->FitAll();
  chart->Chart->View().pixelsPerArcsec *= 14.0;
  chart->Chart->update();
  save(QStringLiteral("-leaders.png"));
  return status;
}
