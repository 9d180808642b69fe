// A picture of the Plan window: the frame with a document window at ESO La
// Silla and its Plan window of the night of 10 January 2026.
//   orvane-plan-screenshot DATA_DIR OUTPUT.png
// Runs on the offscreen platform: no display needed.
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <cstdio>

#include "app/frame_form.h"
#include "document/edit_form.h"
#include "document/plan_form.h"
#include "screenshot_frame.h"

using namespace orvane;

int main(int argc, char** argv) {
  if (!test::PictureArguments(argc, "orvane-plan-screenshot DATA_DIR OUTPUT.png")) return 2;
  QApplication app(argc, argv);
  TEditForm* form = test::OpenPictureFrame(argv[1]);
  form->Topocentric1Click();
  form->ShowSite(QStringLiteral("ESO La Silla"), QStringLiteral("289.26626"), QStringLiteral("-0.486052"),
                 QStringLiteral("0.873440"));
  form->LabelDeb->setText(QStringLiteral("Starting date : 10/01/2026 at 12:00:00.00 UT"));
  form->PlanClick();
  auto* plan = qobject_cast<TPlanForm*>(FrameForm->MdiClient()->currentSubWindow());
  if (!plan) {
    std::fprintf(stderr, "orvane-plan-screenshot: no Plan window\n");
    return 1;
  }
  plan->setGeometry(60, 100, 1150, 820);
  return test::SaveFramePicture(QString::fromLocal8Bit(argv[2]), "orvane-plan-screenshot") ? 0 : 1;
}
