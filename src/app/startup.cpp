#include "app/startup.h"

#include <QApplication>
#include <QSettings>
#include <cstdio>

#include "app/about_box.h"
#include "app/frame_form.h"
#include "state/run_state.h"
#include "datetime/cal_form.h"
#include "datetime/lecdate.h"
#include "datetime/lecper.h"
#include "core/errors.h"
#include "core/ephemeris/data_search.h"
#include "platform/dialogs.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "sites/basea.h"

namespace orvane {

void CreateForms() {
  FrameForm = new TFrameForm;
  // The date dialogs and the site dialog, in this order.
  Lecdate = new TLecdate;
  CalForm = new TCalForm;
  LecPer1 = new TLecPer1;
  Base1 = new TBase1(FrameForm);  // opens the site table
  AboutBox = new TAboutBox(FrameForm);
}

namespace {
const char* const kDataFolderKey = "Data/Folder";
QSettings ProgramSettings() { return QSettings(QStringLiteral("Orvane"), QStringLiteral("Orvane")); }
}  // namespace

QString RememberedDataFolder() { return ProgramSettings().value(QLatin1String(kDataFolderKey)).toString(); }

void RememberDataFolder(const QString& folder) {
  QSettings settings = ProgramSettings();
  if (folder.isEmpty())
    settings.remove(QLatin1String(kDataFolderKey));
  else
    settings.setValue(QLatin1String(kDataFolderKey), folder);
}

void ApplyRememberedDataFolder() {
  const QString folder = RememberedDataFolder();
  if (folder.isEmpty() || !qEnvironmentVariableIsEmpty(DataEnvironmentVariable)) return;
  std::string why;
  if (!CheckDataFolder(folder.toStdString(), why)) {
    std::fprintf(stderr, "orvane: the data folder chosen before, %s, is not used: %s\n", folder.toLocal8Bit().constData(),
                 why.c_str());
    return;
  }
  RunState.DataDirectory = folder.toStdString();
}

int StartUp() {
  try {
    ApplyRememberedDataFolder();
    InitRunState();
  } catch (const IoError& e) {
    // The file and, when it is missing, every directory it was looked for in.
    platform::ApplicationErrorReport(QString::fromLocal8Bit(e.Report()));
    return 1;
  } catch (...) {
    platform::ApplicationErrorReport(platform::ErrorMessage(std::current_exception()));
    return 1;
  }
  // The application's name only: a display name would be appended by the
  // window system to every caption ("Interval — Orvane").
  QApplication::setApplicationName(QString::fromLatin1(platform::ApplicationTitle));
  platform::InstallHelpViewer();
  CreateForms();
  return 0;
}

int RunOrvane() {
  const int status = StartUp();
  if (status != 0) return status;
  FrameForm->show();
  const int exitCode = QApplication::exec();
  delete FrameForm;
  return exitCode;
}

}  // namespace orvane
