// Refit... of the Observations window with a stand-in orvane-fit on the PATH
// (fake_orvane_fit.sh): its command line, its progress on the dialog, the
// O−C before and after, Cancel ending it and removing only what it wrote, a
// failure said with its messages, a folder that holds the user's files
// refused; and the data folder chooser: refusing a folder without readable
// position files, using and remembering a good one, for new windows.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/frame_form.h"
#include "app/startup.h"
#include "document/edit_form.h"
#include "document/observations_form.h"
#include "state/run_state.h"
#include "ui_fixture.h"

using namespace orvane;
using namespace orvane::test;

namespace {

const QString kLeda = QStringLiteral(ORVANE_SOURCE_DIR "/data/sources/observations/Leda.dat");
const QStringList kPositionFiles = {"BARYCENT.XYZ", "EMB.XYZ", "JUPITER.XYZ", "J6.XYZ", "J7.XYZ", "J8.XYZ",
                                    "J9.XYZ",       "J10.XYZ", "J11.XYZ",     "J12.XYZ", "J13.XYZ"};

// A data folder of the shipped position files and site table, but `omit`.
bool CopyData(const QString& to, const QStringList& omit = {}) {
  if (!QDir().mkpath(to)) return false;
  for (const QString& name : kPositionFiles + QStringList{"coorsat.db"})
    if (!omit.contains(name) && !QFile::copy(QStringLiteral(ORVANE_DATA_DIR "/") + name, to + "/" + name)) return false;
  return true;
}

}  // namespace

class ObservationsRefitTest : public WindowTest {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // The stand-in first on the PATH, as "orvane-fit".
    QVERIFY(bin_.isValid());
    QVERIFY(QFile::copy(QStringLiteral(ORVANE_SOURCE_DIR "/tests/ui/fake_orvane_fit.sh"), bin_.filePath("orvane-fit")));
    QFile(bin_.filePath("orvane-fit")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    path_ = qgetenv("PATH");
    qputenv("PATH", bin_.path().toLocal8Bit() + ":" + path_);
  }
  void cleanupTestCase() { qputenv("PATH", path_); }
  void init() { QVERIFY(StartWindows(Windows::Document, ORVANE_DATA_DIR)); }
  void cleanup() {
    qunsetenv("FAKE_FIT");
    EndWindows();
  }

  void refitRunsOrvaneFitAndShowsBeforeAndAfter();
  void progressAndCancelRemoveOnlyWhatItWrote_data();
  void progressAndCancelRemoveOnlyWhatItWrote();
  void failureIsSaidAndNothingIsLost();
  void folderWithTheUsersFilesIsRefused();
  void refitNeedsOrvaneFit();
  void refitWithTheRealOrvaneFit();
  void dataFolderChooserRefuses_data();
  void dataFolderChooserRefuses();
  void dataFolderIsUsedAndRemembered();

 private:
  TObservationsForm* Open() {
    TObservationsForm* w = frame_->OpenObservationsFile(kLeda);
    if (w) QTest::qWaitFor([w] { return w->IsLoaded(); }, 60000);
    return w && w->IsLoaded() ? w : nullptr;
  }
  QTemporaryDir bin_;
  QByteArray path_;
};

void ObservationsRefitTest::refitRunsOrvaneFitAndShowsBeforeAndAfter() {
  TObservationsForm* w = Open();
  QVERIFY(w);
  QVERIFY(w->Refit1->isEnabled());
  QTemporaryDir dir;
  const QString out = dir.filePath("refitted");
  QSignalSpy ended(w, &TObservationsForm::RefitEnded);
  ModalScript script;  // none expected: one that shows is recorded and closed
  QVERIFY(w->StartRefit(out));
  QVERIFY(ended.wait(60000));
  QCOMPARE(script.Unexpected().size(), 0);
  QCOMPARE(ended.first().at(0).toBool(), true);
  // Its command line: the window's data folder, the folder chosen, the file.
  const QStringList args = QString::fromUtf8(ReadBytes(out + "/ARGS")).split('\n', Qt::SkipEmptyParts);
  QCOMPARE(args, QStringList({"--data", QFileInfo(ORVANE_DATA_DIR).absoluteFilePath(), "--out", out, kLeda}));
  QVERIFY(w->RefitLog().contains("orvane-fit: J13: read the observations"));
  // Before and after side by side: the same observations over each folder.
  QVERIFY(w->Comparison);
  QCOMPARE(w->Comparison->After().dataDirectory, out.toStdString());
  QCOMPARE(w->Comparison->After().records.size(), w->Set().records.size());
  QCOMPARE(w->Comparison->BeforePlot->Residuals().size(), w->Set().residuals.size());
  QCOMPARE(w->Comparison->AfterPlot->Residuals().size(), w->Set().residuals.size());
  QCOMPARE(w->Comparison->Figures->rowCount(), static_cast<int>(w->Set().sites.size()));
  // The new folder for new windows, when asked.
  w->Comparison->UseFolder->click();
  QCOMPARE(RunState.DataDirectory, out.toStdString());
  QCOMPARE(RememberedDataFolder(), out);
  TObservationsForm* next = frame_->OpenObservationsFile(kLeda);
  QTRY_VERIFY_WITH_TIMEOUT(next->IsLoaded(), 60000);
  QCOMPARE(next->Set().dataDirectory, out.toStdString());
}

void ObservationsRefitTest::progressAndCancelRemoveOnlyWhatItWrote_data() {
  QTest::addColumn<bool>("existed");
  QTest::newRow("new folder") << false;
  QTest::newRow("empty folder of the user's") << true;
}

void ObservationsRefitTest::progressAndCancelRemoveOnlyWhatItWrote() {
  QFETCH(bool, existed);
  qputenv("FAKE_FIT", "hang");
  TObservationsForm* w = Open();
  QVERIFY(w);
  QTemporaryDir dir;
  const QString out = dir.filePath("refitted");
  if (existed) QVERIFY(QDir().mkdir(out));
  QSignalSpy ended(w, &TObservationsForm::RefitEnded);
  ModalScript script;  // none expected
  QVERIFY(w->StartRefit(out));
  QVERIFY(w->RefitRunning());
  // Its progress line on the dialog, then Cancel.
  QTRY_COMPARE_WITH_TIMEOUT(w->RefitProgress ? w->RefitProgress->labelText() : QString(),
                            QString("orvane-fit: J13: integrating"), 60000);
  QVERIFY(QFile::exists(out + "/J13.XYZ.tmp"));
  QPushButton* cancel = w->RefitProgress->findChild<QPushButton*>();
  QVERIFY(cancel);
  cancel->click();
  QVERIFY(ended.wait(60000));
  QCOMPARE(ended.first().at(0).toBool(), false);
  QCOMPARE(ended.first().at(1).toString(), QString());
  QVERIFY(!w->RefitRunning());
  QVERIFY(!w->Comparison);
  QCOMPARE(script.Unexpected().size(), 0);
  // The user's folder stays, empty; a folder the refit made goes.
  QCOMPARE(QDir(out).exists(), existed);
  if (existed) QVERIFY(QDir(out).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  // The data folder is as it was.
  QVERIFY(QFile::exists(ORVANE_DATA_DIR "/J13.XYZ"));
  QVERIFY(w->Refit1->isEnabled());
}

void ObservationsRefitTest::failureIsSaidAndNothingIsLost() {
  qputenv("FAKE_FIT", "fail");
  TObservationsForm* w = Open();
  QVERIFY(w);
  QTemporaryDir dir;
  const QString out = dir.filePath("refitted");
  QSignalSpy ended(w, &TObservationsForm::RefitEnded);
  ModalScript script;
  script.Press(QMessageBox::Ok);
  QVERIFY(w->StartRefit(out));
  QVERIFY(ended.wait(60000));
  QCOMPARE(ended.first().at(0).toBool(), false);
  QTRY_COMPARE(script.Seen().size(), 1);
  QVERIFY2(script.Seen()[0].text.contains("orvane-fit failed (exit status 1)"), qPrintable(script.Seen()[0].text));
  QVERIFY(script.Seen()[0].text.contains("J13: the fit did not converge"));
  QVERIFY(!QDir(out).exists());
  QVERIFY(!w->Comparison);
}

void ObservationsRefitTest::folderWithTheUsersFilesIsRefused() {
  TObservationsForm* w = Open();
  QVERIFY(w);
  QTemporaryDir dir;
  QVERIFY(WriteBytes(dir.filePath("mine.txt"), "the user's\n"));
  ModalScript script;
  script.Press(QMessageBox::Ok).Press(QMessageBox::Ok);
  QVERIFY(!w->StartRefit(dir.path()));
  QVERIFY(!w->StartRefit(ORVANE_DATA_DIR));
  QCOMPARE(script.Seen().size(), 2);
  QVERIFY(script.Seen()[0].text.contains("is not empty"));
  QVERIFY(!w->RefitRunning());
  QCOMPARE(ReadBytes(dir.filePath("mine.txt")), QByteArray("the user's\n"));
}

void ObservationsRefitTest::refitNeedsOrvaneFit() {
  TObservationsForm* w = Open();
  QVERIFY(w);
  QVERIFY(!TObservationsForm::RefitProgram().isEmpty());
  QTemporaryDir empty;
  qputenv("PATH", empty.path().toLocal8Bit());
  const bool found = !TObservationsForm::RefitProgram().isEmpty();
  emit w->File1->aboutToShow();
  const bool enabled = w->Refit1->isEnabled();
  qputenv("PATH", bin_.path().toLocal8Bit() + ":" + path_);
  QVERIFY(!found);
  QVERIFY(!enabled);
}

void ObservationsRefitTest::refitWithTheRealOrvaneFit() {
#ifndef ORVANE_FIT_DIR
  QSKIP("orvane-fit is not built");
#else
  // orvane-fit itself on the PATH: its folder is read back, the orbit of
  // Leda refitted to the file's own nights.
  qputenv("PATH", QByteArray(ORVANE_FIT_DIR) + ":" + path_);
  TObservationsForm* w = Open();
  QVERIFY(w);
  QTemporaryDir dir;
  const QString out = dir.filePath("refitted");
  QSignalSpy ended(w, &TObservationsForm::RefitEnded);
  ModalScript script;
  QVERIFY(w->StartRefit(out));
  const bool done = ended.wait(300000);
  qputenv("PATH", bin_.path().toLocal8Bit() + ":" + path_);
  QVERIFY(done);
  QCOMPARE(script.Unexpected().size(), 0);
  QVERIFY2(ended.first().at(0).toBool(), qPrintable(w->RefitLog().join('\n')));
  QVERIFY(w->RefitLog().last().startsWith("orvane-fit: wrote"));
  QVERIFY(w->Comparison);
  const ObservationSet& after = w->Comparison->After();
  QCOMPARE(after.records.size(), w->Set().records.size());
  QVERIFY(QFile::exists(out + "/FIT-REPORT.md"));
  bool moved = false;
  for (size_t i = 0; i < after.records.size(); ++i)
    moved = moved || after.records[i].ocRa != w->Set().records[i].ocRa;
  QVERIFY(moved);
#endif
}

void ObservationsRefitTest::dataFolderChooserRefuses_data() {
  QTest::addColumn<QStringList>("omit");
  QTest::addColumn<QString>("garbage");
  QTest::addColumn<QString>("said");
  QTest::newRow("empty folder") << kPositionFiles << QString() << "BARYCENT.XYZ";
  QTest::newRow("a satellite missing") << QStringList{"J9.XYZ"} << QString() << "J9.XYZ";
  QTest::newRow("a file that is no position file") << QStringList{} << "J11.XYZ" << "J11.XYZ";
}

void ObservationsRefitTest::dataFolderChooserRefuses() {
  QFETCH(QStringList, omit);
  QFETCH(QString, garbage);
  QFETCH(QString, said);
  QTemporaryDir dir;
  QVERIFY(CopyData(dir.path(), omit));
  if (!garbage.isEmpty()) {
    QFile::remove(dir.filePath(garbage));
    QVERIFY(WriteBytes(dir.filePath(garbage), "not a position file\n"));
  }
  const std::string before = RunState.DataDirectory;
  ModalScript script;
  script.Press(QMessageBox::Ok);
  QVERIFY(!frame_->ChooseDataFolder(dir.path()));
  QCOMPARE(script.Seen().size(), 1);
  QVERIFY2(script.Seen()[0].text.contains("is not a data folder"), qPrintable(script.Seen()[0].text));
  QVERIFY2(script.Seen()[0].text.contains(said), qPrintable(script.Seen()[0].text));
  QCOMPARE(RunState.DataDirectory, before);
  QCOMPARE(RememberedDataFolder(), QString());
  QCOMPARE(OpenPositionFileCount(), 4);
}

void ObservationsRefitTest::dataFolderIsUsedAndRemembered() {
  QTemporaryDir dir;
  QVERIFY(CopyData(dir.path()));
  // Through the menu's dialogs: the folder in use (the shipped data) said
  // first, then another chosen.
  {
    ModalScript script;
    script.Press(QMessageBox::Open).ChooseFile(dir.path());
    form_->DataFolder1->trigger();
    QCOMPARE(script.Unexpected().size(), 0);
    QCOMPARE(script.Seen().size(), 2);  // the question, the folder dialog
    QVERIFY(script.Seen()[0].text.contains(ORVANE_DATA_DIR));
  }
  QCOMPARE(RunState.DataDirectory, dir.path().toStdString());
  QCOMPARE(RunState.Positions.DataDirectory(), dir.path().toStdString());
  QCOMPARE(OpenPositionFileCount(), 4);
  QCOMPARE(RememberedDataFolder(), dir.path());
  // New windows read it.
  TObservationsForm* w = Open();
  QVERIFY(w);
  QCOMPARE(w->Set().dataDirectory, dir.path().toStdString());
  QCOMPARE(w->Set().records.size(), size_t(81));
  // At the next start, unless ORVANE_DATA says otherwise.
  RunState.DataDirectory.clear();
  const QByteArray environment = qgetenv("ORVANE_DATA");
  qputenv("ORVANE_DATA", ORVANE_DATA_DIR);
  ApplyRememberedDataFolder();
  QCOMPARE(RunState.DataDirectory, std::string());
  qunsetenv("ORVANE_DATA");
  ApplyRememberedDataFolder();
  QCOMPARE(RunState.DataDirectory, dir.path().toStdString());
  if (!environment.isNull()) qputenv("ORVANE_DATA", environment);
  // Back to the default: the search path, here the test's own directory.
  ModalScript again;
  again.Press(QMessageBox::Reset);
  form_->DataFolder1->trigger();
  QCOMPARE(again.Unexpected().size(), 0);
  QCOMPARE(again.Seen().size(), 1);
  QVERIFY(again.Seen()[0].text.contains(dir.path()));
  QCOMPARE(RunState.DataDirectory, std::string());
  QCOMPARE(RememberedDataFolder(), QString());
  QCOMPARE(QString::fromStdString(CurrentDataFolder()), QDir::currentPath());
  QCOMPARE(OpenPositionFileCount(), 4);
}

QTEST_MAIN(ObservationsRefitTest)
#include "observations_refit_test.moc"
