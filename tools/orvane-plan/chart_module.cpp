// The drawing module of orvane-plan --chart (orvane-plan-chart.so): the
// night's chart drawn with Qt Gui and Qt SVG on the offscreen platform, so
// that no display is needed.
#include <QSize>
#include <QString>

#include "chart/chart_file.h"
#include "chart_output.h"
#include "drawing_entry.h"

extern "C" __attribute__((visibility("default"))) int orvane_plan_draw_chart(const orvane::NightChart* chart, int width,
                                                                              int height, const char* path,
                                                                              char* error, std::size_t errorSize) {
  using namespace orvane;
  return chart::DrawIntoFile("orvane-plan", path, error, errorSize,
                             [&](const QString& file, chart::FileFormat format, QString& why) {
                               return chart::WriteNightChartFile(file, format, QSize(width, height), *chart, why);
                             });
}
