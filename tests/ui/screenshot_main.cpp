// orvane-screenshot: starts the program as a user would, opens two document
// windows, runs Go in each and saves a picture of the frame.
//   orvane-screenshot OUTPUT.png [--synthetic] [--pdf FILE.pdf] [--help FILE.png]
// Run it where the position files are (the data folder); with --synthetic it
// writes small stand-in position files into a temporary folder first. --pdf
// also prints the second window's text to a PDF file; --help also saves a
// picture of the user guide opened at its contents.
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QPixmap>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/frame_form.h"
#include "core/state/run_state.h"
#include "app/startup.h"
#include "document/edit_form.h"
#include "platform/help.h"
#include "platform/help_viewer.h"
#include "platform/text_printer.h"
#include "position_fixture.h"

using namespace orvane;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: orvane-screenshot OUTPUT.png [--synthetic]\n");
    return 2;
  }
  const QString output = QFileInfo(args[1]).absoluteFilePath();
  auto option = [&args](const char* name) {
    const qsizetype i = args.indexOf(QString::fromLatin1(name));
    return i > 0 && i + 1 < args.size() ? QFileInfo(args[i + 1]).absoluteFilePath() : QString();
  };
  const QString pdf = option("--pdf");
  const QString helpShot = option("--help");
  QTemporaryDir synthetic;
  if (args.contains("--synthetic")) {
    const QString guide = QDir::current().filePath("ORVGUIDE.HLP");
    if (!synthetic.isValid() || !test::WritePositionFiles(synthetic.path())) return 1;
    QFile::copy(guide, synthetic.filePath("ORVGUIDE.HLP"));
    QFile::copy(QDir::current().filePath("coorsat.db"), synthetic.filePath("coorsat.db"));
    QDir::setCurrent(synthetic.path());
  }
  if (StartUp() != 0) return 1;
  FrameForm->resize(1280, 940);
  FrameForm->show();

  TEditForm* first = FrameForm->NewChild();
  first->calculclick();

  TEditForm* second = FrameForm->NewChild();
  RunState.StartDate = {2026, 12, 30};
  RunState.StartTime = {0, 0, 0.0};
  RunState.EndDate = {2027, 1, 9};
  RunState.EndTime = {0, 0, 0.0};
  RunState.StepDays = 1;
  RunState.StepTime = {0, 0, 0.0};
  second->J71Click();
  second->Topocentric1Click();
  second->ShowIntervalLabels();
  second->CheckDateMode(true);
  second->calculclick();

  FrameForm->Tile1Click();
  if (!pdf.isEmpty()) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!platform::PrintTextLines(printer, second->Memo1->font(), second->Lines())) return 1;
  }
  if (!helpShot.isEmpty()) platform::ShowHelpTopic(QString::fromLatin1(platform::HelpFileName), "Contenu");
  int status = 1;
  QTimer::singleShot(800, [&] {
    status = FrameForm->grab().save(output) ? 0 : 1;
    if (!helpShot.isEmpty() && platform::InstalledHelpViewer())
      status |= platform::InstalledHelpViewer()->grab().save(helpShot) ? 0 : 1;
    std::printf("%s\n", qPrintable(output));
    for (TEditForm* form : FrameForm->EditForms()) form->AllowClose();
    app.exit(status);
  });
  return app.exec();
}
