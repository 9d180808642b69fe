// Refit... of the Observations window: orvane-fit run on the window's file
// into a new data folder, its progress and Cancel, then the O−C before and
// after side by side.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <map>

#include "core/errors.h"
#include "core/ephemeris/data_search.h"
#include "document/observations_form.h"
#include "state/run_state.h"
#include "platform/message_box.h"

namespace orvane {
namespace {

const char* const kRefitProgram = "orvane-fit";

// The folder the window's position files come from: the one it was given,
// else where the data search path finds them.
QString FolderOf(const std::string& dataDirectory) {
  if (!dataDirectory.empty()) return QFileInfo(QString::fromStdString(dataDirectory)).absoluteFilePath();
  try {
    return QString::fromStdString(FindDataDirectory("BARYCENT.XYZ", DataSearchPath()).path);
  } catch (const IoError&) {
    return {};
  }
}

QString Rms(const observations::OcSummary* s, bool ra) {
  if (!s || s->count == 0) return QString();
  return QString::number(ra ? s->rmsRa : s->rmsDec, 'f', 3);
}

}  // namespace

// --- Before and after ---

TRefitComparison::TRefitComparison(std::shared_ptr<const ObservationSet> before,
                                   std::shared_ptr<const ObservationSet> after, QWidget* parent)
    : QDialog(parent), before_(std::move(before)), after_(std::move(after)) {
  setObjectName(QStringLiteral("RefitComparison"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Refit: O\u2212C before and after"));
  auto* layout = new QVBoxLayout(this);
  auto* plots = new QHBoxLayout;
  const QString name = QFileInfo(QString::fromStdString(before_->path)).fileName();
  BeforePlot = new ResidualPlotWidget(this);
  BeforePlot->SetResiduals(&before_->residuals, QStringLiteral("Before: %1 over %2")
                                                    .arg(name, QString::fromStdString(before_->dataDirectory)));
  AfterPlot = new ResidualPlotWidget(this);
  AfterPlot->SetResiduals(&after_->residuals, QStringLiteral("After: %1 over %2")
                                                  .arg(name, QString::fromStdString(after_->dataDirectory)));
  plots->addWidget(BeforePlot, 1);
  plots->addWidget(AfterPlot, 1);
  layout->addLayout(plots, 3);

  // Per satellite and site: the kept, rejected and RMS of both.
  std::map<std::pair<int, std::string>, std::pair<const observations::OcSummary*, const observations::OcSummary*>> rows;
  for (const SiteSummary& s : before_->sites) rows[{s.moon, s.site}].first = &s.summary;
  for (const SiteSummary& s : after_->sites) rows[{s.moon, s.site}].second = &s.summary;
  Figures = new QTableWidget(0, 8, this);
  Figures->setObjectName(QStringLiteral("RefitFigures"));
  Figures->setHorizontalHeaderLabels({QStringLiteral("Satellite"), QStringLiteral("Site"), QStringLiteral("Kept before"),
                                      QStringLiteral("Kept after"), QStringLiteral("RMS RA\u00b7cos \u03b4 before"),
                                      QStringLiteral("after"), QStringLiteral("RMS Dec before"), QStringLiteral("after")});
  Figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Figures->verticalHeader()->hide();
  for (const auto& [key, pair] : rows) {
    const int row = Figures->rowCount();
    Figures->insertRow(row);
    const auto& [b, a] = pair;
    const QStringList cells = {SummaryRow(key.first, key.second, {}).first(), QString::fromStdString(key.second),
                               b ? QString::number(b->count) : QString(), a ? QString::number(a->count) : QString(),
                               Rms(b, true), Rms(a, true), Rms(b, false), Rms(a, false)};
    for (int c = 0; c < cells.size(); ++c) Figures->setItem(row, c, new QTableWidgetItem(cells[c]));
  }
  Figures->resizeColumnsToContents();
  layout->addWidget(Figures, 1);

  auto* buttons = new QDialogButtonBox(this);
  UseFolder = buttons->addButton(QStringLiteral("&Use for New Windows"), QDialogButtonBox::AcceptRole);
  UseFolder->setObjectName(QStringLiteral("RefitUseFolder"));
  UseFolder->setToolTip(QStringLiteral("Read the position files of %1 from now on")
                            .arg(QString::fromStdString(after_->dataDirectory)));
  buttons->addButton(QDialogButtonBox::Close);
  connect(UseFolder, &QPushButton::clicked, this, [this] {
    emit UseFolderClicked(QString::fromStdString(after_->dataDirectory));
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(1200, 700);
}

// --- The refit ---

QString TObservationsForm::RefitProgram() {
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kRefitProgram));
  const QFileInfo info(beside);
  if (info.isFile() && info.isExecutable()) return beside;
  return QStandardPaths::findExecutable(QString::fromLatin1(kRefitProgram));
}

void TObservationsForm::Refit1Click() {
  if (RefitProgram().isEmpty()) {
    platform::CommandErrorReport(this, QStringLiteral("Refit needs orvane-fit, which is neither beside the program nor on the PATH"));
    return;
  }
  QFileDialog dialog(this, QStringLiteral("Refit: the New Data Folder"));
  dialog.setObjectName(QStringLiteral("RefitFolderDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  StartRefit(dialog.selectedFiles().first());
}

bool TObservationsForm::StartRefit(const QString& outFolder) {
  const QString program = RefitProgram();
  if (program.isEmpty()) {
    platform::CommandErrorReport(this, QStringLiteral("Refit needs orvane-fit, which is neither beside the program nor on the PATH"));
    return false;
  }
  if (refit_) return false;
  const QString data = FolderOf(dataDirectory_);
  if (data.isEmpty()) {
    platform::CommandErrorReport(this, QStringLiteral("The position files were not found: there is no data folder to refit"));
    return false;
  }
  const QFileInfo out(outFolder);
  const QString outPath = out.absoluteFilePath();
  // A new folder, or an empty one: nothing of the user's can be replaced,
  // and a cancel or a failure removes only what the refit wrote.
  if (out.exists() && !out.isDir()) {
    platform::CommandErrorReport(this, QStringLiteral("%1 is a file, not a folder").arg(outPath));
    return false;
  }
  if (out.exists() && !QDir(outPath).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    platform::CommandErrorReport(this, QStringLiteral("%1 is not empty: choose a new or empty folder for the refitted data").arg(outPath));
    return false;
  }
  if (out.exists() && QFileInfo(data).canonicalFilePath() == out.canonicalFilePath()) {
    platform::CommandErrorReport(this, QStringLiteral("%1 is the data folder itself: choose another").arg(outPath));
    return false;
  }
  refitOut_ = outPath;
  refitOutExisted_ = out.exists();
  refitCancelled_ = false;
  refitLog_.clear();
  refitPending_.clear();

  refit_ = new QProcess(this);
  refit_->setProgram(program);
  refit_->setArguments({QStringLiteral("--data"), data, QStringLiteral("--out"), outPath, path_});
  refit_->setProcessChannelMode(QProcess::SeparateChannels);
  refit_->setStandardOutputFile(QProcess::nullDevice());

  RefitProgress = new QProgressDialog(QStringLiteral("Refitting the orbits to %1\u2026").arg(QFileInfo(path_).fileName()),
                                      QStringLiteral("Cancel"), 0, 0, this);
  RefitProgress->setObjectName(QStringLiteral("RefitProgress"));
  RefitProgress->setWindowTitle(QStringLiteral("Refit"));
  // Not modal: the program goes on meanwhile, this window's Refit waiting.
  RefitProgress->setWindowModality(Qt::NonModal);
  RefitProgress->setMinimumDuration(0);
  RefitProgress->setAutoClose(false);
  RefitProgress->setAutoReset(false);
  connect(RefitProgress, &QProgressDialog::canceled, this, &TObservationsForm::CancelRefit);

  // orvane-fit's progress, a line at a time, on the dialog.
  connect(refit_, &QProcess::readyReadStandardError, this, [this] {
    refitPending_ += refit_->readAllStandardError();
    qsizetype end;
    while ((end = refitPending_.indexOf('\n')) >= 0) {
      const QString line = QString::fromLocal8Bit(refitPending_.left(end));
      refitPending_.remove(0, end + 1);
      refitLog_ << line;
      if (RefitProgress) RefitProgress->setLabelText(line);
    }
  });
  connect(refit_, &QProcess::finished, this,
          [this](int code, QProcess::ExitStatus status) { RefitFinished(code, status == QProcess::CrashExit); });
  connect(refit_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) RefitFinished(-1, true);
  });
  Refit1->setEnabled(false);
  refit_->start();
  RefitProgress->show();
  return true;
}

void TObservationsForm::CancelRefit() {
  if (!refit_) return;
  refitCancelled_ = true;
  refit_->kill();  // finished follows, which tidies up
}

void TObservationsForm::RemoveRefitOutput() {
  if (refitOut_.isEmpty()) return;
  QDir out(refitOut_);
  if (!out.exists()) return;
  if (!refitOutExisted_) {
    out.removeRecursively();
    return;
  }
  for (const QFileInfo& entry : out.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (entry.isDir() && !entry.isSymLink())
      QDir(entry.absoluteFilePath()).removeRecursively();
    else
      out.remove(entry.fileName());
  }
}

void TObservationsForm::RefitFinished(int exitCode, bool crashed) {
  if (!refit_) return;
  QProcess* process = refit_;
  refit_ = nullptr;
  if (!refitPending_.isEmpty()) refitLog_ << QString::fromLocal8Bit(refitPending_);
  refitPending_.clear();
  process->deleteLater();
  if (RefitProgress) {
    RefitProgress->disconnect(this);
    RefitProgress->close();
    RefitProgress->deleteLater();
    RefitProgress = nullptr;
  }
  Refit1->setEnabled(!RefitProgram().isEmpty());
  if (refitCancelled_) {
    RemoveRefitOutput();
    emit RefitEnded(false, QString());
    return;
  }
  // Written: exit status 0, or 1 for lines that could not be read once the
  // folder is complete (orvane-fit says "wrote" last).
  std::string why;
  const bool wrote = !crashed && (exitCode == 0 || (exitCode == 1 && !refitLog_.isEmpty() &&
                                                    refitLog_.last().startsWith(QLatin1String("orvane-fit: wrote"))));
  if (!wrote || !CheckDataFolder(refitOut_.toStdString(), why)) {
    RemoveRefitOutput();
    QString message = crashed && exitCode == -1 ? QStringLiteral("orvane-fit could not be started")
                      : crashed                 ? QStringLiteral("orvane-fit ended abnormally")
                                                : QStringLiteral("orvane-fit failed (exit status %1)").arg(exitCode);
    if (wrote) message = QStringLiteral("orvane-fit's folder cannot be read: %1").arg(QString::fromLocal8Bit(why));
    const QStringList tail = refitLog_.mid(std::max<qsizetype>(0, refitLog_.size() - 6));
    if (!tail.isEmpty()) message += QStringLiteral(":\n") + tail.join(QLatin1Char('\n'));
    platform::CommandErrorReport(this, message);
    emit RefitEnded(false, message);
    return;
  }
  // The same observations over the new folder, off the GUI thread.
  auto* watcher = new QFutureWatcher<ObservationSet>(this);
  const std::string file = path_.toStdString(), folder = refitOut_.toStdString();
  const double reject = set_->reject;
  connect(watcher, &QFutureWatcher<ObservationSet>::finished, this, [this, watcher] {
    auto after = std::make_shared<ObservationSet>(watcher->result());
    watcher->deleteLater();
    auto before = set_;
    // The folder before, as it was found.
    if (before->dataDirectory.empty()) {
      auto named = std::make_shared<ObservationSet>(*before);
      named->dataDirectory = FolderOf({}).toStdString();
      before = named;
    }
    Comparison = new TRefitComparison(before, after, this);
    connect(Comparison, &TRefitComparison::UseFolderClicked, this, &TObservationsForm::DataFolderChosen);
    Comparison->show();
    emit RefitEnded(true, QString());
  });
  watcher->setFuture(QtConcurrent::run([file, folder, reject] { return LoadObservationSet(file, folder, reject); }));
}

}  // namespace orvane
