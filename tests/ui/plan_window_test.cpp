// The Plan command and the Plan window: its place beside Chart, the plan of
// the document's site and start date (the same windows as the planner's
// for those), refusing a geocentric document, following the document's
// date and site, the hover of a curve, Save As, and the document's
// satellite standing out in the drawing and the table as it changes.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QFontMetricsF>
#include <QLabel>
#include <QMdiArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/frame_form.h"
#include "chart/chart_file.h"
#include "chart/night_chart_renderer.h"
#include "core/ephemeris/ephemeris.h"
#include "core/observing/night_plan.h"
#include "core/observing/sun_moon.h"
#include "document/edit_form.h"
#include "document/plan_form.h"
#include "state/run_state.h"
#include "ui_fixture.h"

using namespace orvane;
using namespace orvane::test;

class PlanWindowTest : public WindowTest {
  Q_OBJECT
 private slots:
  void init() { QVERIFY(StartWindows(Windows::Document, ORVANE_DATA_DIR)); }
  void cleanup() { EndWindowsDeleting<TPlanForm>(); }

  void planStandsBesideChart();
  void planOfTheDocumentsSiteAndDate();
  void geocentricDocumentIsRefused();
  void followsTheDocument();
  void hoverTellsInstantAltitudeAndMagnitude();
  void saveAsWritesThePicture();
  void marksTheDocumentsSatellite_data();
  void marksTheDocumentsSatellite();
  void savedPictureMarksTheSatellite();
  void markedCurveIsDrawnThicker();
  void printFitsThePageReadably();

 private:
  // La Silla, and the evening of 10 January 2026.
  void LaSilla() {
    form_->Topocentric1Click();
    form_->ShowSite("La Silla", "289.26626", "-0.486052", "0.873440");
    form_->LabelDeb->setText("Starting date : 10/01/2026 at 12:00:00.00 UT");
  }
  TPlanForm* OpenPlan() { return OpenedBy<TPlanForm>(form_->Plan1); }
  // The first cells of the table's rows drawn bold on the marked ground,
  // every cell of the row so.
  static QStringList MarkedRows(const QTableWidget* table) {
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
      bool marked = true;
      for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem* item = table->item(r, c);
        marked = marked && item && item->font().bold() && item->background().style() != Qt::NoBrush;
      }
      if (marked) rows << table->item(r, 0)->text();
    }
    return rows;
  }
  // How many pixels of a picture have exactly the colour of each
  // satellite's curve (6 to 13).
  static QMap<int, int> CurvePixels(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QMap<QRgb, int> moonOf;
    for (int moon = 6; moon <= 13; ++moon) moonOf[chart::CurveColour(moon).rgb()] = moon;
    QMap<int, int> count;
    for (int y = 0; y < image.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const auto m = moonOf.constFind(line[x] | 0xff000000u);
        if (m != moonOf.constEnd()) ++count[m.value()];
      }
    }
    return count;
  }
  // The satellite whose curve gained most, in proportion, from `plain` to
  // `picture`, with that gain.
  static int MostGained(const QMap<int, int>& plain, const QMap<int, int>& picture, double& gain) {
    int best = 0;
    gain = 0.0;
    for (int moon = 6; moon <= 13; ++moon) {
      const double g = static_cast<double>(picture.value(moon)) / std::max(1, plain.value(moon));
      if (g > gain) {
        gain = g;
        best = moon;
      }
    }
    return best;
  }
};

void PlanWindowTest::planStandsBesideChart() {
  const QStringList captions = MenuBarCaptions(frame_);
  const int chart = static_cast<int>(captions.indexOf("Cha&rt"));
  QVERIFY(chart >= 0);
  QCOMPARE(captions.value(chart + 1), QString("Pla&n"));
}

void PlanWindowTest::planOfTheDocumentsSiteAndDate() {
  LaSilla();
  TPlanForm* plan = OpenPlan();
  QVERIFY(plan != nullptr);
  QVERIFY(plan->windowTitle().startsWith("Plan Night of 2026-01-10 at La Silla"));
  QCOMPARE(plan->Windows->rowCount(), 8);
  // The windows are the planner's for the same site and night.
  Ephemeris ephemeris(ORVANE_DATA_DIR);
  SunMoonFiles sunMoon(ephemeris);
  Planner planner(ephemeris, sunMoon, {289.26626, -0.486052, 0.873440});
  const NightPlan expected = planner.Plan(2026, 1, 10, {6, 7, 8, 9, 10, 11, 12, 13});
  for (int r = 0; r < 8; ++r) {
    const SatelliteWindow& w = expected.windows[static_cast<size_t>(r)];
    QCOMPARE(plan->Windows->item(r, 0)->text(), QString("J%1").arg(w.moon));
    QCOMPARE(plan->Windows->item(r, 1)->text(), QString::fromStdString(IsoTime(w.start).substr(11, 5)));
    QCOMPARE(plan->Windows->item(r, 5)->text(), QString::number(w.vMagnitude, 'f', 2));
  }
  QCOMPARE(plan->Drawing->Chart().curves.size(), size_t(9));
}

void PlanWindowTest::geocentricDocumentIsRefused() {
  form_->Geocentric1Click();
  ModalScript script;
  script.Press(QMessageBox::Ok);
  form_->Plan1->trigger();
  QCOMPARE(script.Seen().size(), 1);
  QVERIFY(script.Seen()[0].text.contains("needs a site"));
  QVERIFY(qobject_cast<TPlanForm*>(frame_->MdiClient()->currentSubWindow()) == nullptr);
}

void PlanWindowTest::followsTheDocument() {
  LaSilla();
  TPlanForm* plan = OpenPlan();
  QVERIFY(plan != nullptr);
  const QString first = plan->Windows->item(0, 1)->text();
  // Another date through the date command's labels.
  RunState.StartDate = {2026, 2, 20};
  RunState.StartTime = {12, 0, 0.0};
  form_->ShowOneDateLabels();
  // The window signals once the command is over, from the event loop.
  QTRY_VERIFY(plan->windowTitle().startsWith("Plan Night of 2026-02-20"));
  QVERIFY(plan->Windows->item(0, 1)->text() != first);
  // Another site: Haute-Provence's night of the same date.
  form_->ShowSite("Haute-Provence", "5.7157", "0.69034", "0.72140");
  QTRY_VERIFY(plan->windowTitle().contains("at Haute-Provence"));
  // A geocentric document keeps the last plan and says why.
  form_->Geocentric1Click();
  QTRY_VERIFY(plan->Status->text().contains("needs a site"));
  QVERIFY(plan->windowTitle().contains("at Haute-Provence"));
  form_->Topocentric1Click();
  QTRY_VERIFY(plan->Status->text().isEmpty());
}

void PlanWindowTest::hoverTellsInstantAltitudeAndMagnitude() {
  LaSilla();
  TPlanForm* plan = OpenPlan();
  QVERIFY(plan != nullptr);
  NightChartWidget* w = plan->Drawing;
  // At the opening of J6's window the curves stand at the altitude limit:
  // the hover names the curve there with its instant and altitude.
  const NightChart& c = w->Chart();
  const AltitudeCurve& j6 = c.curves[1];
  QVERIFY(j6.hasWindow);
  const QRectF area = chart::NightPlotArea(w->Page());
  const double t = j6.start;
  const double x = area.left() + (t - c.first) / (c.last - c.first) * area.width();
  const double y = area.bottom() - CurveAltitudeAt(c, j6, t) / 90.0 * area.height();
  QTest::mouseMove(w, QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
  QTRY_VERIFY(!w->LastHoverText().isEmpty());
  QVERIFY(w->LastHoverText().contains(" UT: altitude "));
  QVERIFY(w->LastHoverText().contains(QRegularExpression("altitude (29|30)\\.\\d")));
}

void PlanWindowTest::saveAsWritesThePicture() {
  LaSilla();
  TPlanForm* plan = OpenPlan();
  QVERIFY(plan != nullptr);
  QTemporaryDir dir;
  for (const char* name : {"night.png", "night.svg", "night.pdf"}) {
    const QString path = dir.filePath(name);
    QVERIFY(plan->SaveTo(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(8);
    if (path.endsWith(".png")) QCOMPARE(head, QByteArray("\x89PNG\r\n\x1a\n"));
    if (path.endsWith(".pdf")) QVERIFY(head.startsWith("%PDF-"));
    if (path.endsWith(".svg")) QVERIFY(f.readAll().contains("Night of 2026-01-10 at La Silla"));
  }
}

void PlanWindowTest::marksTheDocumentsSatellite_data() {
  QTest::addColumn<int>("item");  // the Satellite menu's item, 1 to 8
  QTest::addColumn<QString>("label");
  QTest::addColumn<int>("moon");
  QTest::newRow("J6") << 1 << "J6" << 6;
  QTest::newRow("J7") << 2 << "J7" << 7;
  QTest::newRow("J10") << 5 << "J10" << 10;
  QTest::newRow("J12") << 7 << "J12" << 12;
  QTest::newRow("J13") << 8 << "J13" << 13;
}

void PlanWindowTest::marksTheDocumentsSatellite() {
  QFETCH(int, item);
  QFETCH(QString, label);
  QFETCH(int, moon);
  LaSilla();
  // No satellite checked: nothing stands out, in the table or the drawing.
  form_->CheckSatellite(0);
  TPlanForm* plan = OpenPlan();
  QVERIFY(plan != nullptr);
  QVERIFY(MarkedRows(plan->Windows).isEmpty());
  const QMap<int, int> plain = CurvePixels(plan->Drawing->grab().toImage());
  // Another satellite first, then the case's: the window follows each.
  const int other = item == 1 ? 8 : 1;
  form_->CheckSatellite(other);
  QTRY_COMPARE(MarkedRows(plan->Windows), QStringList{QString("J%1").arg(other + 5)});
  form_->SatelliteItems[item]->trigger();
  QTRY_COMPARE(MarkedRows(plan->Windows), QStringList{label});
  // The table's rows stay the plan's: the one marked row is the
  // satellite's own.
  QCOMPARE(plan->Windows->rowCount(), 8);
  // The drawing: the satellite's curve, drawn thick and over the others,
  // gains far more of its colour than any other curve does.
  double gain = 0.0;
  const int gained = MostGained(plain, CurvePixels(plan->Drawing->grab().toImage()), gain);
  QCOMPARE(gained, moon);
  QVERIFY2(gain > 1.5, qPrintable(QString("gain %1").arg(gain)));
}

void PlanWindowTest::savedPictureMarksTheSatellite() {
  LaSilla();
  form_->CheckSatellite(4);  // J9
  TPlanForm* plan = OpenPlan();
  QVERIFY(plan != nullptr);
  QCOMPARE(MarkedRows(plan->Windows), QStringList{"J9"});
  QTemporaryDir dir;
  const QString marked = dir.filePath("marked.png"), plain = dir.filePath("plain.png");
  QVERIFY(plan->SaveTo(marked));
  QString error;
  QVERIFY(chart::WriteNightChartFile(plain, chart::FileFormat::Png, QSize(TPlanForm::SavedWidth, TPlanForm::SavedWidth * 6 / 10),
                                     plan->Drawing->Chart(), error));
  double gain = 0.0;
  QCOMPARE(MostGained(CurvePixels(QImage(plain)), CurvePixels(QImage(marked)), gain), 9);
  QVERIFY2(gain > 1.5, qPrintable(QString("gain %1").arg(gain)));
}

void PlanWindowTest::markedCurveIsDrawnThicker() {
  LaSilla();
  TPlanForm* plan = OpenPlan();
  QVERIFY(plan != nullptr);
  // Each satellite's curve alone on the page, so that no other covers it,
  // with its window and without: marked, its line and its window take at
  // least twice the pixels.
  for (const AltitudeCurve& curve : plan->Drawing->Chart().curves) {
    if (curve.moon == 0) continue;
    for (const bool window : {true, false}) {
      NightChart alone = plan->Drawing->Chart();
      alone.curves = {curve};
      alone.curves[0].hasWindow = window && curve.hasWindow;
      const auto draw = [&](int marked) {
        QImage image(900, 540, QImage::Format_RGB32);
        QPainter painter(&image);
        chart::PaintNightChart(painter, QRectF(image.rect()), alone, 1.0, marked);
        painter.end();
        return CurvePixels(image).value(curve.moon);
      };
      const int plain = draw(0), marked = draw(curve.moon), markedOther = draw(curve.moon == 13 ? 6 : curve.moon + 1);
      const QString what = QString("%1 %2").arg(QString::fromStdString(curve.label), window ? "with its window" : "alone");
      QVERIFY2(plain > 0, qPrintable(what));
      QCOMPARE(markedOther, plain);
      QVERIFY2(marked >= 2 * plain, qPrintable(QString("%1: %2 pixels marked, %3 not").arg(what).arg(marked).arg(plain)));
    }
  }
}

QTEST_MAIN(PlanWindowTest)
// Printed on A4: every text of the chart and of the table of windows on
// the page and of a size one reads on paper (the chart's own texts once grew
// with the printer's resolution to some 80 points), a row for each window.
void PlanWindowTest::printFitsThePageReadably() {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
  LaSilla();
  TPlanForm* plan = OpenPlan();
  QVERIFY(plan != nullptr);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("plan.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setOutputFileName(pdf);
  QVERIFY(plan->PrintTo(printer));
  QSizeF paper;
  bool ok = false;
  const QList<PdfWord> words = PdfWords(pdf, &paper, &ok);
  QVERIFY(ok);
  QVERIFY2(words.size() > 20, qPrintable(QString::number(words.size())));
  QFont face(QStringLiteral("DejaVu Sans"));
  face.setPixelSize(1000);
  const double boxPerPoint = QFontMetricsF(face).height() / 1000.0;
  QStringList printed;
  for (const PdfWord& w : words) {
    printed << w.text;
    const double points = w.box.height() / boxPerPoint;
    QVERIFY2(points >= 6.5 && points <= 14.0, qPrintable(QStringLiteral("'%1' is %2 pt high").arg(w.text).arg(points)));
    QVERIFY2(QRectF(QPointF(0, 0), paper).contains(w.box), qPrintable(QStringLiteral("'%1' is off the page").arg(w.text)));
  }
  const QTableWidget* table = plan->findChild<QTableWidget*>(QStringLiteral("PlanWindows"));
  QVERIFY(table != nullptr && table->rowCount() > 0);
  for (int r = 0; r < table->rowCount(); ++r)
    for (int c = 0; c < table->columnCount(); ++c)
      for (const QString& word : table->item(r, c)->text().split(' ', Qt::SkipEmptyParts))
        QVERIFY2(printed.contains(word), qPrintable(QStringLiteral("'%1' of row %2 is not printed").arg(word).arg(r)));
  QVERIFY(printed.contains(QStringLiteral("Altitude")));
}

#include "plan_window_test.moc"
