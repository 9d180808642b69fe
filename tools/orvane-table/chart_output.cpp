#include "chart_output.h"

#include <QGuiApplication>
#include <QString>
#include <memory>

#include "chart/chart_file.h"
#include "chart/chart_view.h"
#include "core/chart/chart_scene.h"
#include "core/ephemeris/errors.h"
#include "core/state/run_state.h"

namespace orvane::table {

void WriteChart(const Options& options, const TablePlan& plan) {
  ChartScene scene = ComputeChartScene(RunState.Positions, plan);
  scene.siteName = options.go.Topocentric ? options.go.SiteName : std::string();
  // Fonts and painting need an application object; the offscreen platform
  // needs no display.
  std::unique_ptr<QGuiApplication> app;
  if (!QGuiApplication::instance()) {
    static int argc = 3;
    static char arg0[] = "orvane-table", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  chart::ChartView view;
  if (!chart::Orientation::Parse(QString::fromStdString(options.orientation), view.orientation))
    throw Error("--orientation: \"" + options.orientation + "\" is not an orientation");
  const QRectF page(0, 0, options.chartSize, options.chartSize);
  view.FitRadius(scene.Extent(), page);
  const QString path = QString::fromLocal8Bit(options.chartPath.c_str());
  chart::FileFormat format;
  if (!chart::FormatOfPath(path, format)) throw Error(options.chartPath + ": not a .png, .svg or .pdf file name");
  QString error;
  if (!chart::WriteChartFile(path, format, options.chartSize, scene, view, error))
    throw Error(options.chartPath + ": " + error.toLocal8Bit().toStdString());
}

}  // namespace orvane::table
