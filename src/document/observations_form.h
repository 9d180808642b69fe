// The Observations window: a multiple-document child showing one file of
// observations (MPC 80-column or catalogue lines) with their O−C against the
// program's position files, as orvane-oc computes them: the residual plot
// (hover names the observation, a click selects its row), a sortable table
// of the observations, a summary per satellite and site, and the file's bad
// lines as orvane-oc reports them. Its File menu saves the table (CSV, the
// columns of orvane-oc --csv) or the plot (PNG, SVG, PDF) and prints.
#pragma once

#include <QAbstractTableModel>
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
          *Print1 = nullptr, *Exit1 = nullptr;

 public slots:
  void SaveAs1Click();
  void Print1Click();

 signals:
  void Loaded();
  void NewRequested();
  void OpenRequested();
  void OpenObservationsRequested();
  void ExitRequested();

 private:
  void BuildFileMenu();
  void Show(std::shared_ptr<const ObservationSet> set);

  QString path_;
  std::string dataDirectory_;
  std::shared_ptr<const ObservationSet> set_;
  QFutureWatcher<ObservationSet>* watcher_ = nullptr;
  bool loaded_ = false;
  QList<platform::MenuBarItem> menu_;
};

// The summary figures as the window's table shows them: per satellite and
// site, then the satellite's all sites ("all").
QStringList SummaryRow(int moon, const std::string& site, const observations::OcSummary& s);

}  // namespace orvane
