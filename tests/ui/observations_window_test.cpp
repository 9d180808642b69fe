// The Observations window over the shipped position files: File > Open
// Observations... in the frame and the document window, the table's
// observations and O−C read back against orvane-oc --csv run on the same
// file (another process), sorting, the summary recomputed from that CSV, the
// bad lines as orvane-oc reports them, the plot's hover and click finding a
// known observation, Save As CSV (the bytes of orvane-oc --csv), SVG, PNG
// and PDF, and Print to a PDF whose text holds the observations.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>
#include <map>

#include "app/frame_form.h"
#include "chart/residual_chart_renderer.h"
#include "core/ephemeris/satellites.h"
#include "document/edit_form.h"
#include "document/observations_form.h"
#include "ui_fixture.h"

using namespace orvane;
using namespace orvane::test;

namespace {

const QString kLeda = QStringLiteral(ORVANE_SOURCE_DIR "/data/sources/observations/Leda.dat");
const QString kBadLines = QStringLiteral(ORVANE_SOURCE_DIR "/tests/cli/oc/observations.mpc");

struct OcOutput {
  QByteArray out;
  QStringList errors;  // standard error's lines, "orvane-oc: " taken off
};

// orvane-oc --csv over the same data folder.
OcOutput RunOc(const QString& file) {
  QProcess p;
  p.start(QStringLiteral(ORVANE_OC), {QStringLiteral("--csv"), QStringLiteral("--data"),
                                      QStringLiteral(ORVANE_DATA_DIR), file});
  p.waitForFinished(60000);
  OcOutput o;
  o.out = p.readAllStandardOutput();
  for (const QString& line : QString::fromUtf8(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts))
    o.errors << (line.startsWith("orvane-oc: ") ? line.mid(11) : line);
  return o;
}

struct CsvRow {
  QString satellite, site;
  double jd, ra, dec, ocRa, ocDec;
  bool rejected;
  QString sigma;
};

QList<CsvRow> ParseCsv(const QByteArray& bytes) {
  QList<CsvRow> rows;
  const QStringList lines = QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts);
  for (int i = 1; i < lines.size(); ++i) {
    const QStringList f = lines[i].split(',');
    if (f.size() < 10) continue;
    rows.push_back({f[0], f[2], f[1].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5].toDouble(),
                    f[6].toDouble(), f[7] == "1", f[8]});
  }
  return rows;
}

QVariant Cell(TObservationsForm* w, int sortedRow, int column, int role = Qt::DisplayRole) {
  return w->Sorted->index(sortedRow, column).data(role);
}

}  // namespace

class ObservationsWindowTest : public WindowTest {
  Q_OBJECT
 private slots:
  void init() { QVERIFY(StartWindows(Windows::Document, ORVANE_DATA_DIR)); }
  void cleanup() { EndWindows(); }

  void openObservationsInTheFileMenus();
  void tableReadsBackOrvaneOc_data();
  void tableReadsBackOrvaneOc();
  void sortingKeepsRowsWhole_data();
  void sortingKeepsRowsWhole();
  void summaryFiguresFromTheCsv_data();
  void summaryFiguresFromTheCsv();
  void badLinesAsOrvaneOcSaysThem();
  void unreadableFileAsOrvaneOcSaysIt();
  void plotHoverAndClickFindTheObservation();
  void saveAsWritesEachFormat();
  void printsToPdf();

 private:
  // The window of `path`, once its O−C is computed; null when it is not
  // within a minute.
  TObservationsForm* Open(const QString& path) {
    TObservationsForm* w = frame_->OpenObservationsFile(path);
    if (w) QTest::qWaitFor([w] { return w->IsLoaded(); }, 60000);
    return w && w->IsLoaded() ? w : nullptr;
  }
};

void ObservationsWindowTest::openObservationsInTheFileMenus() {
  // In the frame's File menu and the document window's, each with a letter
  // no other entry of its menu takes.
  for (QMenu* menu : {frame_->File1, form_->File1}) {
    QAction* item = nullptr;
    QList<QChar> letters;
    for (QAction* a : menu->actions()) {
      if (a->text() == "Open O&bservations...") item = a;
      const qsizetype amp = a->text().indexOf('&');
      if (amp >= 0) letters << a->text()[amp + 1].toLower();
    }
    QVERIFY(item != nullptr);
    for (const QChar c : letters) QCOMPARE(letters.count(c), 1);
  }
  // Chosen in the dialog, the file opens as a window of its own.
  ModalScript script;
  script.ChooseFile(kLeda);
  form_->OpenObservations1->trigger();
  auto* w = qobject_cast<TObservationsForm*>(frame_->MdiClient()->currentSubWindow());
  QVERIFY(w != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(w->IsLoaded(), 60000);
  QVERIFY(w->windowTitle().contains("Leda.dat"));
  QCOMPARE(w->Model->rowCount(), 81);
  // Its own File menu stands in the bar while it is active.
  QCOMPARE(frame_->menuBar()->actions().first(), w->File1->menuAction());
}

void ObservationsWindowTest::tableReadsBackOrvaneOc_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("satellite");
  QTest::addColumn<bool>("someRejected");
  // Himalia's real nights include the few off by about an arcsecond.
  QTest::newRow("Leda") << kLeda << "J13 Leda" << false;
  QTest::newRow("Himalia") << QString(ORVANE_SOURCE_DIR "/data/sources/observations/Himalia.dat") << "J6 Himalia"
                           << true;
}

void ObservationsWindowTest::tableReadsBackOrvaneOc() {
  QFETCH(QString, file);
  QFETCH(QString, satellite);
  QFETCH(bool, someRejected);
  const OcOutput oc = RunOc(file);
  const QList<CsvRow> rows = ParseCsv(oc.out);
  QVERIFY(rows.size() > 50);
  TObservationsForm* w = Open(file);
  QVERIFY(w);
  QCOMPARE(w->Sorted->rowCount(), rows.size());
  int rejected = 0, withSigma = 0;
  for (int i = 0; i < rows.size(); ++i) {
    const CsvRow& c = rows[i];
    QCOMPARE(Cell(w, i, ObservationsModel::Satellite).toString(), satellite);
    QCOMPARE(Cell(w, i, ObservationsModel::Site).toString(), c.site);
    QCOMPARE(Cell(w, i, ObservationsModel::Date, Qt::UserRole).toDouble(), c.jd);
    QCOMPARE(Cell(w, i, ObservationsModel::Ra, Qt::UserRole).toDouble(), c.ra);
    QCOMPARE(Cell(w, i, ObservationsModel::Dec, Qt::UserRole).toDouble(), c.dec);
    QCOMPARE(Cell(w, i, ObservationsModel::OcRa, Qt::UserRole).toDouble(), c.ocRa);
    QCOMPARE(Cell(w, i, ObservationsModel::OcDec, Qt::UserRole).toDouble(), c.ocDec);
    // What is shown: the O−C to the milliarcsecond.
    QCOMPARE(Cell(w, i, ObservationsModel::OcRa).toString(), QString::asprintf("%+.3f", c.ocRa));
    QCOMPARE(Cell(w, i, ObservationsModel::OcDec).toString(), QString::asprintf("%+.3f", c.ocDec));
    QCOMPARE(Cell(w, i, ObservationsModel::Mark).toString().contains("rejected"), c.rejected);
    if (!c.sigma.isEmpty()) {
      ++withSigma;
      QVERIFY(std::abs(Cell(w, i, ObservationsModel::OrbitSigma).toString().toDouble() - c.sigma.toDouble()) <
              1e-3 * std::max(1.0, c.sigma.toDouble()));
    }
    rejected += c.rejected;
    // The plot's residual is the row's.
    const observations::Residual& r = w->Set().residuals[static_cast<size_t>(i)];
    QCOMPARE(r.dRaCosDecArcsec, c.ocRa);
    QCOMPARE(r.dDecArcsec, c.ocDec);
    QCOMPARE(r.rejected, c.rejected);
  }
  // The shipped data has its uncertainty files.
  QCOMPARE(rejected > 0, someRejected);
  QVERIFY(withSigma > 0);
  QVERIFY(w->Status->text().contains(QString("%1 observations, %2 rejected").arg(rows.size()).arg(rejected)));
}

void ObservationsWindowTest::sortingKeepsRowsWhole_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<bool>("ascending");
  QTest::newRow("O-C RA up") << int(ObservationsModel::OcRa) << true;
  QTest::newRow("O-C Dec down") << int(ObservationsModel::OcDec) << false;
  QTest::newRow("date down") << int(ObservationsModel::Date) << false;
  QTest::newRow("site up") << int(ObservationsModel::Site) << true;
}

void ObservationsWindowTest::sortingKeepsRowsWhole() {
  QFETCH(int, column);
  QFETCH(bool, ascending);
  const QList<CsvRow> rows = ParseCsv(RunOc(kLeda).out);
  std::map<double, const CsvRow*> byDate;
  for (const CsvRow& c : rows) byDate[c.jd] = &c;
  TObservationsForm* w = Open(kLeda);
  QVERIFY(w);
  w->Table->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  for (int i = 0; i < w->Sorted->rowCount(); ++i) {
    if (i > 0) {
      const QVariant a = Cell(w, i - 1, column, Qt::UserRole), b = Cell(w, i, column, Qt::UserRole);
      const bool ordered = column == ObservationsModel::Site
                               ? (ascending ? a.toString() <= b.toString() : a.toString() >= b.toString())
                               : (ascending ? a.toDouble() <= b.toDouble() : a.toDouble() >= b.toDouble());
      QVERIFY2(ordered, qPrintable(QString("row %1").arg(i)));
    }
    // Each row still the observation of its date.
    const auto it = byDate.find(Cell(w, i, ObservationsModel::Date, Qt::UserRole).toDouble());
    QVERIFY(it != byDate.end());
    QCOMPARE(Cell(w, i, ObservationsModel::OcRa, Qt::UserRole).toDouble(), it->second->ocRa);
    QCOMPARE(Cell(w, i, ObservationsModel::Site).toString(), it->second->site);
  }
}

void ObservationsWindowTest::summaryFiguresFromTheCsv_data() { tableReadsBackOrvaneOc_data(); }

void ObservationsWindowTest::summaryFiguresFromTheCsv() {
  QFETCH(QString, file);
  QFETCH(QString, satellite);
  // Per site from orvane-oc's rows: the kept ones' mean and RMS.
  const QList<CsvRow> rows = ParseCsv(RunOc(file).out);
  struct Sums {
    int kept = 0, rejected = 0;
    double ra = 0, dec = 0, ra2 = 0, dec2 = 0;
  };
  std::map<QString, Sums> sites;
  for (const CsvRow& c : rows) {
    Sums& s = sites[c.site];
    if (c.rejected) {
      ++s.rejected;
      continue;
    }
    ++s.kept;
    s.ra += c.ocRa;
    s.dec += c.ocDec;
    s.ra2 += c.ocRa * c.ocRa;
    s.dec2 += c.ocDec * c.ocDec;
  }
  Sums all;
  for (const auto& [site, s] : sites) {
    all.kept += s.kept;
    all.rejected += s.rejected;
    all.ra += s.ra;
    all.dec += s.dec;
    all.ra2 += s.ra2;
    all.dec2 += s.dec2;
  }
  const int siteCount = static_cast<int>(sites.size());
  sites["all"] = all;
  TObservationsForm* w = Open(file);
  QVERIFY(w);
  QCOMPARE(w->Summary->rowCount(), siteCount + 1);  // the sites and all of them
  for (int r = 0; r < w->Summary->rowCount(); ++r) {
    QCOMPARE(w->Summary->item(r, 0)->text(), satellite);
    const QString site = w->Summary->item(r, 1)->text();
    QVERIFY2(sites.count(site), qPrintable(site));
    const Sums& s = sites[site];
    QCOMPARE(w->Summary->item(r, 2)->text().toInt(), s.kept);
    QCOMPARE(w->Summary->item(r, 3)->text().toInt(), s.rejected);
    QVERIFY(s.kept > 0);
    const auto near = [](const QString& text, double v) { return std::abs(text.toDouble() - v) <= 0.0005 + 1e-12; };
    QVERIFY(near(w->Summary->item(r, 4)->text(), s.ra / s.kept));
    QVERIFY(near(w->Summary->item(r, 5)->text(), std::sqrt(s.ra2 / s.kept)));
    QVERIFY(near(w->Summary->item(r, 6)->text(), s.dec / s.kept));
    QVERIFY(near(w->Summary->item(r, 7)->text(), std::sqrt(s.dec2 / s.kept)));
  }
}

void ObservationsWindowTest::badLinesAsOrvaneOcSaysThem() {
  const OcOutput oc = RunOc(kBadLines);
  QVERIFY(oc.errors.size() >= 4);
  TObservationsForm* w = Open(kBadLines);
  QVERIFY(w);
  // Every line orvane-oc says, in its order, and no more.
  QCOMPARE(w->Problems->toPlainText().split('\n'), oc.errors);
  QCOMPARE(w->Model->rowCount(), ParseCsv(oc.out).size());
  QVERIFY(w->Tabs->tabText(2).contains(QString::number(oc.errors.size() - 1)));
}

void ObservationsWindowTest::unreadableFileAsOrvaneOcSaysIt() {
  QTemporaryDir dir;
  for (const QString& path : {dir.filePath("missing.mpc"), dir.path()}) {
    const OcOutput oc = RunOc(path);
    QVERIFY(!oc.errors.isEmpty());
    TObservationsForm* w = Open(path);
    QVERIFY(w);
    QCOMPARE(w->Model->rowCount(), 0);
    QCOMPARE(QString::fromStdString(w->Set().failure), oc.errors.first());
    QVERIFY(w->Status->text().startsWith(oc.errors.first()));
    QCOMPARE(w->Plot->PointAt(QPointF(100, 100)), -1);
  }
}

void ObservationsWindowTest::plotHoverAndClickFindTheObservation() {
  TObservationsForm* w = Open(kLeda);
  QVERIFY(w);
  w->resize(1100, 800);
  QTest::qWait(0);
  ResidualPlotWidget* plot = w->Plot;
  QTRY_VERIFY(plot->width() > 400);
  const chart::ResidualList& r = plot->Residuals();
  // Observations whose point stands alone in the RA panel: the hover names
  // each, a click selects its row, whatever the table's order.
  w->Table->sortByColumn(ObservationsModel::OcDec, Qt::DescendingOrder);
  int tried = 0;
  for (size_t i = 0; i < r.size() && tried < 3; ++i) {
    QPointF at, dec;
    chart::ResidualPointPlaces(r, plot->Page(), i, at, dec);
    bool alone = true;
    for (size_t j = 0; j < r.size() && alone; ++j) {
      QPointF other, d;
      chart::ResidualPointPlaces(r, plot->Page(), j, other, d);
      alone = j == i || QLineF(at, other).length() > 14;
    }
    if (!alone) continue;
    ++tried;
    const QPoint p(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
    // The move straight to the widget: no other window of the test's
    // screen takes it.
    QMouseEvent move(QEvent::MouseMove, QPointF(p), plot->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QTRY_VERIFY(plot->LastHoverText().contains(QString(", line %1:").arg(r[i].line)));
    QTest::mouseClick(plot, Qt::LeftButton, {}, p);
    QCOMPARE(w->SelectedObservation(), int(i));
    QCOMPARE(w->Tabs->currentWidget(), static_cast<QWidget*>(w->Table));
    const QModelIndex row = w->Table->selectionModel()->selectedRows().first();
    QCOMPARE(w->Sorted->index(row.row(), ObservationsModel::Line).data().toLongLong(), r[i].line);
    QCOMPARE(plot->Marked(), int(i));
  }
  QVERIFY(tried > 0);
  // Away from every point: nothing.
  QCOMPARE(plot->HoverText(QPointF(2, 2)), QString());
}

void ObservationsWindowTest::saveAsWritesEachFormat() {
  const OcOutput oc = RunOc(kLeda);
  TObservationsForm* w = Open(kLeda);
  QVERIFY(w);
  QTemporaryDir dir;
  // CSV: what orvane-oc --csv writes, byte for byte.
  QVERIFY(w->SaveTo(dir.filePath("leda.csv")));
  QCOMPARE(ReadBytes(dir.filePath("leda.csv")), oc.out);
  QVERIFY(w->SaveTo(dir.filePath("leda.png")));
  QCOMPARE(QImage(dir.filePath("leda.png")).size(),
           QSize(TObservationsForm::SavedWidth, static_cast<int>(TObservationsForm::SavedWidth * 0.6)));
  QVERIFY(w->SaveTo(dir.filePath("leda.svg")));
  QXmlStreamReader xml(ReadBytes(dir.filePath("leda.svg")));
  int texts = 0;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text")) ++texts;
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY(texts > 10);
  QVERIFY(ReadBytes(dir.filePath("leda.svg")).contains("Leda.dat"));
  QVERIFY(w->SaveTo(dir.filePath("leda.pdf")));
  const QByteArray pdf = ReadBytes(dir.filePath("leda.pdf"));
  QVERIFY(pdf.startsWith("%PDF-"));
  QVERIFY(pdf.trimmed().endsWith("%%EOF"));
  // Another name: refused with a message, nothing written.
  ModalScript script;
  script.Press(QMessageBox::Ok);
  QVERIFY(!w->SaveTo(dir.filePath("leda.jpg")));
  QCOMPARE(script.Seen().size(), 1);
  QVERIFY(!QFile::exists(dir.filePath("leda.jpg")));
}

void ObservationsWindowTest::printsToPdf() {
  const QList<CsvRow> rows = ParseCsv(RunOc(kLeda).out);
  TObservationsForm* w = Open(kLeda);
  QVERIFY(w);
  QTemporaryDir dir;
  const QString path = dir.filePath("printed.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  QVERIFY(w->PrintTo(printer));
  QVERIFY(ReadBytes(path).startsWith("%PDF-"));
  // The text on paper: the summary, and each observation's line with its O−C.
  QProcess text;
  text.start("pdftotext", {"-layout", path, "-"});
  if (!text.waitForStarted()) QSKIP("pdftotext is not installed");
  QVERIFY(text.waitForFinished(60000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  // The plot's title and axis within the page, at a size that fits it.
  QVERIFY2(printed.contains("of Leda.dat"), qPrintable(printed.left(400)));
  QVERIFY(printed.contains("Date (UTC)"));
  QVERIFY(printed.contains("Summary, arcsec"));
  QVERIFY(printed.contains("O-C RAcosD"));
  for (const CsvRow& c : rows) QVERIFY2(printed.contains(QString::asprintf("%+9.3f", c.ocRa).trimmed()), qPrintable(QString::number(c.ocRa)));
}

QTEST_MAIN(ObservationsWindowTest)
#include "observations_window_test.moc"
