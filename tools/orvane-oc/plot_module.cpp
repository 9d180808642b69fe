// The drawing module of the residual plots (orvane-oc-chart.so): the chart
// library's residual chart on the offscreen platform, no display needed.
#include <QSize>
#include <QString>

#include "chart/residual_chart_renderer.h"
#include "drawing_entry.h"
#include "residual_plot.h"

extern "C" __attribute__((visibility("default"))) int orvane_oc_draw_residuals(
    const std::vector<orvane::observations::Residual>* residuals, const char* title, int width, int height,
    const char* path, char* error, std::size_t errorSize) {
  using namespace orvane;
  return chart::DrawIntoFile("orvane-oc", path, error, errorSize,
                             [&](const QString& file, chart::FileFormat format, QString& why) {
                               return chart::WriteResidualChartFile(file, format, QSize(width, height), *residuals,
                                                                    QString::fromUtf8(title), why);
                             });
}
