// The Plan command: a Plan window of the document window's site and start
// date, which then follows the window.
#include "document/edit_form.h"
#include "document/plan_form.h"
#include "platform/message_box.h"

namespace orvane {

void TEditForm::PlanClick() {
  NightChart chart;
  if (!platform::RunReportingErrors(this, [&] { chart = ComputeWindowPlan(Parameters()); })) return;
  auto* plan = new TPlanForm(this, chart);
  plan->setWindowIcon(windowIcon());
  emit PlanOpened(plan);
  if (!plan->mdiArea()) plan->show();
}

}  // namespace orvane
