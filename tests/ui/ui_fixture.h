// Shared pieces of the window tests: answering modal boxes and dialogs from
// the test, and a working directory holding position files.
#pragma once

#include <QAction>
#include <QList>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

namespace orvane {
class TEditForm;
class TFrameForm;
struct TableRequest;
}  // namespace orvane

namespace orvane::test {

// What a modal box said.
struct SeenModal {
  QString className;
  QString title;
  QString text;
};

// Answers the modal widgets that show while it lives, one step each, in
// order, by a 10 ms poll of QApplication::activeModalWidget(). A modal that
// shows when no step is left is recorded as unexpected and closed, so that
// no test hangs.
class ModalScript : public QObject {
 public:
  using Step = std::function<void(QWidget*)>;
  ModalScript();
  ~ModalScript() override;

  ModalScript& Then(Step step);
  // Steps for message boxes: record the text and press the button.
  ModalScript& Press(QMessageBox::StandardButton button);
  // File dialogs: choose the path and accept, or cancel.
  ModalScript& ChooseFile(const QString& path);
  ModalScript& Cancel();
  // Any dialog: accept it as it stands.
  ModalScript& Accept();

  const QList<SeenModal>& Seen() const { return seen_; }
  const QList<SeenModal>& Unexpected() const { return unexpected_; }
  int StepsLeft() const { return static_cast<int>(steps_.size()); }

 private:
  void Poll();
  QList<Step> steps_;
  QList<SeenModal> seen_;
  QList<SeenModal> unexpected_;
  QPointer<QWidget> handled_;
  QTimer timer_;
};

SeenModal Describe(QWidget* w);

// A temporary directory with the position files and a copy of the shipped
// site table coorsat.db, made the current directory while the object lives;
// the program's settings are read and written in it.
class DataDirectory {
 public:
  explicit DataDirectory(const QStringList& omit = {});
  ~DataDirectory();
  bool IsValid() const { return ok_; }
  QString Path() const { return dir_.path(); }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  QString previous_;
  bool ok_ = false;
};

// The run state as start-up leaves it (position files reopened, site texts
// emptied), its position files looked for in `dataDirectory` (empty: as the
// program looks for them, from the current directory on). Returns false when
// a position file cannot be opened.
bool ResetRunState(const std::string& dataDirectory = {});

// The name of the satellite file Go has open ("J6.XYZ" for CurrentSatellite
// 1); empty when it is not open.
std::string OpenSatelliteFile();
// How many of BARYCENT.XYZ, EMB.XYZ, JUPITER.XYZ and the current satellite's
// file are open.
int OpenPositionFileCount();

// The lines of the table of `request` as the core makes them, over position
// files opened afresh from the data search path (the test's directory).
QStringList TableLines(const TableRequest& request);

// A frame as start-up makes it, shown; with an About box.
TFrameForm* MakeFrame();
// Deletes the frame and its windows without any question.
void DestroyFrame();

// The captions of the menu bar's entries.
QStringList MenuBarCaptions(TFrameForm* frame);

// The lines of a window's text from line `first` (0-based) on.
QStringList LinesFrom(TEditForm* form, int first);

// What every window test starts from, made in its init() and undone in its
// cleanup(): a data directory of its own (position files, the site table,
// the settings; the current directory), the run state as start-up leaves it
// and, as asked, the frame and a document window in it. Nothing of one test
// function reaches the next.
class WindowTest : public QObject {
 protected:
  enum class Windows { None, Frame, Document };
  // False, with the cause on the test's log, when the directory or the run
  // state cannot be made. `positionFiles`: the run state reads the position
  // files there instead of the data directory's.
  bool StartWindows(Windows windows, const std::string& positionFiles = {});
  // The frame and its windows deleted without a question, the directory
  // removed.
  void EndWindows();
  // EndWindows after deleting the frame's child windows of class W (the
  // windows the test opened) without a question.
  template <class W>
  void EndWindowsDeleting() {
    DeleteChildWindows([](QMdiSubWindow* w) { return qobject_cast<W*>(w) != nullptr; });
    EndWindows();
  }
  // The frame's active child window once `command` has run, as a W; null
  // when it is none or of another class.
  template <class W>
  W* OpenedBy(QAction* command) {
    command->trigger();
    return qobject_cast<W*>(ActiveChildWindow());
  }
  QMdiSubWindow* ActiveChildWindow() const;
  void DeleteChildWindows(const std::function<bool(QMdiSubWindow*)>& which);

  std::unique_ptr<DataDirectory> data_;
  TFrameForm* frame_ = nullptr;
  TEditForm* form_ = nullptr;
};

// Contents of a file as bytes.
QByteArray ReadBytes(const QString& path);
bool WriteBytes(const QString& path, const QByteArray& bytes);

// The words of a PDF with their boxes (points) and their page (from 1), as
// pdftotext -bbox reads them, and the size of its first page; *ok is false
// when pdftotext could not read the file.
struct PdfWord {
  QString text;
  QRectF box;
  int page = 0;
};
QList<PdfWord> PdfWords(const QString& pdf, QSizeF* page, bool* ok);

}  // namespace orvane::test
