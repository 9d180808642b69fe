/*
 * Computes a night's plan from a document's parameters and shows it as a chart above a table, with
 * saving and printing. ComputeWindowPlan produces the NightChart, and TPlanForm::Show hands it to
 * the drawing and the table together, at construction and again when the document signals a
 * change. The drawing widget keeps the chart that SaveTo and PrintTo read back, while the printed
 * table is taken from the table widget's own cells.
 */
#include "document/plan_form.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/chart_file.h"
#include "chart/night_chart_renderer.h"
#include "core/errors.h"
#include "core/ephemeris/satellites.h"
#include "core/observing/sun_moon.h"
#include "document/edit_form.h"
#include "document/go_input.h"
#include "platform/dialogs.h"
#include "platform/message_box.h"
#include "platform/text_printer.h"
#include "state/run_state.h"

namespace orvane {

// The range check comes first, so MoonOfSatellite is called only with 1 to SatelliteCount.
int MarkedMoon(const WindowParameters& parameters) {
  return parameters.Satellite >= 1 && parameters.Satellite <= SatelliteCount ? MoonOfSatellite(parameters.Satellite)
                                                                              : 0;
}

NightChart ComputeWindowPlan(const WindowParameters& parameters) {
  // Checked before anything is read, since request.Location is dereferenced further down.
  if (!parameters.Topocentric) throw Error("The plan needs a site: choose Topocentric and a site");
  const int marked = MarkedMoon(parameters);
  // The request needs one satellite, so 6 stands in when none is marked. Only its location and
  // start date are used below, and the planned list is 6 to 13 either way.
  const TableRequest request = ReadWindowRequest(parameters, marked != 0 ? marked : 6);
  SunMoonFiles sunMoon(RunState.Positions);
  Planner planner(RunState.Positions, sunMoon, request.Location->site);
  const TDateRec& d = request.Start.date;
  const NightPlan plan = planner.Plan(d.Year, d.Month, d.Day, {6, 7, 8, 9, 10, 11, 12, 13});
  NightChart chart = ComputeNightChart(planner, plan);
  // The planner receives only Location->site, so the name is put into the chart here.
  chart.siteName = request.Location->name;
  return chart;
}

// --- The drawing ---

NightChartWidget::NightChartWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("NightChart"));
  // Without tracking, Qt sends move events only while a button is held, and hovering would show
  // nothing.
  setMouseTracking(true);
  setMinimumSize(300, 200);
  // Qt no longer erases the background before a paint, so PaintNightChart has to cover the whole
  // page.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void NightChartWidget::SetChart(const NightChart& chart) {
  chart_ = chart;
  update();
}

void NightChartWidget::SetMarked(int moon) {
  if (moon == marked_) return;
  marked_ = moon;
  update();
}

// The first call finds the curve near the point, the second turns the point into a time; the
// altitude it also returns is not needed. Page() must be the rectangle paintEvent draws into, or
// the hover would not match the curves on screen.
QString NightChartWidget::HoverText(const QPointF& point) const {
  const AltitudeCurve* curve = chart::NightCurveAt(chart_, Page(), point);
  double ut, altitude;
  if (!curve || !chart::NightChartPointAt(chart_, Page(), point, ut, altitude)) return QString();
  return chart::DescribeNightPoint(chart_, *curve, ut);
}

void NightChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  chart::PaintNightChart(painter, Page(), chart_, 1.0, marked_);
}

void NightChartWidget::mouseMoveEvent(QMouseEvent* event) {
  const QString text = HoverText(event->position());
  // Moves that leave the text unchanged stop here, so the tip is not shown again for every pixel.
  if (text == hover_) return;
  hover_ = text;
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

// --- The window ---

namespace {

// Skips the ten-character date and its separator: "2024-03-05T21:47:10" gives "21:47", the seconds
// cut off and not rounded.
QString Clock(double ut) { return QString::fromStdString(IsoTime(ut).substr(11, 5)); }

const QColor MarkedRowGround(255, 236, 179);

// The table's rows, one a satellite in the chart's order; the row of
// `marked` bold on a pale ground.
void FillWindows(QTableWidget* table, const NightChart& chart, int marked) {
  // Removing the rows deletes their items, so nothing of an earlier plan survives a refill.
  table->setRowCount(0);
  for (const AltitudeCurve& curve : chart.curves) {
    // Moon 0 gets no row, so a row number can differ from the curve's index; the row is therefore
    // taken from rowCount().
    if (curve.moon == 0) continue;
    const int row = table->rowCount();
    table->insertRow(row);
    QStringList cells = {QString::fromStdString(curve.label)};
    if (curve.hasWindow) {
      cells << Clock(curve.start) << Clock(curve.end) << Clock(curve.best)
            << QString::number(curve.bestAltitude, 'f', 1) << QString::number(curve.vMagnitude, 'f', 2);
    } else {
      // The blanks keep the row at six cells, so the marked ground below reaches every column.
      cells << QStringLiteral("not observable") << QString() << QString() << QString() << QString();
    }
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (curve.moon == marked) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
        item->setBackground(MarkedRowGround);
      }
      // The table takes ownership of the item.
      table->setItem(row, c, item);
    }
  }
}

}  // namespace

// The widgets and the menu are built before the first Show, which writes to Drawing, Windows and
// Status. A null document gives a plan without a marked satellite that follows nothing.
TPlanForm::TPlanForm(TEditForm* document, const NightChart& chart, QWidget* parent)
    : QMdiSubWindow(parent), document_(document) {
  setObjectName(QStringLiteral("PlanForm"));
  // Closing deletes the window, so a plain pointer to it must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Vertical, client);
  Drawing = new NightChartWidget(split);
  Windows = new QTableWidget(0, 6, split);
  Windows->setObjectName(QStringLiteral("PlanWindows"));
  Windows->setHorizontalHeaderLabels({QStringLiteral("Satellite"), QStringLiteral("From (UT)"), QStringLiteral("To"),
                                      QStringLiteral("Best"), QStringLiteral("Altitude"), QStringLiteral("V")});
  Windows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Windows->verticalHeader()->hide();
  Windows->horizontalHeader()->setStretchLastSection(true);
  split->addWidget(Drawing);
  split->addWidget(Windows);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  Status = new QLabel(client);
  Status->setObjectName(QStringLiteral("PlanStatus"));
  layout->addWidget(Status);
  setWidget(client);
  BuildFileMenu();
  menu_ = {{0, File1->menuAction()}};
  Show(chart, document ? MarkedMoon(document->Parameters()) : 0);
  if (document) connect(document, &TEditForm::ParametersChanged, this, &TPlanForm::FollowDocument);
  resize(900, 700);
}

TPlanForm::~TPlanForm() = default;

void TPlanForm::Show(const NightChart& chart, int marked) {
  Drawing->SetChart(chart);
  Drawing->SetMarked(marked);
  FillWindows(Windows, chart, marked);
  // Only the chart title's part before its first colon is kept: "A: B" would give "Plan A".
  setWindowTitle(QStringLiteral("Plan ") + chart::NightChartTitle(chart).section(QLatin1Char(':'), 0, 0));
  // A plan that succeeds removes the message of an earlier failure.
  Status->clear();
}

void TPlanForm::FollowDocument() {
  // The QPointer turns null when the document is destroyed; the last plan then simply stays.
  if (!document_) return;
  try {
    const WindowParameters parameters = document_->Parameters();
    // Both arguments are evaluated before Show starts, so a throw from ComputeWindowPlan leaves
    // the drawing, table and title untouched.
    Show(ComputeWindowPlan(parameters), MarkedMoon(parameters));
  } catch (...) {
    Status->setText(platform::ErrorMessage(std::current_exception()));
  }
}

void TPlanForm::BuildFileMenu() {
  File1 = new QMenu(QStringLiteral("&File"), this);
  File1->setObjectName(QStringLiteral("PlanFile1"));
  New1 = platform::AddMenuItem(File1, "PlanNew1", "&New", QKeySequence(Qt::CTRL | Qt::Key_N));
  Open1 = platform::AddMenuItem(File1, "PlanOpen1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O));
  Close1 = platform::AddMenuItem(File1, "PlanClose1", "&Close");
  File1->addSeparator();
  SaveAs1 = platform::AddMenuItem(File1, "PlanSaveAs1", "Save &As...");
  File1->addSeparator();
  Print1 = platform::AddMenuItem(File1, "PlanPrint1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P));
  File1->addSeparator();
  Exit1 = platform::AddMenuItem(File1, "PlanExit1", "E&xit");
  // New, Open and Exit are passed on as signals for others to act on; Close, Save As and Print are
  // handled by this window.
  connect(New1, &QAction::triggered, this, &TPlanForm::NewRequested);
  connect(Open1, &QAction::triggered, this, &TPlanForm::OpenRequested);
  connect(Close1, &QAction::triggered, this, &QWidget::close);
  connect(SaveAs1, &QAction::triggered, this, &TPlanForm::SaveAs1Click);
  connect(Print1, &QAction::triggered, this, &TPlanForm::Print1Click);
  connect(Exit1, &QAction::triggered, this, &TPlanForm::ExitRequested);
}

bool TPlanForm::SaveTo(const QString& path) {
  chart::FileFormat format;
  if (!chart::FormatOfPath(path, format)) {
    platform::CommandErrorReport(this, QStringLiteral("%1: the name must end in .png, .svg or .pdf").arg(path));
    return false;
  }
  QString error;
  // A width of 1200 gives a height of 1200 * 0.6 = 720.
  const QSize size(SavedWidth, static_cast<int>(SavedWidth * 0.6));
  if (!chart::WriteNightChartFile(path, format, size, Drawing->Chart(), error, Drawing->Marked())) {
    platform::CommandErrorReport(this, path + QStringLiteral(": ") + error);
    return false;
  }
  return true;
}

void TPlanForm::SaveAs1Click() {
  const QString path = platform::RunSaveFileDialog(
      this, QStringLiteral("PNG image (*.png) | *.png | SVG drawing (*.svg) | *.svg | PDF document (*.pdf) | *.pdf"),
      QString());
  // An empty path means that no file was chosen. SaveTo reports its own failures, so its result is
  // not needed here.
  if (path.isEmpty()) return;
  SaveTo(path);
}

void TPlanForm::Print1Click() {
  QPrinter& printer = platform::ApplicationPrinter();
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PlanPrintDialog"));
  if (dialog.exec() != QDialog::Accepted) return;
  PrintTo(printer);
}

bool TPlanForm::PrintTo(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    platform::CommandErrorReport(this, QStringLiteral("The printer could not be started"));
    return false;
  }
  // The chart across the page's width, dark lines on white, then the
  // windows' table as lines of text under it, the marked satellite's bold.
  // The chart is drawn as on a screen 700 pixels wide and the whole scaled
  // to the page: its texts and lines keep their proportions to the chart
  // (on A4 near 8.5 points), where drawing into the printer's own pixels
  // would grow the texts with the page's width once more.
  const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
  const QSizeF drawn(700.0, 440.0);
  // With a printable width of 4200 pixels toPage is 6, and the chart takes 440 * 6 = 2640 pixels
  // of height.
  const double toPage = area.width() / drawn.width();
  painter.save();
  painter.scale(toPage, toPage);
  chart::PaintNightChart(painter, QRectF(QPointF(0, 0), drawn), Drawing->Chart(), 1.0, Drawing->Marked());
  painter.restore();
  QFont font = painter.font();
  font.setPointSizeF(10);
  painter.setFont(font);
  // restore() has removed the scale, so positions are in printer pixels again: the chart's height
  // is multiplied by toPage, and two text heights are left under it.
  double y = drawn.height() * toPage + painter.fontMetrics().height() * 2;
  QFont bold = font;
  bold.setBold(true);
  // The table's cells in columns as wide as their widest text, in bold.
  auto cell = [&](int r, int c) -> QString {
    const QTableWidgetItem* item = r < 0 ? Windows->horizontalHeaderItem(c) : Windows->item(r, c);
    return item ? item->text() : QString();
  };
  // The metrics are bound to the printer, since widths measured for the screen would not fit its
  // resolution.
  const QFontMetricsF wide(bold, painter.device());
  // left[c] is where column c starts, a running sum: widths of 300 and 200, gaps included, give 0,
  // 300, 500. Row -1 stands for the headings here and below.
  std::vector<double> left(Windows->columnCount() + 1, 0.0);
  for (int c = 0; c < Windows->columnCount(); ++c) {
    double w = 0;
    for (int r = -1; r < Windows->rowCount(); ++r) w = std::max(w, wide.horizontalAdvance(cell(r, c)));
    left[c + 1] = left[c] + w + wide.horizontalAdvance(QStringLiteral("   "));
  }
  const double line = painter.fontMetrics().height() * 1.3;
  for (int r = -1; r < Windows->rowCount(); ++r) {
    // The marked row is recognised by the bold font that FillWindows gave its first cell, so the
    // two must change together.
    const bool marked = r >= 0 && Windows->item(r, 0) && Windows->item(r, 0)->font().bold();
    painter.setFont(marked ? bold : font);
    // y is the text's baseline. A row past the printable height starts a new page one line down;
    // if that page cannot be started, the rows stop and painter.end() still closes the job.
    if (y > area.height()) {
      if (!printer.newPage()) break;
      y = line;
    }
    for (int c = 0; c < Windows->columnCount(); ++c) painter.drawText(QPointF(left[c], y), cell(r, c));
    y += line;
  }
  return painter.end();
}

}  // namespace orvane
