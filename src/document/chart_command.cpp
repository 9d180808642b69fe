// The Chart command: a chart window of the document window's parameters.
#include <QLabel>

#include "document/chart_form.h"
#include "document/edit_form.h"
#include "document/go_input.h"
#include "platform/message_box.h"

namespace orvane {

void TEditForm::ChartClick() {
  const WindowParameters parameters = Parameters();
  ChartScene scene;
  if (!platform::RunReportingErrors(this, [&] { scene = ComputeWindowChart(parameters); })) return;
  auto* chart = new TChartForm(scene);
  chart->setWindowIcon(windowIcon());
  // The chart follows this window's parameters as they change.
  chart->DrawnFor(parameters);
  chart->SetDocument(this);
  connect(this, &TEditForm::ParametersChanged, chart, [this, chart] { chart->Follow(Parameters()); });
  // The frame places it among its windows; without a frame it shows alone.
  emit ChartOpened(chart);
  if (!chart->mdiArea()) chart->show();
}

}  // namespace orvane
