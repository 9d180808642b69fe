// The Plan window: a multiple-document child that shows, for a document
// window's site and start date, the night's altitude chart of Jupiter and
// J6 to J13 (night_chart_renderer.h) and the table of the satellites'
// windows under it. It follows its document: a change of the document's
// satellite, site, date or time scale draws the plan again. Its File menu
// saves the chart (PNG, SVG, PDF) or prints it with the table; hovering a
// curve tells its instant, altitude and magnitude. The document's own
// satellite stands out: its curve drawn thick, its row of the table bold.
#pragma once

#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include "core/observing/night_chart.h"
#include "platform/mdi.h"

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QTableWidget;

namespace orvane {

class TEditForm;
struct WindowParameters;

// The drawing of a night's chart, with the hover of its curves.
class NightChartWidget : public QWidget {
  Q_OBJECT
 public:
  explicit NightChartWidget(QWidget* parent = nullptr);
  void SetChart(const NightChart& chart);
  const NightChart& Chart() const { return chart_; }
  // The satellite drawn to stand out (6 to 13; 0: none).
  void SetMarked(int moon);
  int Marked() const { return marked_; }
  QRectF Page() const { return QRectF(rect()); }
  // What hovering at a point shows (empty away from any curve).
  QString HoverText(const QPointF& point) const;
  QString LastHoverText() const { return hover_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  NightChart chart_;
  int marked_ = 0;
  QString hover_;
};

class TPlanForm : public QMdiSubWindow, public platform::MenuOwner {
  Q_OBJECT
 public:
  // The plan of `document`'s parameters, computed already (`chart`).
  TPlanForm(TEditForm* document, const NightChart& chart, QWidget* parent = nullptr);
  ~TPlanForm() override;

  QList<platform::MenuBarItem> ChildMenuItems() const override { return menu_; }

  // Shows `chart`: the drawing, the table and the title, with satellite
  // `marked` (6 to 13; 0: none) standing out in the drawing and the table.
  void Show(const NightChart& chart, int marked);
  // Writes the chart to a .png, .svg or .pdf file; false after telling the
  // user what went wrong.
  bool SaveTo(const QString& path);
  // The chart and the table of windows on `printer`'s page; false (with a
  // message) when the printer cannot be started.
  bool PrintTo(QPrinter& printer);
  // The width (pixels, points for PDF) of saved pictures; the height is 0.6 of it.
  static constexpr int SavedWidth = 1200;

  NightChartWidget* Drawing = nullptr;
  QTableWidget* Windows = nullptr;
  QLabel* Status = nullptr;  // why the plan could not follow its document, else empty
  QMenu* File1 = nullptr;
  QAction *New1 = nullptr, *Open1 = nullptr, *Close1 = nullptr, *SaveAs1 = nullptr, *Print1 = nullptr,
          *Exit1 = nullptr;

 public slots:
  void SaveAs1Click();
  void Print1Click();
  // Computes the plan of the document's parameters again and shows it; on
  // a failure (the document geocentric, a site value unreadable) keeps the
  // last plan and says why in the status line.
  void FollowDocument();

 signals:
  void NewRequested();
  void OpenRequested();
  void ExitRequested();

 private:
  void BuildFileMenu();

  QPointer<TEditForm> document_;
  QList<platform::MenuBarItem> menu_;
};

// The Plan command's plan: the night beginning on the evening of the
// document's start date at its site, for J6 to J13 with the planner's
// defaults, over the windows' ephemeris (RunState.Positions) and the
// shipped SUN.XYZ and MOON.XYZ. Throws orvane::Error for a geocentric
// document ("the plan needs a site"), a site or date that cannot be read, or
// a position file missing.
NightChart ComputeWindowPlan(const WindowParameters& parameters);

// The satellite (6 to 13) checked in `parameters`; 0 when none is.
int MarkedMoon(const WindowParameters& parameters);

}  // namespace orvane
