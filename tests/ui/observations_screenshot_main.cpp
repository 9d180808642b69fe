// A picture of the Observations window: the frame with the shipped Himalia
// observations (DATA_DIR/sources/observations/Himalia.dat) over DATA_DIR,
// sorted by their marks, the first row selected.
//   orvane-observations-screenshot DATA_DIR OUTPUT.png
// Runs on the offscreen platform: no display needed.
#include <QApplication>
#include <QEventLoop>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <cstdio>

#include "app/frame_form.h"
#include "document/observations_form.h"
#include "screenshot_frame.h"

using namespace orvane;

int main(int argc, char** argv) {
  if (!test::PictureArguments(argc, "orvane-observations-screenshot DATA_DIR OUTPUT.png")) return 2;
  QApplication app(argc, argv);
  test::OpenPictureFrame(argv[1]);
  TObservationsForm* w =
      FrameForm->OpenObservationsFile(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/sources/observations/Himalia.dat"));
  QEventLoop loop;
  QObject::connect(w, &TObservationsForm::Loaded, &loop, &QEventLoop::quit);
  if (!w->IsLoaded()) loop.exec();
  if (!w->Set().failure.empty()) {
    std::fprintf(stderr, "orvane-observations-screenshot: %s\n", w->Set().failure.c_str());
    return 1;
  }
  w->setGeometry(40, 60, 1200, 860);
  w->Table->sortByColumn(ObservationsModel::Mark, Qt::DescendingOrder);
  w->SelectObservation(w->Sorted->mapToSource(w->Sorted->index(0, 0)).row());
  return test::SaveFramePicture(QString::fromLocal8Bit(argv[2]), "orvane-observations-screenshot") ? 0 : 1;
}
