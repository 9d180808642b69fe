// The Chart command of the document window and the chart window: its place
// in the menu bar, the chart of the window's own parameters (the run state
// left alone), the controls, zoom, pan and hover, Save As and its files.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <QRegularExpression>
#include <QFontMetricsF>
#include <cmath>
#include <functional>

#include "app/frame_form.h"
#include "chart/chart_renderer.h"
#include "state/run_state.h"
#include "core/table/ephemeris_table.h"
#include "document/chart_form.h"
#include "document/edit_form.h"
#include "document/go_input.h"
#include "platform/help.h"
#include "platform/mdi.h"
#include "platform/text_printer.h"
#include "ui_fixture.h"

using namespace orvane;
using namespace orvane::test;

// Qt Test runs init before each test slot and cleanup after it, also when the slot has failed, so
// a slot begins with fresh windows and may leave its charts open. The slots work on form_, the
// document window, and frame_, the window around it. They change captions, call click handlers or
// send keys, then read the result back from the chart's Scene() and View().
class ChartWindowTest : public WindowTest {
  Q_OBJECT
 private slots:
  // The charts are of the shipped position files.
  void init() { QVERIFY(StartWindows(Windows::Document, ORVANE_DATA_DIR)); }
  // Naming TChartForm as the type here ties the clean-up to the charts the slots leave behind.
  void cleanup() { EndWindowsDeleting<TChartForm>(); }

  void chartStandsBesideGoWithAShortcut();
  void chartOfTheWindowsParameters();
  void chartOfAnIntervalHasThePath();
  void chartLeavesTheRunStateAlone();
  void chartWindowBringsItsFileMenu();
  void controlsSetOrientationAndField();
  void badPositionAngleIsRefused();
  void wheelZoomsAndDragPans();
  void hoverNamesTheBody();
  void saveAsWritesPngSvgPdf();
  void printPrintsTheChart();
  void opensFittedAndSavesThatView();
  void controlsShowWholeAndTheWindowFitsTheFrame();
  void f1OpensTheChartsTopic();
  void badSiteCaptionIsReported();
  void chartFollowsItsWindow();
  void chartThatCannotFollowSaysSo();
  void menuKeysActOnTheDocumentWhileAChartIsActive();
  void plusAndMinusZoom();
  void aSecondChartCascades();
  void closingWithAHalfTypedAngleAsksNothing();

 private:
  // Goes through the window's own Chart1 action, as a user would. Callers check the result for
  // null before using it, so that a chart that did not open fails the test instead of crashing it.
  TChartForm* OpenChart() { return OpenedBy<TChartForm>(form_->Chart1); }
};

void ChartWindowTest::chartStandsBesideGoWithAShortcut() {
  const QStringList captions = MenuBarCaptions(frame_);
  // indexOf gives -1 when the caption is missing. Without the check below, go + 1 would then be 0
  // and the first menu would be compared instead.
  const int go = static_cast<int>(captions.indexOf("&Go"));
  QVERIFY(go >= 0);
  // value() gives an empty string past the end of the list, so a bar ending at Go fails the
  // comparison without an out-of-range access.
  QCOMPARE(captions.value(go + 1), QString("Cha&rt"));
  QCOMPARE(form_->Chart1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
  // Every other caption as it was.
  QCOMPARE(form_->Go1->text(), QString("&Go"));
  QCOMPARE(form_->Satellite1->title(), QString("&Satellite"));
}

void ChartWindowTest::chartOfTheWindowsParameters() {
  // The argument is a position in the satellite list, not the J number: 3 stands for J8 here, as 1
  // stands for J6 further down.
  form_->CheckSatellite(3);  // J8
  // The hour and minute are not zero, so a chart that took over the date but dropped the time
  // would be caught below.
  form_->LabelDeb->setText("Starting date : 10/01/2026 at 06:30:00.00 UT");
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  QCOMPARE(chart->windowTitle(), QString("Chart J8 Pasiphae"));
  const ChartScene& scene = chart->Chart->Scene();
  QCOMPARE(scene.satellite, 8);
  QCOMPARE(scene.bodies.size(), size_t(12));
  QCOMPARE(scene.date.Day, int16_t(10));
  QCOMPARE(scene.time.Hour, int16_t(6));
  QCOMPARE(scene.time.Minute, int16_t(30));
  QVERIFY(scene.universalTime);
  QVERIFY(scene.path.empty());
  for (const ChartBody& b : scene.bodies) {
    QVERIFY2(b.available, b.problem.c_str());
    // Compares two truth values, so it fails both when J8 is not highlighted and when another body
    // is.
    QCOMPARE(b.highlighted, b.moon == 8);
  }
  // The satellite's place is the one Go prints for the same parameters.
  Ephemeris ephemeris(ORVANE_DATA_DIR);
  // The table's line is computed for the scene's own runJD, so both places belong to the same
  // instant and a difference can't come from reading the caption twice. The time scale has to be
  // set to match the scene's.
  TablePlan plan;
  plan.Moon = 8;
  plan.UniversalTime = true;
  const TableInstant line = ComputeInstant(ephemeris, plan, scene.runJD);
  QCOMPARE(scene.Body(8)->place.ra, line.ra);
  QCOMPARE(scene.Body(8)->place.dec, line.dec);
}

void ChartWindowTest::chartOfAnIntervalHasThePath() {
  // The three captions and the click on the time scale are the whole input: the test sets no date
  // mode itself.
  form_->LabelDeb->setText("Starting date : 01/03/2026 at 00:00:00.00 TT");
  form_->LabelFin->setText("Ending date   : 31/03/2026 at 00:00:00.00 TT");
  form_->Labelpas->setText("Tab interval  :   0 days and 01:00:00.00");
  form_->TerrestrialDynamicalTime1Click();
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  const ChartScene& scene = chart->Chart->Scene();
  // From 1 to 31 March is 30 days, and 30 x 24 hourly steps make 720 points. The ending date
  // itself is not a point of the path, or there would be 721.
  QCOMPARE(scene.path.size(), size_t(720));
  QVERIFY(!scene.universalTime);
  QCOMPARE(scene.path.front().runJD, scene.runJD);
  // At one point an hour, index 24 is one day after the start. Doubles near a Julian date of 2.46
  // million lie about 5e-10 apart, so 1e-9 leaves room for rounding and no more.
  QVERIFY(std::fabs(scene.path[24].runJD - scene.runJD - 1.0) < 1e-9);
}

void ChartWindowTest::chartLeavesTheRunStateAlone() {
  form_->CheckSatellite(5);
  // The satellite and the open file are noted before the chart is opened, since they are what the
  // chart must not change.
  const auto satellite = RunState.CurrentSatellite;
  const std::string file = OpenSatelliteFile();
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  QCOMPARE(RunState.CurrentSatellite, satellite);
  QCOMPARE(OpenSatelliteFile(), file);
  // Two empty names would also compare equal, so the check above means something only if a file
  // was open.
  QVERIFY(!file.empty());
  // The document window's text is untouched by the chart.
  const QStringList lines = form_->Lines();
  chart->close();
  QCOMPARE(form_->Lines(), lines);
}

void ChartWindowTest::chartWindowBringsItsFileMenu() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  // Its own File menu, and its document window's other menus.
  QTRY_COMPARE(MenuBarCaptions(frame_),
               QStringList({"&File", "&Edit", "&Character", "&Go", "Cha&rt", "Pla&n", "&Satellite", "&Parameters", "&Location",
                            "&Window", "&About", "&Help"}));
  // Both windows call their menu "&File", so the captions can't tell whose it is. Comparing the
  // action itself proves that it is the chart's.
  QCOMPARE(frame_->menuBar()->actions().first(), chart->File1->menuAction());
  QVERIFY(frame_->menuBar()->actions().contains(form_->Satellite1->menuAction()));
  QStringList items;
  for (QAction* a : chart->File1->actions())
    if (!a->isSeparator()) items << a->text();
  QCOMPARE(items, QStringList({"&New", "&Open", "&Close", "Save &As...", "&Print", "E&xit"}));
  // Back to the document window: its own menus again.
  frame_->MdiClient()->setActiveSubWindow(form_);
  QTRY_VERIFY(MenuBarCaptions(frame_).contains("Cha&rt"));
  chart->close();
}

void ChartWindowTest::controlsSetOrientationAndField() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  // Index 1 mirrors the sky, 2 turns it by 180 degrees and 3 takes the angle from the edit field.
  // Going from 1 to 2 also shows that the mirroring is taken back.
  chart->OrientationBox->setCurrentIndex(1);
  QVERIFY(chart->Chart->View().orientation.mirrored);
  chart->OrientationBox->setCurrentIndex(2);
  QCOMPARE(chart->Chart->View().orientation.upPositionAngle, 180.0);
  QVERIFY(!chart->Chart->View().orientation.mirrored);
  // The angle is entered before the choice that uses it, so choosing index 3 has to pick up the
  // text already in the field.
  chart->PositionAngleEdit->setText("47.5");
  chart->OrientationBox->setCurrentIndex(3);
  QVERIFY(chart->PositionAngleEdit->isEnabled());
  QCOMPARE(chart->Chart->View().orientation.upPositionAngle, 47.5);
  // Size and centre are set while the box is still unchecked. Checking it must then apply both at
  // once.
  chart->FieldSizeEdit->setText("12");
  chart->FieldCentreBox->setCurrentIndex(1);
  chart->FieldBox->setChecked(true);
  QVERIFY(chart->Chart->View().fieldOfView.shown);
  QCOMPARE(chart->Chart->View().fieldOfView.diameterArcmin, 12.0);
  QVERIFY(chart->Chart->View().fieldOfView.onSatellite);
}

void ChartWindowTest::badPositionAngleIsRefused() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  // Starting from 180 degrees makes a kept orientation distinguishable from one that fell back to
  // north up.
  chart->OrientationBox->setCurrentIndex(2);
  // The script has to stand ready before index 3 is chosen: the message box is modal and would
  // otherwise wait for a user.
  ModalScript script;
  script.Press(QMessageBox::Ok);
  chart->PositionAngleEdit->setText("north");
  chart->OrientationBox->setCurrentIndex(3);
  QCOMPARE(script.Seen().size(), 1);
  QCOMPARE(script.Seen()[0].text, QString("'north' is not a position angle in degrees."));
  // The drawing keeps its orientation.
  QCOMPARE(chart->Chart->View().orientation.upPositionAngle, 180.0);
}

void ChartWindowTest::wheelZoomsAndDragPans() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  ChartWidget* w = chart->Chart;
  const double scale = w->View().pixelsPerArcsec;
  QVERIFY(scale > 0);
  // A point away from the middle, so that zooming about the pointer can be told from zooming about
  // the centre of the page.
  const QPointF at(w->width() * 0.3, w->height() * 0.6);
  const QPointF sky = w->View().ToSky(at, w->Page());
  // An angle delta of 120 is one notch of an ordinary mouse wheel, which is to enlarge the scale
  // by a factor of 1.25.
  QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(w, &wheel);
  QVERIFY(std::fabs(w->View().pixelsPerArcsec / scale - 1.25) < 1e-12);
  const QPointF still = w->View().ToSky(at, w->Page());
  // The sky under the pointer must be the same before and after the zoom, apart from rounding.
  QVERIFY(std::hypot(still.x() - sky.x(), still.y() - sky.y()) < 1e-6);
  // A drag of 40 pixels to the right moves the sky with the mouse.
  const QPointF before = w->View().centre;
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(w, QPoint(140, 100));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(140, 100));
  // The sky point that was at the centre before the drag is looked up on the page again. In a
  // widget 600 pixels wide it was at x = 300 and must now be at 340, with y unchanged.
  const QPointF moved = w->View().ToPage(before.x(), before.y(), w->Page());
  QVERIFY(std::fabs(moved.x() - (w->width() / 2.0 + 40)) < 1e-6);
  QVERIFY(std::fabs(moved.y() - w->height() / 2.0) < 1e-6);
}

void ChartWindowTest::hoverNamesTheBody() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  ChartWidget* w = chart->Chart;
  const ChartBody* himalia = w->Scene().Body(6);
  QVERIFY(himalia && himalia->available);
  // The body's offsets xi and eta are turned into a place on the page with the view the widget
  // draws with, so the mouse goes where the body is drawn.
  const QPointF at = w->View().ToPage(himalia->relative.xi, himalia->relative.eta, w->Page());
  // Mouse positions are whole pixels, so the pointer may miss the body's exact place by up to half
  // a pixel each way. The hover has to allow for that.
  QTest::mouseMove(w, at.toPoint());
  QTRY_VERIFY(w->LastHoverText().startsWith("J6 Himalia"));
  // Separation and position angle are expected with two decimals: 3.14159 would have to appear as
  // 3.14.
  QVERIFY(w->LastHoverText().contains(QString::number(himalia->relative.separation, 'f', 2)));
  QVERIFY(w->LastHoverText().contains(QString::number(himalia->relative.positionAngle, 'f', 2)));
}

void ChartWindowTest::saveAsWritesPngSvgPdf() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  QTemporaryDir dir;
  const QString png = dir.filePath("j6.png");
  {
    // The inner block ends this script before the next one is made for the refused file name.
    ModalScript script;
    script.ChooseFile(png);
    chart->SaveAs1->trigger();
    QVERIFY(script.Unexpected().isEmpty());
  }
  QCOMPARE(QImage(png).size(), QSize(TChartForm::SavedSize, TChartForm::SavedSize));
  const QString svg = dir.filePath("j6.svg");
  QVERIFY(chart->SaveTo(svg));
  QFile f(svg);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The reader finds errors as it goes, so the file is read to its end before asking. atEnd() also
  // turns true at an error, which ends the loop on a broken file.
  QXmlStreamReader xml(&f);
  while (!xml.atEnd()) xml.readNext();
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY(QSvgRenderer(svg).isValid());
  QVERIFY(chart->SaveTo(dir.filePath("j6.pdf")));
  // The size rules out a file that was created but holds next to nothing.
  QVERIFY(QFileInfo(dir.filePath("j6.pdf")).size() > 1000);
  // A name of no known kind is refused with a message.
  ModalScript script;
  script.Press(QMessageBox::Ok);
  QVERIFY(!chart->SaveTo(dir.filePath("j6.gif")));
  QCOMPARE(script.Seen().size(), 1);
  // The refusal must come before the file is created, so that no empty j6.gif is left behind.
  QVERIFY(!QFile::exists(dir.filePath("j6.gif")));
}

// A printed chart: on white paper, inside a margin, every text at least 8
// points high, on the chart's own printer: the file a table was printed to
// is neither offered nor overwritten. Cancel prints nothing.
void ChartWindowTest::printPrintsTheChart() {
  // The printed page is examined with these two programs. Where they are missing the test counts
  // as skipped, not failed.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
    QSKIP("pdftotext and pdftoppm (poppler-utils) are not installed");
  QTemporaryDir dir;
  // The table's last print went to a file.
  const QString table = dir.filePath("table.pdf");
  // A known text stands in the table's file. Reading the same text back after the chart is printed
  // shows that nothing wrote over it.
  QVERIFY(WriteBytes(table, "the table"));
  QPrinter& text = platform::ApplicationPrinter();
  text.setOutputFormat(QPrinter::PdfFormat);
  text.setOutputFileName(table);
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  QPrinter& printer = TChartForm::Printer();
  // Compares addresses: the chart must have a printer object of its own, or its settings would
  // change those of the table's printer.
  QVERIFY(&printer != &text);
  QVERIFY(printer.outputFileName() != table);
  const QString pdf = dir.filePath("printed.pdf");
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  {
    ModalScript script;
    // The script answers the print dialog. Exactly one dialog may be seen, and it must be the
    // expected one.
    script.Accept();
    chart->Print1->trigger();
    QCOMPARE(script.Seen().size(), 1);
    QVERIFY(script.Unexpected().isEmpty());
  }
  QCOMPARE(ReadBytes(table), QByteArray("the table"));
  QCOMPARE(text.outputFileName(), table);

  QSizeF paper;
  bool ok = false;
  const QList<PdfWord> words = PdfWords(pdf, &paper, &ok);
  QVERIFY(ok);
  // Guards the margin checks below, which would mean nothing with an unread or tiny page size.
  QVERIFY(paper.width() > 100 && paper.height() > 100);
  QStringList all;
  for (const PdfWord& w : words) all << w.text;
  const QString printed = all.join(' ');
  QVERIFY2(printed.contains("Jupiter and its satellites"), qPrintable(printed));
  QVERIFY(printed.contains("J6 Himalia"));
  // A word's box is the font's ascent and descent high: the size in points
  // is its height over theirs for a one-point font.
  QFont face(QStringLiteral("DejaVu Sans"));
  // Measuring at 1000 pixels keeps the rounding of the metrics small. If the ratio came to 1.16, a
  // word box 9.28 points high would hold text of 9.28 / 1.16 = 8 points, just large enough.
  face.setPixelSize(1000);
  const double boxPerPoint = QFontMetricsF(face).height() / 1000.0;
  // 10 mm / 25.4 x 72 gives about 28.3 points, the unit of the word boxes.
  const double margin = 10.0 / 25.4 * 72.0;  // 5 mm the printer's edge, 5 the chart's
  bool scale = false;
  for (const PdfWord& w : words) {
    QVERIFY2(w.box.height() / boxPerPoint >= 8.0 - 0.05,
             qPrintable(QStringLiteral("'%1' is %2 pt high").arg(w.text).arg(w.box.height() / boxPerPoint)));
    QVERIFY2(QRectF(margin, margin, paper.width() - 2 * margin, paper.height() - 2 * margin).contains(w.box),
             qPrintable(QStringLiteral("'%1' is in the margin").arg(w.text)));
    // Looks for the label of the scale bar, a number followed directly by a minute, second or
    // degree sign, such as 10'. One such word on the page is enough.
    scale = scale || QRegularExpression(QStringLiteral("^\\d+['\"\u00B0]$")).match(w.text).hasMatch();
  }
  QVERIFY2(scale, qPrintable(printed));
  // Light paper: the page mostly white, its margin blank.
  QProcess raster;
  // The name has no extension because pdftoppm adds .png itself, and with -singlefile it adds no
  // page number.
  const QString png = dir.filePath("printed");
  raster.start("pdftoppm", {"-r", "24", "-png", "-singlefile", pdf, png});
  QVERIFY(raster.waitForFinished(20000));
  const QImage image(png + ".png");
  QVERIFY(!image.isNull());
  // At 24 dots per inch the 10 mm margin is 9.4 pixels, rounded down to 9. One more is taken off
  // for an edge pixel that ink may share, so 8 pixels on each side must be blank.
  const int band = static_cast<int>(std::floor(10.0 / 25.4 * 24.0)) - 1;
  long light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const bool white = c.red() > 240 && c.green() > 240 && c.blue() > 240;
      // A bool adds as 0 or 1, so this counts the white pixels. On a page of 200 by 280 pixels,
      // more than 47,600 of the 56,000 would have to be white.
      light += white;
      if (x < band || y < band || x >= image.width() - band || y >= image.height() - band)
        QVERIFY2(white, qPrintable(QStringLiteral("ink in the margin at (%1, %2)").arg(x).arg(y)));
    }
  QVERIFY2(light > 0.85 * image.width() * image.height(), qPrintable(QString::number(light)));

  // Cancel prints nothing.
  QVERIFY(QFile::remove(pdf));
  ModalScript script;
  script.Cancel();
  chart->Print1->trigger();
  QVERIFY(!QFile::exists(pdf));
}

// The chart opens fitted to the window it is shown in, as the batch
// program's chart is fitted to its picture, follows the window's size
// until the user zooms, and Save As writes that view.
void ChartWindowTest::opensFittedAndSavesThatView() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  ChartWidget* w = chart->Chart;
  // Works out the fitted scale anew at each call from the widget's present page, so the same
  // lambda serves before and after a resize. A name before :: is looked up without regard to
  // variables, so the local pointer chart does not hide the namespace.
  auto fitted = [w] {
    chart::ChartView v;
    v.FitRadius(w->Scene().Extent(), w->Page());
    return v.pixelsPerArcsec;
  };
  // The widget gets its final size only when the window has been laid out, so the scale is
  // compared after that.
  QTRY_VERIFY(w->isVisible() && w->width() > 300);
  QTRY_VERIFY(std::fabs(w->View().pixelsPerArcsec / fitted() - 1) < 1e-12);
  chart->resize(chart->width() - 150, chart->height() - 120);
  QTRY_VERIFY(std::fabs(w->View().pixelsPerArcsec / fitted() - 1) < 1e-12);
  // Saved: the scale bar of the picture is that of a fitted picture.
  QTemporaryDir dir;
  const QString svg = dir.filePath("fitted.svg");
  QVERIFY(chart->SaveTo(svg));
  chart::ChartView picture;
  // The saved picture has its own square page, so its fitted scale differs from the one on screen
  // and is computed separately.
  picture.FitRadius(w->Scene().Extent(), QRectF(0, 0, TChartForm::SavedSize, TChartForm::SavedSize));
  QString bar;
  // Asks for a round length near a fifth of the picture's width. The length in arcseconds is the
  // width in pixels divided by the scale; the label comes back in bar.
  chart::RoundScaleLength(0.2 * TChartForm::SavedSize / picture.pixelsPerArcsec, bar);
  const QString saved = QString::fromUtf8(ReadBytes(svg));
  // The label is escaped as in the file, where a double quote may stand as an entity. The closing
  // > of the tag before it makes the whole text match: a label of 10' is not found within 110'.
  QVERIFY2(saved.contains(">" + bar.toHtmlEscaped() + "</text>"), qPrintable(bar));
  // Zoomed by the user, the view stays as it is when the window changes.
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(w, &wheel);
  const double zoomed = w->View().pixelsPerArcsec;
  chart->resize(chart->width() + 100, chart->height() + 60);
  // Waits until the resize has reached the drawing. Before that, an unchanged scale would prove
  // nothing.
  QTRY_COMPARE(w->width(), chart->widget()->width());
  QCOMPARE(w->View().pixelsPerArcsec, zoomed);
  chart->FitButton->click();
  QVERIFY(std::fabs(w->View().pixelsPerArcsec / fitted() - 1) < 1e-12);
}

// The controls show whole at the default size and in a narrow window
// (wrapping onto more rows); the window restored from minimised stays
// inside a small frame.
void ChartWindowTest::controlsShowWholeAndTheWindowFitsTheFrame() {
  // The frame is made small before the chart opens, so the chart has to choose its first size to
  // suit it.
  frame_->resize(640, 480);
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  QWidget* controls = chart->findChild<QWidget*>("ChartControls");
  QVERIFY(controls);
  const QSize area = frame_->MdiClient()->viewport()->size();
  // QVERIFY returns from the function it stands in, here the lambda. A failed check is recorded,
  // but the test goes on to the next size.
  auto check = [&](const char* when) {
    QList<QWidget*> shown;
    for (QWidget* c : controls->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (c->isVisible()) shown << c;
    // Without a least number of visible controls, the loops below could pass by checking nothing.
    QVERIFY(shown.size() >= 7);
    for (QWidget* c : shown) {
      const QString what = QStringLiteral("%1: %2 (%3)").arg(when, c->objectName(), c->metaObject()->className());
      // A control whose maximum width is below its size hint is whole at that maximum: with a hint
      // of 120 and a maximum of 60, 60 is enough.
      QVERIFY2(c->width() >= std::min(c->sizeHint().width(), c->maximumWidth()), qPrintable(what + " is cut short"));
      QVERIFY2(controls->rect().contains(c->geometry()), qPrintable(what + " is out of sight"));
      for (QWidget* d : shown)
        if (d != c) QVERIFY2(!c->geometry().intersects(d->geometry()), qPrintable(what + " is covered"));
    }
    // QRect::right() is x + width - 1, so a window that fills an area 640 wide has its right edge
    // at 639 and still passes.
    QVERIFY2(chart->x() >= 0 && chart->y() >= 0 && chart->geometry().right() < area.width() &&
                 chart->geometry().bottom() < area.height(),
             qPrintable(QStringLiteral("%1: the chart window is outside the frame").arg(when)));
  };
  QTRY_VERIFY(controls->isVisible());
  check("opened");
  chart->resize(420, 400);
  QTRY_COMPARE(controls->width(), chart->widget()->width());
  check("narrow");
  // The chart fills the whole area before it is minimised, leaving no room for the restored window
  // to grow or shift.
  chart->resize(area);
  chart->move(0, 0);
  chart->showMinimized();
  QTRY_VERIFY(chart->isMinimized());
  chart->showNormal();
  QTRY_VERIFY(!chart->isMinimized());
  QTRY_COMPARE(controls->width(), chart->widget()->width());
  check("restored");
  QVERIFY(chart->minimumSizeHint().width() <= 420);
}

// F1 in the chart window opens the guide at the chart's own topic, which
// the guide holds under that name and lists in its contents.
void ChartWindowTest::f1OpensTheChartsTopic() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  QList<platform::HelpRequest> requests;
  const platform::HelpHandler previous =
      platform::SetHelpHandler([&requests](const platform::HelpRequest& r) { requests << r; });
  chart->Chart->setFocus();
  QTest::keyClick(chart->Chart, Qt::Key_F1);
  // The earlier handler is put back before any check can end the test, because the lambda refers
  // to the local list requests.
  platform::SetHelpHandler(previous);
  QCOMPARE(requests.size(), 1);
  QCOMPARE(requests[0].file, QString("ORVGUIDE.HLP"));
  QCOMPARE(requests[0].topic, QString("chart"));
  const QString guide = QString::fromUtf8(ReadBytes(ORVANE_GUIDE));
  // The topic needs both the anchor that F1 jumps to and the entry in the contents that links to
  // it.
  QVERIFY(guide.contains("<a name=\"chart\"></a>"));
  QVERIFY(guide.contains("<li><a href=\"#chart\">"));
}

void ChartWindowTest::badSiteCaptionIsReported() {
  form_->Topocentric1Click();
  form_->longt->setText("east");
  ModalScript script;
  script.Press(QMessageBox::Ok);
  // The action is triggered directly and not through OpenChart(), because no chart is expected to
  // appear.
  form_->Chart1->trigger();
  QCOMPARE(script.Seen().size(), 1);
  QCOMPARE(script.Seen()[0].text, QString("'east' is not a valid floating point value."));
  QVERIFY(qobject_cast<TChartForm*>(frame_->MdiClient()->currentSubWindow()) == nullptr);
}

// The chart follows its document window's satellite, dates, time scale,
// site and kind of position: after each change it shows what a chart opened
// afresh shows, and its satellite stands where Go puts it.
void ChartWindowTest::chartFollowsItsWindow() {
  form_->CheckSatellite(1);  // J6
  form_->UniversalTime1Click();
  form_->Geocentric1Click();
  form_->LabelDeb->setText("Starting date : 01/01/2026 at 00:00:00.00 UT");
  form_->LabelFin->setText("Ending date   : 11/01/2026 at 00:00:00.00 UT");
  form_->Labelpas->setText("Tab interval  :   1 days and 00:00:00.00");
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  QCOMPARE(chart->windowTitle(), QString("Chart J6 Himalia"));
  // Ten daily steps from 1 to 11 January, the ending date again left out.
  QCOMPARE(chart->Chart->Scene().path.size(), size_t(10));
  Ephemeris ephemeris(ORVANE_DATA_DIR);
  // One step of the test: make performs the change, and the other fields tell what the scene must
  // show afterwards.
  struct Change {
    const char* what;
    std::function<void()> make;
    int moon;
    TDateRec date;
    bool universalTime;
    bool topocentric;
  };
  // The changes build on one another, and no row resets the window. J8 therefore stays until the
  // last row, and the date of 28 February and the topocentric place stay once set, so the order of
  // the rows matters.
  const std::vector<Change> changes = {
      {"satellite J8", [&] { form_->J81Click(); }, 8, {2026, 1, 1}, true, false},
      {"one date 28/02/2026",
       [&] {
         RunState.StartDate = {2026, 2, 28};
         RunState.StartTime = {0, 0, 0.0};
         RunState.IntervalMode = false;
         form_->ShowOneDateLabels();
         form_->CheckDateMode(false);
       },
       8, {2026, 2, 28}, true, false},
      {"TT", [&] { form_->TerrestrialDynamicalTime1Click(); }, 8, {2026, 2, 28}, false, false},
      {"topocentric", [&] { form_->Topocentric1Click(); }, 8, {2026, 2, 28}, false, true},
      {"site",
       [&] { form_->ShowSite("Pic du Midi", "0.14222", "+0.686460", "+0.727110"); },
       8, {2026, 2, 28}, false, true},
      {"satellite J13 and UT",
       [&] {
         form_->J131Click();
         form_->UniversalTime1Click();
       },
       13, {2026, 2, 28}, true, true},
  };
  for (const Change& change : changes) {
    change.make();
    // Waits until the parameters the chart was drawn from equal those of the window. Checking the
    // scene sooner could find the chart before the change.
    QTRY_VERIFY2(chart->Drawn() == form_->Parameters(), change.what);
    const ChartScene& scene = chart->Chart->Scene();
    const ChartBody* satellite = scene.Body(change.moon);
    QVERIFY2(satellite && satellite->highlighted, change.what);
    QVERIFY2(scene.date == change.date, change.what);
    QCOMPARE(scene.universalTime, change.universalTime);
    QCOMPARE(scene.topocentric, change.topocentric);
    QVERIFY2(chart->UpToDate(), change.what);
    // The first row still has the January interval and so a path. The later rows have the single
    // date in February and must have none.
    QCOMPARE(scene.path.empty(), change.date.Month == 2);
    // The space after the number matters: without it, "Chart J1" would also match J13.
    QVERIFY(chart->windowTitle().startsWith(QString("Chart J%1 ").arg(change.moon)));
    // Where Go puts the satellite for these parameters.
    TablePlan plan;
    plan.Moon = change.moon;
    plan.UniversalTime = change.universalTime;
    // Without a topocentric place the plan keeps its default site, as a geocentric table needs
    // none.
    if (change.topocentric) {
      plan.Topocentric = true;
      plan.Site = ReadWindowSite(form_->Parameters());
    }
    const TableInstant line = ComputeInstant(ephemeris, plan, scene.runJD);
    // Each start is at midnight, so the date alone gives the Julian date. The same number is
    // expected under UT and TT; the scale is carried by the separate flag.
    QCOMPARE(scene.runJD, DateToJulian(change.date));
    QCOMPARE(satellite->place.ra, line.ra);
    QCOMPARE(satellite->place.dec, line.dec);
    // In the row "topocentric" the site has not yet been named, so the name is checked from the
    // next row on. Making a std::string compares the letters and not the addresses.
    if (change.topocentric && std::string(change.what) != "topocentric") QCOMPARE(scene.siteName, std::string("Pic du Midi"));
  }
}

// Parameters that cannot be charted leave the last chart, marked as not up
// to date with the reason under its caption, until the window can be charted
// again.
void ChartWindowTest::chartThatCannotFollowSaysSo() {
  form_->CheckSatellite(1);
  form_->Geocentric1Click();
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  // Kept from the last good chart, to show that the failed change leaves the drawing as it was.
  const double ra = chart->Chart->Scene().Body(6)->place.ra;
  form_->Topocentric1Click();
  // The site is made unreadable before the chart is waited for, so the chart that remains must
  // still be the geocentric one.
  form_->ShowSite("Nowhere", "east", "+0.686460", "+0.727110");
  QTRY_VERIFY(!chart->UpToDate());
  QCOMPARE(chart->windowTitle(), QString("Chart J6 Himalia (not up to date)"));
  QCOMPARE(chart->Chart->Scene().Body(6)->place.ra, ra);
  QVERIFY(!chart->Chart->Scene().topocentric);
  const QStringList caption = chart::CaptionLines(chart->Chart->Scene(), chart->Chart->View());
  // The reason is the text of the message box for the same mistake, here without its full stop.
  QCOMPARE(caption.last(), QString("Not up to date: 'east' is not a valid floating point value"));
  form_->ShowSite("Pic du Midi", "0.14222", "+0.686460", "+0.727110");
  QTRY_VERIFY(chart->UpToDate());
  QCOMPARE(chart->windowTitle(), QString("Chart J6 Himalia"));
  QVERIFY(chart->Chart->Scene().topocentric);
  QVERIFY(!chart::CaptionLines(chart->Chart->Scene(), chart->Chart->View()).last().startsWith("Not up to date"));
  // A chart whose document window has closed stays as it was.
  form_->Memo1->document()->setModified(false);
  form_->close();
  QTRY_VERIFY(chart->Document() == nullptr);
  QVERIFY(chart->UpToDate());
  QCOMPARE(MenuBarCaptions(frame_), QStringList({"&File", "&Window", "&About", "&Help"}));
  // The window has been closed, so the pointer is cleared before the clean-up after this test can
  // use it.
  form_ = nullptr;
}

// While a chart is active, the document window's menus stay on the bar:
// their keys open them (not a control of the chart), Cha&rt opens a chart.
void ChartWindowTest::menuKeysActOnTheDocumentWhileAChartIsActive() {
  // Alt+R is the key marked in "Cha&rt", so this chart is opened from the keyboard and not through
  // OpenChart().
  QTest::keyClick(form_->Memo1, Qt::Key_R, Qt::AltModifier);
  TChartForm* chart = nullptr;
  // The extra parentheses let the macro take an assignment as its condition. It is repeated at
  // each try, so chart holds the window that was finally found.
  QTRY_VERIFY((chart = qobject_cast<TChartForm*>(frame_->MdiClient()->currentSubWindow())) != nullptr);
  QTRY_VERIFY(frame_->menuBar()->actions().contains(form_->N4->menuAction()));
  // The focus is put on the combo box on purpose: it also reacts to letters, so a key meant for a
  // menu could change the orientation instead.
  chart->OrientationBox->setFocus();
  const int orientation = chart->OrientationBox->currentIndex();
  const std::vector<std::pair<Qt::Key, QMenu*>> keys = {
      {Qt::Key_P, form_->N4}, {Qt::Key_L, form_->Location1}, {Qt::Key_S, form_->Satellite1}};
  for (const auto& [key, menu] : keys) {
    QTest::keyClick(chart->OrientationBox, key, Qt::AltModifier);
    QTRY_VERIFY2(menu->isVisible(), qPrintable(menu->title()));
    // The open menu is closed, and waited for, before the next key, which it would otherwise
    // receive itself.
    menu->close();
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(chart->OrientationBox->currentIndex(), orientation);
    QCOMPARE(chart->windowTitle().startsWith("Chart"), true);
  }
  QCOMPARE(chart::CaptionLines(chart->Chart->Scene(), chart->Chart->View())[1].contains("sky: north up"), true);
}

// +, -, Ctrl++ (and Ctrl+=) and Ctrl+- zoom the drawing about its middle;
// a field being typed into keeps its minus sign.
void ChartWindowTest::plusAndMinusZoom() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  chart->Chart->setFocus();
  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    double factor;
  };
  // 0.8 is the inverse of 1.25, so a step in followed by a step out gives the old scale. Plus is
  // also tried with Shift and on the keypad, since keyboards send it in different ways.
  const std::vector<Key> keys = {{Qt::Key_Plus, Qt::NoModifier, 1.25},     {Qt::Key_Minus, Qt::NoModifier, 0.8},
                                 {Qt::Key_Plus, Qt::ControlModifier, 1.25}, {Qt::Key_Equal, Qt::ControlModifier, 1.25},
                                 {Qt::Key_Minus, Qt::ControlModifier, 0.8}, {Qt::Key_Plus, Qt::KeypadModifier, 1.25},
                                 {Qt::Key_Plus, Qt::ShiftModifier, 1.25},
                                 {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1.25}};
  for (const Key& k : keys) {
    // Taken anew for each key, so the factors are measured one step at a time and don't build up.
    const double before = chart->Chart->View().pixelsPerArcsec;
    const QPointF middle = chart->Chart->View().ToSky(chart->Chart->Page().center(), chart->Chart->Page());
    QTest::keyClick(chart->Chart, static_cast<Qt::Key>(k.key), k.modifiers);
    QVERIFY2(std::fabs(chart->Chart->View().pixelsPerArcsec / before - k.factor) < 1e-12,
             qPrintable(QKeySequence(k.key | k.modifiers).toString()));
    const QPointF after = chart->Chart->View().ToSky(chart->Chart->Page().center(), chart->Chart->Page());
    QVERIFY(std::hypot(after.x() - middle.x(), after.y() - middle.y()) < 1e-6);
    // A zoom by key counts as the user's choice of view, so the chart must stop fitting itself to
    // the window.
    QVERIFY(!chart->Chart->Fitted());
  }
  chart->OrientationBox->setCurrentIndex(3);
  chart->PositionAngleEdit->setFocus();
  // With the old text selected, the first typed character replaces it, so the field holds exactly
  // what is typed.
  chart->PositionAngleEdit->selectAll();
  const double before = chart->Chart->View().pixelsPerArcsec;
  QTest::keyClicks(chart->PositionAngleEdit, "-30");
  QCOMPARE(chart->PositionAngleEdit->text(), QString("-30"));
  QTest::keyClick(chart->PositionAngleEdit, '+');
  QCOMPARE(chart->PositionAngleEdit->text(), QString("-30+"));
  // Neither sign typed into the field may reach the drawing as a zoom.
  QCOMPARE(chart->Chart->View().pixelsPerArcsec, before);
}

// A second chart opens a cascade step from the first, inside the frame.
void ChartWindowTest::aSecondChartCascades() {
  TChartForm* first = OpenChart();
  QVERIFY(first != nullptr);
  // The first chart is moved away from where it opened, so the second must go by its present
  // place. With a step of 24 it would open at (54, 44).
  first->move(30, 20);
  TChartForm* second = OpenChart();
  QVERIFY(second != nullptr && second != first);
  const int step = platform::CascadeStep(second);
  QVERIFY(step > 0);
  QCOMPARE(second->pos(), first->pos() + QPoint(step, step));
  const QSize area = frame_->MdiClient()->viewport()->size();
  QVERIFY(second->geometry().right() < area.width() && second->geometry().bottom() < area.height());
}

// A chart closed while its angle field holds a text that is not an angle
// closes without a word about it.
void ChartWindowTest::closingWithAHalfTypedAngleAsksNothing() {
  TChartForm* chart = OpenChart();
  QVERIFY(chart != nullptr);
  chart->OrientationBox->setCurrentIndex(3);
  chart->PositionAngleEdit->setFocus();
  // The field must really hold the focus, so that closing the window takes it away from the
  // unfinished text.
  QTRY_VERIFY(chart->PositionAngleEdit->hasFocus());
  chart->PositionAngleEdit->selectAll();
  QTest::keyClicks(chart->PositionAngleEdit, "4x");
  ModalScript script;
  // Should a message appear after all, the script answers it and records it, so the test fails at
  // its last check and does not hang.
  script.Press(QMessageBox::Ok);
  // QPointer turns null when the chart is destroyed. Waiting for that includes any message raised
  // during the destruction in the check below.
  QPointer<TChartForm> closing(chart);
  QVERIFY(chart->close());
  QTRY_VERIFY(closing.isNull());
  // value(0) gives an empty entry when nothing was seen, so the failure text can be built even
  // when the check holds.
  QVERIFY2(script.Seen().isEmpty(), qPrintable(script.Seen().value(0).text));
}

// Creates the application object and runs the slots. The class is declared in a source file, so
// the code moc makes for its Q_OBJECT is included after it.
QTEST_MAIN(ChartWindowTest)
#include "chart_window_test.moc"
