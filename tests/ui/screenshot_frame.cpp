#include "screenshot_frame.h"

#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "app/frame_form.h"
#include "document/edit_form.h"
#include "state/run_state.h"

namespace orvane::test {

bool PictureArguments(int argc, const char* usage) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return false;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}

TEditForm* OpenPictureFrame(const char* dataDirectory) {
  QApplication::setStyle(QStringLiteral("Fusion"));
  RunState.DataDirectory = dataDirectory;
  InitRunState();
  FrameForm = new TFrameForm;
  FrameForm->resize(1280, 960);
  FrameForm->show();
  TEditForm* form = FrameForm->NewChild();
  form->CheckSatellite(1);
  form->setGeometry(0, 0, 1270, 300);
  return form;
}

bool SaveFramePicture(const QString& path, const char* program) {
  QApplication::processEvents();
  if (FrameForm->grab().save(path)) return true;
  std::fprintf(stderr, "%s: cannot write %s\n", program, path.toLocal8Bit().constData());
  return false;
}

}  // namespace orvane::test
