// The drawing module of orvane-table --chart (orvane-table-chart.so): the
// chart drawn with Qt Gui and Qt SVG on the offscreen platform, so that no
// display is needed.
#include <QString>
#include <string>

#include "chart/chart_file.h"
#include "chart/chart_view.h"
#include "chart_output.h"
#include "drawing_entry.h"

extern "C" __attribute__((visibility("default"))) int orvane_table_draw_chart(const orvane::ChartScene* scene,
                                                                               const char* orientation, int size,
                                                                               const char* path, char* error,
                                                                               std::size_t errorSize) {
  using namespace orvane;
  return chart::DrawIntoFile("orvane-table", path, error, errorSize,
                             [&](const QString& file, chart::FileFormat format, QString& why) {
                               chart::ChartView view;
                               if (!chart::Orientation::Parse(QString::fromUtf8(orientation), view.orientation))
                                 throw chart::DrawingRefused(std::string("--orientation: \"") + orientation +
                                                             "\" is not an orientation");
                               view.FitRadius(scene->Extent(), QRectF(0, 0, size, size));
                               return chart::WriteChartFile(file, format, size, *scene, view, why);
                             });
}
