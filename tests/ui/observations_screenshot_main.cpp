// A picture of the Observations window: the frame with the shipped Himalia
// observations (DATA_DIR/sources/observations/Himalia.dat) over DATA_DIR,
// sorted by their marks, the first row selected.
//   orvane-observations-screenshot DATA_DIR OUTPUT.png
// Runs on the offscreen platform: no display needed.
#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <cstdio>

#include "app/frame_form.h"
#include "document/observations_form.h"
#include "state/run_state.h"

using namespace orvane;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvane-observations-screenshot DATA_DIR OUTPUT.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  RunState.DataDirectory = argv[1];
  InitRunState();
  FrameForm = new TFrameForm;
  FrameForm->resize(1280, 960);
  FrameForm->show();
  TObservationsForm* w =
      FrameForm->OpenObservationsFile(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/sources/observations/Himalia.dat"));
  QEventLoop loop;
  QObject::connect(w, &TObservationsForm::Loaded, &loop, &QEventLoop::quit);
  if (!w->IsLoaded()) loop.exec();
  if (!w->Set().failure.empty()) {
    std::fprintf(stderr, "orvane-observations-screenshot: %s\n", w->Set().failure.c_str());
    return 1;
  }
  w->setGeometry(20, 20, 1200, 860);
  w->Table->sortByColumn(ObservationsModel::Mark, Qt::DescendingOrder);
  w->SelectObservation(w->Sorted->mapToSource(w->Sorted->index(0, 0)).row());
  QApplication::processEvents();
  if (!FrameForm->grab().save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "orvane-observations-screenshot: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
