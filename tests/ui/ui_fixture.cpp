/*
 * Lets a test run the program's windows without a user, by answering modal dialogs from a timer
 * and by putting the test's own values in the current directory and the globals RunState,
 * FrameForm and AboutBox. The order matters: the DataDirectory comes first, because ResetRunState
 * may look for position files from the current directory, and the frame follows both. EndWindows
 * undoes this from the other end. The remaining functions read back results, such as open files,
 * table lines and the words of a PDF, for a test to compare.
 */
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QXmlStreamReader>
#include <QSettings>
#include <QMenuBar>

#include "app/about_box.h"
#include "app/frame_form.h"
#include "state/run_state.h"
#include "core/table/ephemeris_table.h"
#include "document/edit_form.h"
#include "position_fixture.h"

namespace orvane::test {

SeenModal Describe(QWidget* w) {
  SeenModal seen;
  seen.className = QString::fromLatin1(w->metaObject()->className());
  seen.title = w->windowTitle();
  if (auto* box = qobject_cast<QMessageBox*>(w)) seen.text = box->text();
  return seen;
}

ModalScript::ModalScript() {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
  timer_.start();
}

ModalScript::~ModalScript() { timer_.stop(); }

ModalScript& ModalScript::Then(Step step) {
  steps_ << std::move(step);
  return *this;
}

ModalScript& ModalScript::Press(QMessageBox::StandardButton button) {
  return Then([button](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      if (QAbstractButton* b = box->button(button)) {
        b->click();
        return;
      }
    }
    // Reached when the widget is no message box or lacks the button; rejecting the dialog lets the
    // test run on to its own checks instead of hanging.
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
  });
}

ModalScript& ModalScript::ChooseFile(const QString& path) {
  return Then([path](QWidget* w) {
    if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
      dialog->setDirectory(QFileInfo(path).absolutePath());
      dialog->selectFile(path);
      // As if typed: the name field decides over a name selected before.
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(QFileInfo(path).fileName());
      // QFileDialog::accept() is protected, while QDialog's is public and virtual, so the call
      // through the base still runs the file dialog's own version.
      static_cast<QDialog*>(dialog)->accept();
    } else if (auto* d = qobject_cast<QDialog*>(w)) {
      d->reject();
    }
  });
}

ModalScript& ModalScript::Cancel() {
  return Then([](QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
  });
}

ModalScript& ModalScript::Accept() {
  return Then([](QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->accept();
  });
}

void ModalScript::Poll() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w || !w->isVisible()) {
    handled_ = nullptr;  // a dialog shown again is a new step
    return;
  }
  // One modal uses up one step, though it may stay active over many ticks. As a QPointer, handled_
  // turns null when its widget is deleted, so a later dialog at the same address still counts as
  // new.
  if (w == handled_) return;
  handled_ = w;
  // With two steps and three modals in turn, seen_ ends with two entries, unexpected_ with one and
  // StepsLeft() at 0.
  if (steps_.isEmpty()) {
    unexpected_ << Describe(w);
    if (auto* dialog = qobject_cast<QDialog*>(w))
      dialog->reject();
    else
      w->close();
    return;
  }
  seen_ << Describe(w);
  Step step = steps_.takeFirst();
  step(w);
}

DataDirectory::DataDirectory(const QStringList& omit) : previous_(QDir::currentPath()) {
  // The chain stops at the first failure, so the current directory changes only once the files are
  // written, and the site table is copied only after that change.
  ok_ = dir_.isValid() && WritePositionFiles(dir_.path(), omit) && QDir::setCurrent(dir_.path());
  // The program's settings of the test's own, none set: the user's stay
  // out of the tests and untouched by them.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
  // The program's site table, as shipped; the tests change only this copy.
  const QString siteTable = dir_.filePath(QStringLiteral("coorsat.db"));
  // QFile::copy carries the source's permissions over, and a read-only source would give a copy
  // the tests cannot change, hence the owner's write permission is set.
  ok_ = ok_ && QFile::copy(QStringLiteral(ORVANE_SITE_TABLE), siteTable) &&
        QFile::setPermissions(siteTable, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Runs before the members are destroyed, so dir_ is no longer the current directory when
// QTemporaryDir removes it.
DataDirectory::~DataDirectory() { QDir::setCurrent(previous_); }

bool ResetRunState(const std::string& dataDirectory) {
  // The whole state is replaced first, so DataDirectory has to be set after that and before
  // InitRunState.
  RunState = TRunState();
  RunState.DataDirectory = dataDirectory;
  try {
    InitRunState();
  } catch (...) {
    return false;
  }
  return true;
}

std::string OpenSatelliteFile() {
  const int moon = MoonOfSatellite(RunState.CurrentSatellite);
  return RunState.Positions.HasMoon(moon) ? RunState.Positions.MoonFile(moon).Name() : std::string();
}

int OpenPositionFileCount() {
  int open = 0;
  for (int i = Ephemeris::Barycentre; i <= Ephemeris::JupiterCentre; ++i) open += RunState.Positions.File(i).IsOpen();
  return open + (OpenSatelliteFile().empty() ? 0 : 1);
}

QStringList TableLines(const TableRequest& request) {
  class Lines : public EphemerisSink {
   public:
    void AppendLine(const std::string& line) override { lines << QString::fromLatin1(line.c_str()); }
    QStringList lines;
  } sink;
  Ephemeris ephemeris(RunState.DataDirectory);
  WriteInstants(ephemeris, BeginTable(request, sink), sink);
  return sink.lines;
}

TFrameForm* MakeFrame() {
  FrameForm = new TFrameForm;
  AboutBox = new TAboutBox(FrameForm);
  FrameForm->show();
  QApplication::setActiveWindow(FrameForm);
  return FrameForm;
}

void DestroyFrame() {
  if (!FrameForm) return;
  for (TEditForm* form : FrameForm->EditForms()) {
    form->AllowClose();
    delete form;
  }
  delete FrameForm;
  FrameForm = nullptr;
  AboutBox = nullptr;
}

bool WindowTest::StartWindows(Windows windows, const std::string& positionFiles) {
  frame_ = nullptr;
  form_ = nullptr;
  // An earlier DataDirectory must be gone by now, through EndWindows: the new one is built before
  // the old is destroyed, whose destructor would then move the current directory away from the new
  // one.
  data_ = std::make_unique<DataDirectory>();
  if (!data_->IsValid()) {
    qWarning("cannot make the test's data directory");
    return false;
  }
  if (!ResetRunState(positionFiles)) {
    qWarning("the run state cannot open its position files");
    return false;
  }
  if (windows == Windows::None) return true;
  frame_ = MakeFrame();
  if (windows == Windows::Frame) return true;
  form_ = frame_->NewChild();
  return form_ != nullptr;
}

void WindowTest::EndWindows() {
  DestroyFrame();
  frame_ = nullptr;
  form_ = nullptr;
  // Last, so that the windows are destroyed while their directory still exists and is current.
  data_.reset();
}

QMdiSubWindow* WindowTest::ActiveChildWindow() const {
  return frame_ ? frame_->MdiClient()->currentSubWindow() : nullptr;
}

void WindowTest::DeleteChildWindows(const std::function<bool(QMdiSubWindow*)>& which) {
  if (!frame_) return;
  // subWindowList() returns a list of its own, so deleting a window does not disturb the loop.
  for (QMdiSubWindow* w : frame_->MdiClient()->subWindowList())
    if (which(w)) delete w;
}

QStringList MenuBarCaptions(TFrameForm* frame) {
  QStringList captions;
  for (QAction* a : frame->menuBar()->actions()) captions << a->text();
  return captions;
}

QStringList LinesFrom(TEditForm* form, int first) { return form->Lines().mid(first); }

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes) == bytes.size();
}

QList<PdfWord> PdfWords(const QString& pdf, QSizeF* page, bool* ok) {
  QProcess text;
  text.start("pdftotext", {"-bbox", pdf, "-"});
  *ok = text.waitForFinished(30000) && text.exitStatus() == QProcess::NormalExit && text.exitCode() == 0;
  QList<PdfWord> words;
  QXmlStreamReader xml(text.readAllStandardOutput());
  int pages = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == QLatin1String("page")) {
      if (++pages == 1) *page = QSizeF(a.value("width").toDouble(), a.value("height").toDouble());
    } else if (xml.name() == QLatin1String("word")) {
      // The box is built before readElementText(), which moves the reader on to the word's end
      // tag.
      const QRectF box(QPointF(a.value("xMin").toDouble(), a.value("yMin").toDouble()),
                       QPointF(a.value("xMax").toDouble(), a.value("yMax").toDouble()));
      words << PdfWord{xml.readElementText(), box, pages};
    }
  }
  // Words read before an XML error are still returned, so the caller has to look at *ok first.
  if (xml.hasError()) *ok = false;
  return words;
}

}  // namespace orvane::test
