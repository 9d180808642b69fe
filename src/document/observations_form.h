// The Observations window: a multiple-document child showing one file of
// observations (MPC 80-column or catalogue lines) with their O−C against the
// program's position files, as orvane-oc computes them: the residual plot
// (hover names the observation, a click selects its row), a sortable table
// of the observations, a summary per satellite and site, and the file's bad
// lines as orvane-oc reports them. Its File menu saves the table (CSV, the
// columns of orvane-oc --csv) or the plot (PNG, SVG, PDF), prints, and,
// when orvane-fit is installed, refits the orbits to the file into a new
// data folder, showing the O−C before and after side by side.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QFutureWatcher>
#include <QList>
#include <QMdiSubWindow>
#include <QString>
#include <QWidget>
#include <memory>

#include "chart/residual_chart_renderer.h"
#include "document/observations_set.h"
#include "platform/mdi.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QProcess;
class QPushButton;
class QProgressDialog;
class QSortFilterProxyModel;
class QTableView;
class QTableWidget;
class QTabWidget;

namespace orvane {

// The observations as a table: a row each, in the file's order; the
// numbers sort as numbers (Qt::UserRole).
class ObservationsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Date, Satellite, Site, Ra, Dec, OcRa, OcDec, OrbitSigma, Mark, Line, ColumnCount };
  explicit ObservationsModel(QObject* parent = nullptr);
  void SetSet(std::shared_ptr<const ObservationSet> set);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const ObservationSet> set_;
};

// The drawing of the residuals, with the hover naming a point and a click
// choosing it.
class ResidualPlotWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ResidualPlotWidget(QWidget* parent = nullptr);
  void SetResiduals(const chart::ResidualList* residuals, const QString& title);
  QRectF Page() const { return QRectF(rect()); }
  const chart::ResidualList& Residuals() const;
  // The observation under a point (-1: none) and what hovering there shows.
  int PointAt(const QPointF& point) const;
  QString HoverText(const QPointF& point) const;
  QString LastHoverText() const { return hover_; }
  // The point drawn marked (the row selected), -1 for none.
  void SetMarked(int index);
  int Marked() const { return marked_; }

 signals:
  void PointClicked(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const chart::ResidualList* residuals_ = nullptr;
  QString title_, hover_;
  int marked_ = -1;
};

// The O−C of the same observations over the data folder before and after a
// refit, side by side, with the summaries of both; "Use for New Windows"
// makes the new folder the program's data folder.
class TRefitComparison : public QDialog {
  Q_OBJECT
 public:
  TRefitComparison(std::shared_ptr<const ObservationSet> before, std::shared_ptr<const ObservationSet> after,
                   QWidget* parent = nullptr);
  const ObservationSet& Before() const { return *before_; }
  const ObservationSet& After() const { return *after_; }
  ResidualPlotWidget *BeforePlot = nullptr, *AfterPlot = nullptr;
  QTableWidget* Figures = nullptr;
  QPushButton* UseFolder = nullptr;

 signals:
  void UseFolderClicked(const QString& directory);

 private:
  std::shared_ptr<const ObservationSet> before_, after_;
};

class TObservationsForm : public QMdiSubWindow, public platform::MenuOwner {
  Q_OBJECT
 public:
  // Opens `path` over the position files of `dataDirectory` (empty: the
  // data search path); the O−C is computed on a worker thread and shown
  // when done (Loaded).
  TObservationsForm(const QString& path, const std::string& dataDirectory, QWidget* parent = nullptr);
  ~TObservationsForm() override;

  QList<platform::MenuBarItem> ChildMenuItems() const override { return menu_; }

  bool IsLoaded() const { return loaded_; }
  const ObservationSet& Set() const { return *set_; }
  QString Path() const { return path_; }

  // Writes the table (.csv) or the plot (.png, .svg, .pdf); false after
  // telling the user what went wrong.
  bool SaveTo(const QString& path);
  // Prints the plot, the summary and the table on `printer`; false after
  // telling the user what went wrong.
  bool PrintTo(QPrinter& printer);
  // Selects the observation's row (the table's order as sorted) and shows it.
  void SelectObservation(int index);
  // The observation of the row selected, -1 for none.
  int SelectedObservation() const;

  static constexpr int SavedWidth = 1400;  // pixels (points for PDF); the height is 0.6 of it

  ResidualPlotWidget* Plot = nullptr;
  QTabWidget* Tabs = nullptr;
  QTableView* Table = nullptr;
  ObservationsModel* Model = nullptr;
  QSortFilterProxyModel* Sorted = nullptr;
  QTableWidget* Summary = nullptr;
  QPlainTextEdit* Problems = nullptr;
  QLabel* Status = nullptr;
  QMenu* File1 = nullptr;
  QAction *New1 = nullptr, *Open1 = nullptr, *OpenObservations1 = nullptr, *Close1 = nullptr, *SaveAs1 = nullptr,
          *Print1 = nullptr, *Refit1 = nullptr, *DataFolder1 = nullptr, *Exit1 = nullptr;
  QProgressDialog* RefitProgress = nullptr;     // while orvane-fit runs
  QPointer<TRefitComparison> Comparison;        // the last refit's before and after

  // orvane-fit beside the program's executable, else on PATH; empty when
  // neither has it.
  static QString RefitProgram();
  // Runs orvane-fit on the window's file with the window's data folder and
  // --out `outFolder` (a new or empty folder), with a progress dialog whose
  // Cancel ends it; once it has written the folder, the O−C over it is
  // computed and shown beside the O−C before (Comparison). False, after
  // telling the user why, when it cannot start.
  bool StartRefit(const QString& outFolder);
  bool RefitRunning() const { return refit_ != nullptr; }
  // What orvane-fit said on its standard error so far, line by line.
  QStringList RefitLog() const { return refitLog_; }

 public slots:
  void SaveAs1Click();
  void Print1Click();
  // Asks for the folder to write and starts the refit.
  void Refit1Click();
  void CancelRefit();

 signals:
  void Loaded();
  void NewRequested();
  void OpenRequested();
  void OpenObservationsRequested();
  void ExitRequested();
  void DataFolderRequested();
  // The user asked for `directory` to be the data folder of new windows.
  void DataFolderChosen(const QString& directory);
  // A refit ended: `ok` once the comparison shows, else cancelled or failed
  // (`message` said to the user; empty for a cancel).
  void RefitEnded(bool ok, const QString& message);

 private:
  void BuildFileMenu();
  void Show(std::shared_ptr<const ObservationSet> set);
  void RefitFinished(int exitCode, bool crashed);
  // Removes what the refit put in its folder: the folder itself when it was
  // made by the refit, else its entries (it was empty before).
  void RemoveRefitOutput();

  QString path_;
  std::string dataDirectory_;
  std::shared_ptr<const ObservationSet> set_;
  QFutureWatcher<ObservationSet>* watcher_ = nullptr;
  bool loaded_ = false;
  QProcess* refit_ = nullptr;
  QString refitOut_;
  bool refitOutExisted_ = false, refitCancelled_ = false;
  QStringList refitLog_;
  QByteArray refitPending_;
  QList<platform::MenuBarItem> menu_;
};

// The summary figures as the window's table shows them: per satellite and
// site, then the satellite's all sites ("all").
QStringList SummaryRow(int moon, const std::string& site, const observations::OcSummary& s);

}  // namespace orvane
