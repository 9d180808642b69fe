#include "document/observations_form.h"

#include <QAction>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

#include "core/ephemeris/satellites.h"
#include "platform/dialogs.h"
#include "platform/message_box.h"
#include "platform/text_printer.h"

namespace orvane {
namespace {

QString Signed(double v) { return QString::asprintf("%+.3f", v); }

QString SatelliteText(int moon) {
  QString t = QString::fromStdString(MoonName(moon));
  const char* name = MoonProperName(moon);
  if (name && *name) t += QLatin1Char(' ') + QString::fromUtf8(name);
  return t;
}

}  // namespace

// --- The table ---

ObservationsModel::ObservationsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ObservationsModel::SetSet(std::shared_ptr<const ObservationSet> set) {
  beginResetModel();
  set_ = std::move(set);
  endResetModel();
}

int ObservationsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !set_ ? 0 : static_cast<int>(set_->records.size());
}

int ObservationsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ObservationsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Date: return QStringLiteral("Date (UTC)");
    case Satellite: return QStringLiteral("Satellite");
    case Site: return QStringLiteral("Site");
    case Ra: return QStringLiteral("RA (ICRS)");
    case Dec: return QStringLiteral("Dec (ICRS)");
    case OcRa: return QStringLiteral("O\u2212C RA\u00b7cos \u03b4 (\u2033)");
    case OcDec: return QStringLiteral("O\u2212C Dec (\u2033)");
    case OrbitSigma: return QStringLiteral("Orbit \u03c3 (\u2033)");
    case Mark: return QStringLiteral("Mark");
    case Line: return QStringLiteral("Line");
  }
  return {};
}

QVariant ObservationsModel::data(const QModelIndex& index, int role) const {
  if (!set_ || !index.isValid() || index.row() >= rowCount()) return {};
  const oc::OcRecord& r = set_->records[static_cast<size_t>(index.row())];
  const observations::Observation& o = r.observation;
  if (role == Qt::ForegroundRole) return r.rejected ? QVariant(QColor(170, 0, 0)) : QVariant();
  if (role == Qt::TextAlignmentRole)
    return index.column() >= OcRa && index.column() != Mark ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  if (role == Qt::UserRole) {
    // What the column sorts by.
    switch (index.column()) {
      case Date: return o.jdUtc;
      case Satellite: return o.moon;
      case Site: return QString::fromStdString(o.site);
      case Ra: return o.ra;
      case Dec: return o.dec;
      case OcRa: return r.ocRa;
      case OcDec: return r.ocDec;
      case OrbitSigma: return r.hasOrbitSigma ? r.orbitSigma : -1.0;
      case Mark: return (r.rejected ? 2 : 0) + (r.beyond3Sigma ? 1 : 0);
      case Line: return static_cast<qlonglong>(r.line);
    }
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case Date: return QString::fromStdString(oc::UtcText(o.jdUtc));
    case Satellite: return SatelliteText(o.moon);
    case Site: return QString::fromStdString(o.site);
    case Ra: return QString::fromStdString(oc::SexagesimalText(o.ra, 24.0, 4, false));
    case Dec: return QString::fromStdString(oc::SexagesimalText(o.dec, 360.0, 3, true));
    case OcRa: return Signed(r.ocRa);
    case OcDec: return Signed(r.ocDec);
    case OrbitSigma: return r.hasOrbitSigma ? QString::number(r.orbitSigma, 'f', 3) : QString();
    case Mark: {
      QStringList marks;
      if (r.rejected) marks << QStringLiteral("rejected");
      if (r.beyond3Sigma) marks << QStringLiteral("beyond 3\u03c3");
      return marks.join(QStringLiteral(", "));
    }
    case Line: return static_cast<qlonglong>(r.line);
  }
  return {};
}

// --- The plot ---

ResidualPlotWidget::ResidualPlotWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ResidualPlot"));
  setMouseTracking(true);
  setMinimumSize(300, 200);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

const chart::ResidualList& ResidualPlotWidget::Residuals() const {
  static const chart::ResidualList none;
  return residuals_ ? *residuals_ : none;
}

void ResidualPlotWidget::SetResiduals(const chart::ResidualList* residuals, const QString& title) {
  residuals_ = residuals;
  title_ = title;
  marked_ = -1;
  update();
}

void ResidualPlotWidget::SetMarked(int index) {
  if (index == marked_) return;
  marked_ = index;
  update();
}

int ResidualPlotWidget::PointAt(const QPointF& point) const {
  return chart::ResidualPointAt(Residuals(), Page(), point);
}

QString ResidualPlotWidget::HoverText(const QPointF& point) const {
  const int i = PointAt(point);
  return i < 0 ? QString() : chart::DescribeResidual(Residuals()[static_cast<size_t>(i)]);
}

void ResidualPlotWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  chart::PaintResidualChart(painter, Page(), Residuals(), title_);
  if (marked_ >= 0) {
    QPointF ra, dec;
    chart::ResidualPointPlaces(Residuals(), Page(), static_cast<size_t>(marked_), ra, dec);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::NoBrush);
    for (const QPointF& p : {ra, dec}) painter.drawEllipse(p, 6.0, 6.0);
  }
}

void ResidualPlotWidget::mouseMoveEvent(QMouseEvent* event) {
  const QString text = HoverText(event->position());
  if (text == hover_) return;
  hover_ = text;
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

void ResidualPlotWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int i = PointAt(event->position());
  if (i >= 0) emit PointClicked(i);
}

// --- The window ---

QStringList SummaryRow(int moon, const std::string& site, const observations::OcSummary& s) {
  QStringList cells = {SatelliteText(moon), QString::fromStdString(site), QString::number(s.count),
                       QString::number(s.rejected)};
  if (s.count > 0)
    cells << Signed(s.meanRa) << QString::number(s.rmsRa, 'f', 3) << Signed(s.meanDec)
          << QString::number(s.rmsDec, 'f', 3);
  else
    cells << QString() << QString() << QString() << QString();
  return cells;
}

TObservationsForm::TObservationsForm(const QString& path, const std::string& dataDirectory, QWidget* parent)
    : QMdiSubWindow(parent), path_(path), dataDirectory_(dataDirectory), set_(std::make_shared<ObservationSet>()) {
  setObjectName(QStringLiteral("ObservationsForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Observations ") + QFileInfo(path).fileName());
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Vertical, client);
  Plot = new ResidualPlotWidget(split);
  Tabs = new QTabWidget(split);
  Tabs->setObjectName(QStringLiteral("ObservationsTabs"));

  Table = new QTableView(Tabs);
  Table->setObjectName(QStringLiteral("ObservationsTable"));
  Model = new ObservationsModel(this);
  Sorted = new QSortFilterProxyModel(this);
  Sorted->setSourceModel(Model);
  Sorted->setSortRole(Qt::UserRole);
  Table->setModel(Sorted);
  Table->setSortingEnabled(true);
  Table->sortByColumn(-1, Qt::AscendingOrder);  // the file's order until a heading is clicked
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->verticalHeader()->hide();
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
  Table->horizontalHeader()->setStretchLastSection(true);
  Tabs->addTab(Table, QStringLiteral("&Observations"));

  Summary = new QTableWidget(0, 8, Tabs);
  Summary->setObjectName(QStringLiteral("ObservationsSummary"));
  Summary->setHorizontalHeaderLabels({QStringLiteral("Satellite"), QStringLiteral("Site"), QStringLiteral("Kept"),
                                      QStringLiteral("Rejected"), QStringLiteral("Mean RA\u00b7cos \u03b4"),
                                      QStringLiteral("RMS RA\u00b7cos \u03b4"), QStringLiteral("Mean Dec"),
                                      QStringLiteral("RMS Dec")});
  Summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Summary->verticalHeader()->hide();
  Summary->horizontalHeader()->setStretchLastSection(true);
  Tabs->addTab(Summary, QStringLiteral("&Summary"));

  Problems = new QPlainTextEdit(Tabs);
  Problems->setObjectName(QStringLiteral("ObservationsProblems"));
  Problems->setReadOnly(true);
  Problems->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Tabs->addTab(Problems, QStringLiteral("&Bad lines"));

  split->addWidget(Plot);
  split->addWidget(Tabs);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split, 1);
  Status = new QLabel(client);
  Status->setObjectName(QStringLiteral("ObservationsStatus"));
  Status->setText(QStringLiteral("Computing the O\u2212C of %1\u2026").arg(path));
  layout->addWidget(Status);
  setWidget(client);
  BuildFileMenu();
  menu_ = {{0, File1->menuAction()}};
  resize(1000, 760);

  connect(Plot, &ResidualPlotWidget::PointClicked, this, &TObservationsForm::SelectObservation);
  connect(Table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { Plot->SetMarked(SelectedObservation()); });

  // The O−C off the GUI thread: a large file or a slow disk keeps the
  // program answering.
  watcher_ = new QFutureWatcher<ObservationSet>(this);
  connect(watcher_, &QFutureWatcher<ObservationSet>::finished, this,
          [this] { Show(std::make_shared<ObservationSet>(watcher_->result())); });
  const std::string file = path.toStdString();
  watcher_->setFuture(QtConcurrent::run([file, dataDirectory] { return LoadObservationSet(file, dataDirectory); }));
}

TObservationsForm::~TObservationsForm() {
  // A refit still running is ended, and what it wrote removed.
  if (refit_) {
    refitCancelled_ = true;
    disconnect(refit_, nullptr, this, nullptr);
    refit_->kill();
    refit_->waitForFinished(10000);
    RemoveRefitOutput();
  }
  // The worker holds nothing of the window; it is waited for so that no
  // thread outlives the program's data.
  if (watcher_) {
    disconnect(watcher_, nullptr, this, nullptr);
    watcher_->waitForFinished();
  }
}

void TObservationsForm::Show(std::shared_ptr<const ObservationSet> set) {
  set_ = std::move(set);
  Model->SetSet(set_);
  Plot->SetResiduals(&set_->residuals, QStringLiteral("O\u2212C of ") + QFileInfo(path_).fileName());
  Summary->setRowCount(0);
  const auto addRow = [this](const QStringList& cells) {
    const int row = Summary->rowCount();
    Summary->insertRow(row);
    for (int c = 0; c < cells.size(); ++c) Summary->setItem(row, c, new QTableWidgetItem(cells[c]));
  };
  for (const auto& [moon, s] : set_->satellites) {
    int sites = 0;
    for (const SiteSummary& x : set_->sites)
      if (x.moon == moon) {
        addRow(SummaryRow(moon, x.site, x.summary));
        ++sites;
      }
    if (sites != 1) addRow(SummaryRow(moon, "all", s));
  }
  Summary->resizeColumnsToContents();
  QStringList lines;
  for (const std::string& line : set_->ProblemLines()) lines << QString::fromStdString(line);
  Problems->setPlainText(lines.join(QLatin1Char('\n')));
  Tabs->setTabText(2, set_->problems.empty() ? QStringLiteral("&Bad lines")
                                             : QStringLiteral("&Bad lines (%1)").arg(set_->problems.size()));
  Table->resizeColumnsToContents();
  long long rejected = 0;
  for (const oc::OcRecord& r : set_->records) rejected += r.rejected ? 1 : 0;
  QString status;
  if (!set_->failure.empty()) status = QString::fromStdString(set_->failure) + QStringLiteral(". ");
  status += QStringLiteral("%1 observations, %2 rejected (|O\u2212C| above %3\u2033), %4 bad lines")
                .arg(set_->records.size())
                .arg(rejected)
                .arg(set_->reject, 0, 'f', 3)
                .arg(set_->problems.size());
  if (!set_->anyOrbitSigma && !set_->records.empty()) status += QStringLiteral("; no orbit \u03c3 (no uncertainty files)");
  Status->setText(status);
  loaded_ = true;
  Refit1->setEnabled(!refit_ && !RefitProgram().isEmpty());
  emit Loaded();
}

void TObservationsForm::BuildFileMenu() {
  File1 = new QMenu(QStringLiteral("&File"), this);
  File1->setObjectName(QStringLiteral("ObservationsFile1"));
  New1 = platform::AddMenuItem(File1, "ObservationsNew1", "&New", QKeySequence(Qt::CTRL | Qt::Key_N));
  Open1 = platform::AddMenuItem(File1, "ObservationsOpen1", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O));
  OpenObservations1 = platform::AddMenuItem(File1, "ObservationsOpenObservations1", "Open O&bservations...");
  Close1 = platform::AddMenuItem(File1, "ObservationsClose1", "&Close");
  File1->addSeparator();
  SaveAs1 = platform::AddMenuItem(File1, "ObservationsSaveAs1", "Save &As...");
  File1->addSeparator();
  Print1 = platform::AddMenuItem(File1, "ObservationsPrint1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P));
  File1->addSeparator();
  Refit1 = platform::AddMenuItem(File1, "ObservationsRefit1", "&Refit...");
  DataFolder1 = platform::AddMenuItem(File1, "ObservationsDataFolder1", "&Data Folder...");
  File1->addSeparator();
  Exit1 = platform::AddMenuItem(File1, "ObservationsExit1", "E&xit");
  connect(New1, &QAction::triggered, this, &TObservationsForm::NewRequested);
  connect(Open1, &QAction::triggered, this, &TObservationsForm::OpenRequested);
  connect(OpenObservations1, &QAction::triggered, this, &TObservationsForm::OpenObservationsRequested);
  connect(Close1, &QAction::triggered, this, &QWidget::close);
  connect(SaveAs1, &QAction::triggered, this, &TObservationsForm::SaveAs1Click);
  connect(Print1, &QAction::triggered, this, &TObservationsForm::Print1Click);
  connect(Exit1, &QAction::triggered, this, &TObservationsForm::ExitRequested);
  connect(Refit1, &QAction::triggered, this, &TObservationsForm::Refit1Click);
  connect(DataFolder1, &QAction::triggered, this, &TObservationsForm::DataFolderRequested);
  // Refit only with orvane-fit installed and the observations read, one at a time.
  const auto refitState = [this] { Refit1->setEnabled(loaded_ && !refit_ && !RefitProgram().isEmpty()); };
  connect(File1, &QMenu::aboutToShow, this, refitState);
  refitState();
}

int TObservationsForm::SelectedObservation() const {
  const QModelIndexList rows = Table->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  return Sorted->mapToSource(rows.first()).row();
}

void TObservationsForm::SelectObservation(int index) {
  if (index < 0 || index >= Model->rowCount()) return;
  const QModelIndex at = Sorted->mapFromSource(Model->index(index, 0));
  Tabs->setCurrentWidget(Table);
  Table->selectRow(at.row());
  Table->scrollTo(at);
}

namespace {

bool WriteText(const QString& path, const std::string& text, QString& error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

bool TObservationsForm::SaveTo(const QString& path) {
  QString error;
  bool written = false;
  chart::FileFormat format;
  if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
    written = WriteText(path, set_->Csv(), error);
  } else if (chart::FormatOfPath(path, format)) {
    const QSize size(SavedWidth, static_cast<int>(SavedWidth * 0.6));
    written = chart::WriteResidualChartFile(path, format, size, set_->residuals,
                                            QStringLiteral("O\u2212C of ") + QFileInfo(path_).fileName(), error);
  } else {
    platform::CommandErrorReport(this, QStringLiteral("%1: the name must end in .csv, .png, .svg or .pdf").arg(path));
    return false;
  }
  if (!written) platform::CommandErrorReport(this, path + QStringLiteral(": ") + error);
  return written;
}

void TObservationsForm::SaveAs1Click() {
  const QString path = platform::RunSaveFileDialog(
      this,
      QStringLiteral("CSV table (*.csv) | *.csv | PNG image (*.png) | *.png | SVG drawing (*.svg) | *.svg | "
                     "PDF document (*.pdf) | *.pdf"),
      QString());
  if (path.isEmpty()) return;
  SaveTo(path);
}

bool TObservationsForm::PrintTo(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    platform::CommandErrorReport(this, QStringLiteral("The printer could not be started"));
    return false;
  }
  // The plot across the page's width, dark on white, then the summary and
  // the observations as lines of text in a fixed-pitch face, page after page.
  const QRectF area = platform::PrintableArea(printer);
  // The plot's fonts and lines grow with the page's width in the printer's
  // pixels (on A4, its texts near 6.5 points), and by 1.4 more for paper.
  const QRectF page(area.left(), area.top(), area.width(), std::min(area.height(), area.width() * 0.62));
  chart::PaintResidualChart(painter, page, set_->residuals, QStringLiteral("O\u2212C of ") + QFileInfo(path_).fileName(),
                            1.4);
  QStringList lines;
  lines << QString::fromStdString(oc::SummaryText(set_->satellites, set_->reject)).split(QLatin1Char('\n'));
  lines << QStringLiteral("Per site:");
  for (const SiteSummary& s : set_->sites) lines << SummaryRow(s.moon, s.site, s.summary).join(QStringLiteral("  "));
  lines << QString() << QString::fromStdString(oc::RecordHeading());
  for (const oc::OcRecord& r : set_->records) lines << QString::fromStdString(oc::RecordLine(r));
  const std::vector<std::string> problems = set_->ProblemLines();
  if (!problems.empty()) {
    lines << QString() << QStringLiteral("Bad lines:");
    for (const std::string& p : problems) lines << QString::fromStdString(p);
  }
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(8);
  painter.setFont(font);
  // Small enough that the longest record line fits the page's width.
  const double widest = painter.fontMetrics().horizontalAdvance(QString::fromStdString(oc::RecordHeading()) +
                                                                QStringLiteral("  beyond 3 sigma  rejected"));
  if (widest > area.width()) {
    font.setPointSizeF(8 * area.width() / widest);
    painter.setFont(font);
  }
  const double height = painter.fontMetrics().height() * 1.15;
  double y = page.bottom() + 2 * height;
  for (const QString& line : lines) {
    if (y + height > area.bottom()) {
      if (!printer.newPage()) break;
      y = area.top() + height;
    }
    painter.drawText(QPointF(area.left(), y), line);
    y += height;
  }
  return painter.end();
}

void TObservationsForm::Print1Click() {
  QPrinter& printer = platform::ApplicationPrinter();
  if (!platform::RunPrintDialog(printer, this, windowTitle(), QStringLiteral("ObservationsPrintDialog"))) return;
  PrintTo(printer);
}

}  // namespace orvane
