// Text files, the close question, editing commands and printing of the
// document window.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QFile>
#include <QFontDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QMap>

#include "app/frame_form.h"
#include "state/run_state.h"
#include "document/edit_form.h"
#include "document/go_command.h"
#include "platform/text_file.h"
#include "platform/text_printer.h"
#include "pending_events.h"
#include "ui_fixture.h"

using namespace orvane;
using namespace orvane::test;

namespace {

// Gives the bytes a saved file must hold. Every line gets CR LF, the last one too, so {"a", "b"}
// becomes "a\r\nb\r\n" and an empty list becomes no bytes. toLatin1 writes one byte per character.
QByteArray WithCrLf(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toLatin1() + "\r\n";
  return bytes;
}

// The words of each non-empty line of a PDF's text.
QList<QStringList> PdfLines(const QString& pdf, bool* ok) {
  // `*ok` is false when pdftotext does not start, runs longer than 30 seconds or exits with an
  // error. Callers must check it before they rely on the lines, which may then be empty or cut
  // short.
  QProcess process;
  // -layout keeps the words of one printed row on one text row, and "-" sends the text to standard
  // output instead of a file.
  process.start("pdftotext", {"-layout", pdf, "-"});
  *ok = process.waitForFinished(30000) && process.exitCode() == 0;
  QList<QStringList> lines;
  // pdftotext ends each page with a form feed.
  const QString text = QString::fromUtf8(process.readAllStandardOutput()).replace('\f', '\n');
  // With form feeds turned into line ends, the last row of a page and the first of the next stay
  // apart. The empty rows this makes are dropped, so page breaks do not show in the result;
  // PdfPages counts pages instead.
  for (const QString& line : text.split('\n')) {
    QStringList words = line.split(' ', Qt::SkipEmptyParts);
    if (!words.isEmpty()) lines << words;
  }
  return lines;
}

// Returns -1 when pdfinfo prints no "Pages:" line, which covers a program that did not start, so
// that a comparison with an expected page count fails.
int PdfPages(const QString& pdf) {
  QProcess process;
  process.start("pdfinfo", {pdf});
  process.waitForFinished(30000);
  // "Pages:" is six characters long, so mid(6) leaves the blanks and the number, and "Pages:    3"
  // gives 3.
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

// A tmpfs of `options` ("size=64k") mounted on a directory while the object
// lives; only root may mount one.
class SmallFileSystem {
 public:
  // Mounting hides whatever the directory held before, so the directory must exist first and the
  // test's files must be written afterwards. When the mount fails, or is not tried without root,
  // Mounted() is false and callers skip.
  SmallFileSystem(const QString& dir, const char* options) : dir_(QFile::encodeName(dir)) {
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", dir_.constData(), "tmpfs", 0, options) == 0;
  }
  ~SmallFileSystem() {
    // MNT_DETACH takes the file system out of the directory tree at once even if something on it
    // is still open, where a plain unmount would fail as busy.
    if (mounted_) ::umount2(dir_.constData(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  // A remount changes the size limit and keeps the files, so a test can go from a full disk to one
  // with room without losing its state.
  bool Resize(const char* options) {
    return ::mount("tmpfs", dir_.constData(), "tmpfs", MS_REMOUNT, options) == 0;
  }
  bool SetReadOnly(bool readOnly) {
    // The flags given to a remount replace the old ones, so leaving out MS_RDONLY makes the file
    // system writable again. Null options leave its size as it was.
    return ::mount("tmpfs", dir_.constData(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
  }

 private:
  QByteArray dir_;
  bool mounted_ = false;
};

// Files of this process may not grow beyond `bytes` while the object lives:
// a write past it fails with "File too large" (the signal it raises is
// ignored), as a full disk fails a write, without root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal must be ignored before the limit is lowered: by default SIGXFSZ ends the process,
    // and the write would never get to return its error.
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Lowering the soft limit alone leaves the hard limit where it was, which is what lets the
    // destructor raise the soft limit again without root.
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  // Undoes the constructor in reverse order: the limit is lifted first, so that no write can raise
  // the signal once its former handling is back.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
  bool ok_ = false;
};

// Every name in a directory, hidden ones too.
QStringList Entries(const QString& dir) {
  // QDir::System brings in FIFOs and links whose target is missing, which are left out otherwise.
  // Sorting by name gives a fixed order that tests can compare with a literal list, such as
  // "x.BAK" before "x.txt".
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What a directory holds, folders included: a symbolic link as "-> " and
// its target as written, a folder as "folder", a file as its bytes.
QMap<QString, QByteArray> Snapshot(const QString& dir, const QString& prefix = QString()) {
  // Keys are paths relative to the first directory: the recursion passes "far/" as the prefix, so
  // b.txt in the folder far is entered as "far/b.txt".
  QMap<QString, QByteArray> shot;
  for (const QString& name : Entries(dir)) {
    const QString path = dir + "/" + name;
    char target[4096];
    // Links are looked for first because isDir and isFile follow them: a link to a folder would be
    // walked as a folder. readlink returns -1 for what is not a link, and it adds no ending zero,
    // so the length n is used.
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    if (n >= 0) shot[prefix + name] = "-> " + QByteArray(target, n);
    else if (QFileInfo(path).isDir()) {
      shot[prefix + name] = "folder";
      shot.insert(Snapshot(path, prefix + name + "/"));
    } else if (QFileInfo(path).isFile()) {
      shot[prefix + name] = ReadBytes(path);
    } else {
      // Entries such as FIFOs are noted without being opened, since opening a FIFO to read waits
      // until something writes to it.
      shot[prefix + name] = "special";
    }
  }
  return shot;
}

// The entries that differ between two snapshots, for a failure's message.
QString Differences(const QMap<QString, QByteArray>& got, const QMap<QString, QByteArray>& want) {
  QStringList out;
  // Names from both sides are joined, so an entry that is missing and one that is unexpected are
  // both reported, with "(none)" for the side that lacks it. Contents are cut to 40 bytes to keep
  // the message readable.
  QStringList names = got.keys() + want.keys();
  names.removeDuplicates();
  for (const QString& name : names)
    if (got.value(name, "(none)") != want.value(name, "(none)"))
      out << name + ": " + QString::fromLatin1(got.value(name, "(none)").left(40)) + " instead of " +
                 QString::fromLatin1(want.value(name, "(none)").left(40));
  return out.join("; ");
}

// A window whose text is `text` and whose file is `path`, as if loaded from
// it and edited (the file need not exist).
TEditForm* EditedWindow(TFrameForm* frame, const QString& path, const QString& text) {
  TEditForm* form = frame->NewChild();
  // setPlainText marks the document unmodified, so the flag has to be set after it. FilePath is
  // set directly, which lets a test save to a dangling link or to a path that could not be loaded.
  form->Memo1->setPlainText(text);
  form->Memo1->document()->setModified(true);
  form->FilePath = path;
  return form;
}

}  // namespace

// QtTest finds the slots by name and calls each, and a slot ending in _data fills the table of
// rows for the slot of the same name. Tests work on frame_ and the folder data_, and answer
// dialogs through a ModalScript that is set up before the call that opens them.
class FileTest : public WindowTest {
  Q_OBJECT
 private slots:
  // Runs before each row of a table as well as before each plain test. Several rows create a
  // folder of the same name and demand that mkdir succeeds, so they count on an empty data_ folder
  // each time.
  void init() { QVERIFY(StartWindows(Windows::Frame)); }
  void cleanup() { EndWindows(); }

  void filesAreReadAsLinesByteForByte();
  void saveNewWindowThenSaveWithBackup();
  void saveKeepsBytesAndLongLines();
  void savingABakFileMakesNoBackup();
  void failedSaveKeepsFileBackupAndText_data();
  void failedSaveKeepsFileBackupAndText();
  void failedBackupKeepsFileBackupAndText();
  void savingANewFileLeavesAnOlderBackupAlone();
  void savingThroughASymbolicLink();
  void backupThatIsALinkToTheFile();
  void savingThroughLinks_data();
  void savingThroughLinks();
  void refusedLinkChangesNothing_data();
  void refusedLinkChangesNothing();
  void failedSaveElsewhereChangesNothing_data();
  void failedSaveElsewhereChangesNothing();
  void readOnlyFileGoesToSaveAs();
  void closeQuestion_data();
  void closeQuestion();
  void editCommandsFollowSelectionAndClipboard();
  void wordWrapAndAlignment();
  void fontAndPrinterSetupDialogs();
  void printToPdf();
  void printerSetupChoosesThePrinterForPrint();
  void printedTableLinesStayWhole_data();
  void printedTableLinesStayWhole();
  void printerLaysOutPages();
};

void FileTest::filesAreReadAsLinesByteForByte() {
  const QString path = data_->FilePath("ends.txt");
  struct Case {
    QByteArray bytes;
    QStringList lines;
  };
  // A line end closes a line and does not open another: "a\r\nb\r\n" gives two lines, and the
  // third case gives a last empty line only because of its second CR LF. CR, LF and CR LF all
  // count as ends, and bytes from 0x80 up map to the Latin-1 character of the same number.
  const QList<Case> cases{
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r\n\r\n", {"a", "b", ""}},
      {"", {}},
      {"\xB0\xE9\xFF\x01\r\n", {QString::fromLatin1("\xB0\xE9\xFF\x01")}},
  };
  for (const Case& c : cases) {
    QVERIFY(WriteBytes(path, c.bytes));
    QCOMPARE(platform::ReadTextLines(path), c.lines);
  }
  // What is not a regular file is refused at once, unread.
  const QString fifo = data_->FilePath("fifo.txt");
  // Nothing writes to this FIFO, so an open for reading would hang, and /dev/zero has no end. The
  // test can finish only if the kind of file is checked before reading.
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& special : {fifo, QString("/dev/zero"), data_->Path()}) {
    try {
      platform::ReadTextLines(special);
      // Reached when no exception was thrown. An exception of a type other than FileError is not
      // caught here and fails the test as well.
      QFAIL(qPrintable(special));
    } catch (const platform::FileError& e) {
      QCOMPARE(QString::fromLatin1(e.what()), "Cannot open file " + special);
    }
  }
  // The extension is looked for in the file name alone: the dot in the folder "d.e" is not taken
  // for one, and a name without extension gets .BAK added. A name ending in .BAK is its own backup
  // name, the case in which saving makes no backup.
  QCOMPARE(platform::BackupName("/d/x.txt"), QString("/d/x.BAK"));
  QCOMPARE(platform::BackupName("/d.e/x"), QString("/d.e/x.BAK"));
  QCOMPARE(platform::BackupName("/d/x.BAK"), QString("/d/x.BAK"));
}

void FileTest::saveNewWindowThenSaveWithBackup() {
  TEditForm* form = frame_->NewChild();
  const QString path = data_->FilePath("x.txt");
  {
    // The answers are queued before Save1Click because the call does not return until its dialog
    // is closed. Seen() then tells which dialogs came up.
    ModalScript script;
    script.ChooseFile(path);
    QVERIFY(form->Save1Click());
    QCOMPARE(script.Seen().size(), 1);
    QVERIFY(script.Unexpected().isEmpty());
  }
  QCOMPARE(form->windowTitle(), QString("x.txt"));
  QCOMPARE(form->FilePath, path);
  QVERIFY(!form->Memo1->document()->isModified());
  // Kept to be compared with x.BAK after the second save, which must hold these bytes exactly.
  const QByteArray first = ReadBytes(path);
  QCOMPARE(first, WithCrLf(form->Lines()));
  QVERIFY(!QFile::exists(data_->FilePath("x.BAK")));
  form->calculclick();
  {
    ModalScript script;
    QVERIFY(form->Save1Click());  // silently, to the same file
    QVERIFY(script.Seen().isEmpty() && script.Unexpected().isEmpty());
  }
  QCOMPARE(ReadBytes(path), WithCrLf(form->Lines()));
  QCOMPARE(ReadBytes(data_->FilePath("x.BAK")), first);
  // The heading's leading blanks must reach the file untrimmed, and the degree sign must be there
  // as the byte 0xB0.
  QVERIFY(ReadBytes(path).contains("\r\n\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20h  m  s"));
  QVERIFY(ReadBytes(path).contains('\xB0'));
}

void FileTest::saveKeepsBytesAndLongLines() {
  QByteArray bytes;
  // CR and LF are left out because they would split the line. The first line thus holds the other
  // 254 byte values, zero and the control characters included, and must come back unchanged after
  // a load and a save.
  for (int c = 0; c < 256; ++c)
    if (c != '\r' && c != '\n') bytes += static_cast<char>(c);
  bytes += "\r\n";
  bytes += QByteArray(1000, 'y') + "\r\n\r\nlast\r\n";
  const QString path = data_->FilePath("bytes.txt");
  QVERIFY(WriteBytes(path, bytes));
  TEditForm* form = frame_->NewChild();
  form->Open(path);
  QVERIFY(!form->Memo1->document()->isModified());
  // The four lines are the byte values, the 1000 y's, an empty line and "last". The line end after
  // "last" does not count as a fifth.
  QCOMPARE(form->Lines().size(), 4);
  QCOMPARE(form->Lines()[1].size(), 1000);
  ModalScript script;
  // The text is unmodified, yet Save writes the file again and makes a backup, so both files must
  // hold the loaded bytes.
  QVERIFY(form->Save1Click());
  QCOMPARE(ReadBytes(path), bytes);
  QCOMPARE(ReadBytes(data_->FilePath("bytes.BAK")), bytes);
  // Lines appended after a loaded text follow its last line directly.
  form->AppendLine("added");
  QVERIFY(form->Save1Click());
  QCOMPARE(ReadBytes(path), bytes + "added\r\n");
  // LF-only files are written back with CR LF.
  QVERIFY(WriteBytes(path, "one\ntwo\n"));
  // Opening into a window that already has a text replaces that text, so nothing of the earlier
  // file may show up in the next save.
  form->Open(path);
  QVERIFY(form->Save1Click());
  QCOMPARE(ReadBytes(path), QByteArray("one\r\ntwo\r\n"));
  QVERIFY(script.Unexpected().isEmpty());
}

void FileTest::savingABakFileMakesNoBackup() {
  // The two names differ in the case of their extension, and neither may get a backup: for low.bak
  // a second file low.BAK would be wrong too.
  for (const char* name : {"old.BAK", "low.bak"}) {
    const QString path = data_->FilePath(name);
    QVERIFY(WriteBytes(path, "before\r\n"));
    TEditForm* form = frame_->NewChild();
    form->Open(path);
    form->AppendLine("after");
    ModalScript script;
    QVERIFY(form->Save1Click());
    QCOMPARE(ReadBytes(path), QByteArray("before\r\nafter\r\n"));
    const QString stem = QString(name).left(3);
    // The first three letters name both stems, so the pattern "old*" or "low*" would also find a
    // backup or a leftover working file beside the saved one.
    QCOMPARE(QDir(data_->Path()).entryList({stem + "*"}), QStringList{name});
    QVERIFY(script.Unexpected().isEmpty());
  }
}

void FileTest::failedSaveKeepsFileBackupAndText_data() {
  // The rows make the same save fail in two ways. The first needs root for its mount; the second
  // works for an ordinary user, so the behaviour is tested either way.
  QTest::addColumn<bool>("tmpfs");
  QTest::addColumn<QString>("reason");
  QTest::newRow("full file system (64 KB tmpfs)") << true << "No space left on device";
  QTest::newRow("file size limit (40 KB)") << false << "File too large";
}

void FileTest::failedSaveKeepsFileBackupAndText() {
  QFETCH(bool, tmpfs);
  QFETCH(QString, reason);
  const QString dir = data_->FilePath("disk");
  QVERIFY(QDir().mkpath(dir));
  // Held by a smart pointer so that the mount goes away on each way out of the test, including the
  // early return of a failed check.
  std::unique_ptr<SmallFileSystem> disk;
  if (tmpfs) {
    disk = std::make_unique<SmallFileSystem>(dir, "size=64k");
    if (!disk->Mounted()) QSKIP("no tmpfs can be mounted here (only root may)");
  }
  const QString path = dir + "/x.txt";
  const QString backup = dir + "/x.BAK";
  const QByteArray older = QByteArray("older version\r\n").repeated(700);  // 10 KB
  const QByteArray old = QByteArray("old version\r\n").repeated(800);      // 10 KB
  // The two older versions have different contents, 15 * 700 = 10500 bytes in x.BAK and 13 * 800 =
  // 10400 in x.txt. Both fit under either limit, and a mix-up between them would be seen.
  QVERIFY(WriteBytes(backup, older));
  QVERIFY(WriteBytes(path, old));
  TEditForm* form = frame_->NewChild();
  form->Open(path);
  QTextCursor cursor(form->Memo1->document());
  // One edit block joins the 1000 insertions into a single change of the document, so it is not
  // laid out anew after each line.
  cursor.beginEditBlock();
  for (int i = 0; i < 1000; ++i) platform::Memo::AppendLine(cursor, QString("new line %1").arg(i).leftJustified(80, '.'));
  cursor.endEditBlock();
  const QStringList text = form->Lines();
  // Each new line takes 80 + 2 bytes, so the text is 10400 + 82000 = 92400 bytes, more than the 64
  // KB disk and the 40 KB limit can take. The check makes sure the save really has to fail.
  QVERIFY(WithCrLf(text).size() > 85000);
  QVERIFY(form->Memo1->document()->isModified());
  // Twice: a second failed save must not make a fragment the backup either.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ModalScript script;
    script.Press(QMessageBox::Ok);
    {
      // The limit applies to every file the process writes, so it is kept around the save alone
      // and is gone before the checks and their output.
      std::unique_ptr<FileSizeLimit> limit;
      if (!tmpfs) {
        limit = std::make_unique<FileSizeLimit>(40 * 1024);
        QVERIFY(limit->Ok());
      }
      QVERIFY(!form->Save1Click());
    }
    QCOMPARE(script.Seen().size(), 1);
    QCOMPARE(script.Seen()[0].title, QString("Orvane"));
    QCOMPARE(script.Seen()[0].text, "Cannot create file " + path + " (" + reason + ").");
    QCOMPARE(ReadBytes(path), old);
    QCOMPARE(ReadBytes(backup), older);
    // The complete listing shows that a failed save leaves no partly written working file behind.
    // Another name in the folder would fail this.
    QCOMPARE(Entries(dir), (QStringList{"x.BAK", "x.txt"}));
    QCOMPARE(form->Lines(), text);
    QVERIFY(form->Memo1->document()->isModified());
    QCOMPARE(form->windowTitle(), QString("x.txt"));
  }
  // With room again, the same Save goes through and rotates the versions.
  if (tmpfs) QVERIFY(disk->Resize("size=1m"));
  {
    ModalScript script;
    QVERIFY(form->Save1Click());
    QVERIFY(script.Seen().isEmpty() && script.Unexpected().isEmpty());
  }
  QCOMPARE(ReadBytes(path), WithCrLf(text));
  // The backup is the version from before both failed attempts. Had one of them moved files about,
  // `older` or a fragment would be here instead.
  QCOMPARE(ReadBytes(backup), old);
  QCOMPARE(Entries(dir), (QStringList{"x.BAK", "x.txt"}));
  QVERIFY(!form->Memo1->document()->isModified());
}

void FileTest::failedBackupKeepsFileBackupAndText() {
  // A directory stands where the backup would go: renaming the old file
  // onto it fails after the new text was written.
  const QString path = data_->FilePath("y.txt");
  const QString backup = data_->FilePath("y.BAK");
  const QByteArray old = "the previous text\r\n";
  QVERIFY(WriteBytes(path, old));
  QVERIFY(QDir().mkdir(backup));
  // A file inside the directory shows whether the save emptied, replaced or moved it.
  QVERIFY(WriteBytes(backup + "/inside", "kept"));
  TEditForm* form = frame_->NewChild();
  form->Open(path);
  form->AppendLine("a new line");
  const QStringList text = form->Lines();
  // Listed before the save and compared after it, so that a working file holding the new text,
  // left behind when the last step fails, would be noticed.
  const QStringList before = Entries(data_->Path());
  {
    ModalScript script;
    script.Press(QMessageBox::Ok);
    QVERIFY(!form->Save1Click());
    QCOMPARE(script.Seen().size(), 1);
    // The message names the backup and not y.txt, because making the backup is the step that
    // failed.
    QCOMPARE(script.Seen()[0].text, "Cannot create file " + backup + " (Is a directory).");
  }
  QCOMPARE(ReadBytes(path), old);
  QVERIFY(QFileInfo(backup).isDir());
  QCOMPARE(Entries(backup), QStringList{"inside"});
  QCOMPARE(ReadBytes(backup + "/inside"), QByteArray("kept"));
  QCOMPARE(Entries(data_->Path()), before);
  QCOMPARE(form->Lines(), text);
  QVERIFY(form->Memo1->document()->isModified());
  // Closing asks, the save fails again, and the window stays with its text.
  QPointer<TEditForm> watch(form);
  {
    ModalScript script;
    // Two dialogs are expected in this order: Yes to the close question, then OK to the message of
    // the failed save. No steps left means that both came up.
    script.Press(QMessageBox::Yes).Press(QMessageBox::Ok);
    form->Close1Click();
    QCOMPARE(script.StepsLeft(), 0);
    QVERIFY(script.Unexpected().isEmpty());
  }
  // A closed window is deleted later, from the event loop. The pending events must run first, or
  // `watch` would still be set even for a window about to go.
  ProcessPendingEvents();
  QVERIFY(!watch.isNull());
  QCOMPARE(form->Lines(), text);
  QCOMPARE(ReadBytes(path), old);
}

void FileTest::savingANewFileLeavesAnOlderBackupAlone() {
  // z.BAK belongs to no file now; saving a new z.txt makes no backup and
  // destroys none.
  const QString backup = data_->FilePath("z.BAK");
  QVERIFY(WriteBytes(backup, "an older backup\r\n"));
  TEditForm* form = frame_->NewChild();
  form->AppendLine("first text");
  ModalScript script;
  script.ChooseFile(data_->FilePath("z.txt"));
  QVERIFY(form->Save1Click());
  // A new window may have lines of its own before "first text", so the expected bytes come from
  // the whole text of the window.
  QCOMPARE(ReadBytes(data_->FilePath("z.txt")), WithCrLf(form->Lines()));
  QCOMPARE(ReadBytes(backup), QByteArray("an older backup\r\n"));
}

void FileTest::savingThroughASymbolicLink() {
  // The text goes to the link's target; the backup beside the link holds
  // the previous text itself, not a link to the new one.
  const QString target = data_->FilePath("real.txt");
  const QString link = data_->FilePath("link.txt");
  QVERIFY(WriteBytes(target, "before\r\n"));
  QVERIFY(QFile::link(target, link));
  TEditForm* form = frame_->NewChild();
  form->Open(link);
  form->AppendLine("after");
  ModalScript script;
  QVERIFY(form->Save1Click());
  QVERIFY(script.Seen().isEmpty());
  // Reading the link would give the new text even if a plain file had taken its place, so the kind
  // of entry is checked by itself.
  QVERIFY(QFileInfo(link).isSymLink());
  QCOMPARE(ReadBytes(target), QByteArray("before\r\nafter\r\n"));
  const QString backup = data_->FilePath("link.BAK");
  // ReadBytes follows links, so its result alone could not tell a real copy of the old text from a
  // link to a file that happens to hold it.
  QVERIFY(!QFileInfo(backup).isSymLink());
  QCOMPARE(ReadBytes(backup), QByteArray("before\r\n"));
}

void FileTest::backupThatIsALinkToTheFile() {
  const QString dir = data_->FilePath("linked");
  QVERIFY(QDir().mkdir(dir));
  QVERIFY(WriteBytes(dir + "/w.txt", "before\r\n"));
  // A hard link gives one file two names. Writing the new text into that file would change the
  // backup with it, so after the save the two names must lead to different files.
  QCOMPARE(::link(QFile::encodeName(dir + "/w.txt").constData(), QFile::encodeName(dir + "/w.BAK").constData()), 0);
  TEditForm* form = frame_->NewChild();
  form->Open(dir + "/w.txt");
  form->AppendLine("after");
  ModalScript script;
  QVERIFY(form->Save1Click());
  QCOMPARE(ReadBytes(dir + "/w.txt"), QByteArray("before\r\nafter\r\n"));
  QCOMPARE(ReadBytes(dir + "/w.BAK"), QByteArray("before\r\n"));
  QCOMPARE(Entries(dir), (QStringList{"w.BAK", "w.txt"}));
}

namespace {
// A folder's files, links and hard links, made in this order.
struct Layout {
  QList<QPair<QString, QByteArray>> files;  // name, bytes ("" for a folder: "name/")
  QList<QPair<QString, QString>> links;     // name, target as written
  QList<QPair<QString, QString>> hardLinks;  // new name, existing name
};

// Makes files first, since a hard link needs an existing file, then the symbolic links, then the
// hard links. Folders must come before their contents in `files`. It stops at the first failure
// and leaves what was made so far.
bool Make(const QString& dir, const Layout& layout) {
  for (const auto& [name, bytes] : layout.files) {
    if (name.endsWith('/')) {
      if (!QDir().mkpath(dir + "/" + name)) return false;
    } else if (!WriteBytes(dir + "/" + name, bytes)) {
      return false;
    }
  }
  // The target is stored as given and read relative to the folder of the link. It need not exist,
  // which is how dangling links and loops are made.
  for (const auto& [name, target] : layout.links)
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir + "/" + name).constData()) != 0)
      return false;
  for (const auto& [name, existing] : layout.hardLinks)
    if (::link(QFile::encodeName(dir + "/" + existing).constData(), QFile::encodeName(dir + "/" + name).constData()) !=
        0)
      return false;
  return true;
}
}  // namespace
// Lets QtTest store a Layout in a table column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Layout)

void FileTest::savingThroughLinks_data() {
  using Shot = QMap<QString, QByteArray>;
  QTest::addColumn<Layout>("layout");
  QTest::addColumn<QString>("saved");
  // The complete content expected in the folder afterwards, so a lost, changed or extra entry
  // fails the row, not just a wrong text.
  QTest::addColumn<Shot>("after");
  const QByteArray old = "old\r\n", older = "older\r\n", text = "new\r\n";
  // The name of the backup is the very file the link leads to. The new text goes into a.BAK and
  // the old text is kept nowhere; putting a backup there would destroy the link's target.
  QTest::newRow("a link to its own backup")
      << Layout{{{"a.BAK", old}}, {{"a.txt", "a.BAK"}}, {}} << "a.txt"
      << Shot{{"a.BAK", text}, {"a.txt", "-> a.BAK"}};
  // a.BAK is a link in the middle of the chain here. Replacing it by a backup would cut a.txt off
  // from real.txt, so it stays a link and no backup is made.
  QTest::newRow("a chain of links through the backup")
      << Layout{{{"real.txt", old}}, {{"a.BAK", "real.txt"}, {"a.txt", "a.BAK"}}, {}} << "a.txt"
      << Shot{{"real.txt", text}, {"a.BAK", "-> real.txt"}, {"a.txt", "-> a.BAK"}};
  // The backup goes beside the name that was saved, not beside the target: a.BAK takes the old
  // text of far/b.txt, and no far/b.BAK appears.
  QTest::newRow("a link to a file in another folder")
      << Layout{{{"far/", ""}, {"far/b.txt", old}, {"a.BAK", older}}, {{"a.txt", "far/b.txt"}}, {}} << "a.txt"
      << Shot{{"far", "folder"}, {"far/b.txt", text}, {"a.txt", "-> far/b.txt"}, {"a.BAK", old}};
  // "../b.txt" has to be resolved from the folder far, where the link is, and not from the current
  // directory of the process.
  QTest::newRow("a relative link, from its own folder")
      << Layout{{{"far/", ""}, {"b.txt", old}}, {{"far/a.txt", "../b.txt"}}, {}} << "far/a.txt"
      << Shot{{"far", "folder"}, {"b.txt", text}, {"far/a.txt", "-> ../b.txt"}, {"far/a.BAK", old}};
  // Saving creates the missing target and keeps the link. There was no earlier text, so there is
  // no backup.
  QTest::newRow("a link to a file not made yet")
      << Layout{{}, {{"a.txt", "made.txt"}}, {}} << "a.txt" << Shot{{"a.txt", "-> made.txt"}, {"made.txt", text}};
  QTest::newRow("a backup that is a hard link of the file")
      << Layout{{{"a.txt", old}}, {}, {{"a.BAK", "a.txt"}}} << "a.txt" << Shot{{"a.txt", text}, {"a.BAK", old}};
  // other.txt keeps the old text, which means that the name a.txt leads to a new file after the
  // save and the shared one is not written into.
  QTest::newRow("a file with another hard link")
      << Layout{{{"a.txt", old}}, {}, {{"other.txt", "a.txt"}}} << "a.txt"
      << Shot{{"a.txt", text}, {"a.BAK", old}, {"other.txt", old}};
  // The link a.BAK is replaced by a plain file with the old text. If it stayed a link to a.txt,
  // the backup would show the new text.
  QTest::newRow("a backup that is a link to the file")
      << Layout{{{"a.txt", old}}, {{"a.BAK", "a.txt"}}, {}} << "a.txt" << Shot{{"a.txt", text}, {"a.BAK", old}};
  QTest::newRow("the file and its backup, links to one file")
      << Layout{{{"real.txt", old}}, {{"a.txt", "real.txt"}, {"a.BAK", "real.txt"}}, {}} << "a.txt"
      << Shot{{"real.txt", text}, {"a.txt", "-> real.txt"}, {"a.BAK", old}};
  // The rule that a .BAK file gets no backup goes by the name saved, x.BAK, although the text ends
  // up in real.txt.
  QTest::newRow("a .BAK name that is a link")
      << Layout{{{"real.txt", old}}, {{"x.BAK", "real.txt"}}, {}} << "x.BAK"
      << Shot{{"real.txt", text}, {"x.BAK", "-> real.txt"}};
}

void FileTest::savingThroughLinks() {
  QFETCH(Layout, layout);
  QFETCH(QString, saved);
  using Shot = QMap<QString, QByteArray>;
  QFETCH(Shot, after);
  const QString dir = data_->FilePath("links");
  QVERIFY(QDir().mkdir(dir));
  QVERIFY(Make(dir, layout));
  // The window is filled directly rather than loaded, because in one row the link has no file
  // behind it to load. "new\n" is saved as the single line "new\r\n".
  TEditForm* form = EditedWindow(frame_, dir + "/" + saved, "new\n");
  ModalScript script;
  QVERIFY(form->Save1Click());
  QVERIFY(script.Seen().isEmpty() && script.Unexpected().isEmpty());
  QVERIFY(!form->Memo1->document()->isModified());
  const Shot got = Snapshot(dir);
  QVERIFY2(got == after, qPrintable(Differences(got, after)));
  // Saved once more: the text of the first save becomes the backup.
  form->AppendLine("again");
  QVERIFY(form->Save1Click());
  // Reading through the saved name follows its links, so this one check fits both the plain files
  // and the links of the table.
  QCOMPARE(ReadBytes(dir + "/" + saved), QByteArray("new\r\nagain\r\n"));
}

void FileTest::refusedLinkChangesNothing_data() {
  QTest::addColumn<Layout>("layout");
  QTest::addColumn<QString>("saved");
  QTest::addColumn<QString>("reason");
  QTest::newRow("a link to itself") << Layout{{{"a.BAK", "older\r\n"}}, {{"a.txt", "a.txt"}}, {}} << "a.txt"
                                    << "Too many levels of symbolic links";
  QTest::newRow("a loop of two links") << Layout{{}, {{"a.txt", "b.txt"}, {"b.txt", "a.txt"}}, {}} << "a.txt"
                                       << "Too many levels of symbolic links";
  QTest::newRow("a link to a folder") << Layout{{{"far/", ""}, {"far/in.txt", "x"}}, {{"a.txt", "far"}}, {}}
                                      << "a.txt" << "Is a directory";
  // A Layout cannot describe a FIFO, so this row names only the link and the test makes the FIFO
  // itself.
  QTest::newRow("a link to a FIFO") << Layout{{}, {{"a.txt", "fifo"}}, {}} << "a.txt" << "not a regular file";
}

void FileTest::refusedLinkChangesNothing() {
  QFETCH(Layout, layout);
  QFETCH(QString, saved);
  QFETCH(QString, reason);
  const QString dir = data_->FilePath("links");
  QVERIFY(QDir().mkdir(dir));
  QVERIFY(Make(dir, layout));
  // Made in every row, so it shows up in every snapshot as "special". For the last row it gives
  // the link, dangling until now, its target.
  QCOMPARE(::mkfifo(QFile::encodeName(dir + "/fifo").constData(), 0600), 0);
  const auto before = Snapshot(dir);
  TEditForm* form = EditedWindow(frame_, dir + "/" + saved, "new\n");
  ModalScript script;
  script.Press(QMessageBox::Ok);
  // In the FIFO row the kind of target must be found out before it is opened, since opening a FIFO
  // to write waits for a reader and the save would hang.
  QVERIFY(!form->Save1Click());
  QCOMPARE(script.Seen().size(), 1);
  QCOMPARE(script.Seen()[0].text, "Cannot create file " + dir + "/" + saved + " (" + reason + ").");
  QVERIFY(form->Memo1->document()->isModified());
  const auto got = Snapshot(dir);
  QVERIFY2(got == before, qPrintable(Differences(got, before)));
}

void FileTest::failedSaveElsewhereChangesNothing_data() {
  QTest::addColumn<QString>("options");  // of the tmpfs the folder "far" is; empty: a plain folder
  QTest::addColumn<bool>("readOnly");
  QTest::addColumn<QString>("saved");
  // When writing the text fails, the message gives the name that was saved, even if that is a link
  // to another place. When the backup fails, it gives the name of the backup.
  QTest::addColumn<QString>("failing");  // the name the message gives
  QTest::addColumn<QString>("reason");  // %1: the folder "far"
  QTest::addColumn<bool>("backupFolder");  // a folder stands where a.BAK goes
  QTest::newRow("link to a full file system") << "size=64k" << false << "a.txt" << "a.txt"
                                              << "No space left on device" << false;
  QTest::newRow("link to another file system, a folder named like the backup")
      << "size=1m" << false << "a.txt" << "a.BAK" << "Is a directory" << true;
  QTest::newRow("link into a read-only file system") << "size=1m" << true << "a.txt" << "a.txt"
                                                     << "Existing file %1/b.txt is not writable" << false;
  // Here the backup is the step that fails first, so the message speaks of b.BAK, unlike the row
  // above, where the link's backup would go into the writable folder.
  QTest::newRow("file in a read-only file system") << "size=1m" << true << "far/b.txt" << "far/b.BAK"
                                                   << "Read-only file system" << false;
  QTest::newRow("link into a read-only folder") << "" << true << "a.txt" << "a.txt" << "Permission denied" << false;
  QTest::newRow("file in a read-only folder") << "" << true << "far/b.txt" << "far/b.BAK" << "Permission denied"
                                              << false;
}

void FileTest::failedSaveElsewhereChangesNothing() {
  QFETCH(QString, options);
  QFETCH(bool, readOnly);
  QFETCH(QString, saved);
  QFETCH(QString, failing);
  QFETCH(QString, reason);
  QFETCH(bool, backupFolder);
  const QString dir = data_->FilePath("here");
  const QString far = dir + "/far";
  // The folder has to exist before a tmpfs can be mounted on it, and the files follow after the
  // mount, which would hide them otherwise.
  QVERIFY(QDir().mkpath(far));
  std::unique_ptr<SmallFileSystem> disk;
  if (!options.isEmpty()) {
    disk = std::make_unique<SmallFileSystem>(far, options.toLatin1().constData());
    if (!disk->Mounted()) QSKIP("no tmpfs can be mounted here (only root may)");
  } else if (::geteuid() == 0) {
    QSKIP("root writes into a read-only folder (the read-only tmpfs rows stand for it)");
  }
  // The 10400 bytes fit on the 64 KB disk, but the new text of 1000 lines of 80 + 2 bytes, 82000
  // in all, does not, even on an empty one.
  const QByteArray old = QByteArray("old version\r\n").repeated(800);  // 10 KB
  QVERIFY(WriteBytes(far + "/b.txt", old));
  QVERIFY(WriteBytes(far + "/b.BAK", "older in far\r\n"));
  if (backupFolder) {
    QVERIFY(QDir().mkdir(dir + "/a.BAK"));
    QVERIFY(WriteBytes(dir + "/a.BAK/inside", "kept"));
  } else {
    QVERIFY(WriteBytes(dir + "/a.BAK", "older\r\n"));
  }
  QVERIFY(QFile::link("far/b.txt", dir + "/a.txt"));
  // Switches the folder far between read-only and writable by remounting the tmpfs or, for a plain
  // folder, by its permissions. In rows that are not read-only it does nothing and reports
  // success.
  auto makeWritable = [&](bool writable) {
    if (!readOnly) return true;
    if (disk) return disk->SetReadOnly(!writable);
    // The right to execute stays in both cases, because without it the files in the folder could
    // not be reached at all, not even to read them.
    return QFile::setPermissions(far, writable ? QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner
                                               : QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  };
  // Done once every file and link is in place, since nothing more can be created in far after it.
  QVERIFY(makeWritable(false));
  QString text;
  for (int i = 0; i < 1000; ++i) text += QString("new line %1").arg(i).leftJustified(80, '.') + "\n";
  TEditForm* form = EditedWindow(frame_, dir + "/" + saved, text);
  const QStringList lines = form->Lines();
  const auto before = Snapshot(dir);
  {
    ModalScript script;
    script.Press(QMessageBox::Ok);
    QVERIFY(!form->Save1Click());
    QCOMPARE(script.Seen().size(), 1);
    // arg puts the path of far in the place of %1; a reason without %1 stays as it is.
    QCOMPARE(script.Seen()[0].text, "Cannot create file " + dir + "/" + failing + " (" + reason.arg(far) + ").");
  }
  QVERIFY(form->Memo1->document()->isModified());
  const auto got = Snapshot(dir);
  QVERIFY2(got == before, qPrintable(Differences(got, before)));
  // With room, or leave to write, again: the same Save goes through.
  if (disk && !readOnly) QVERIFY(disk->Resize("size=1m"));
  if (backupFolder) QVERIFY(QDir(dir + "/a.BAK").removeRecursively());
  // Both snapshots were taken while far was read-only, so it is made writable only now, for the
  // save that must succeed.
  QVERIFY(makeWritable(true));
  {
    ModalScript script;
    QVERIFY(form->Save1Click());
    QVERIFY(script.Seen().isEmpty());
  }
  QCOMPARE(ReadBytes(far + "/b.txt"), WithCrLf(lines));
  // The old text is looked for beside the name that was saved: here/a.BAK for the link,
  // here/far/b.BAK for the file itself.
  QCOMPARE(ReadBytes(saved == "a.txt" ? dir + "/a.BAK" : far + "/b.BAK"), old);
  QCOMPARE(Entries(far), (QStringList{"b.BAK", "b.txt"}));
  QCOMPARE(Entries(dir), (QStringList{"a.BAK", "a.txt", "far"}));
  QVERIFY(QFileInfo(dir + "/a.txt").isSymLink());
  QVERIFY(!form->Memo1->document()->isModified());
}

void FileTest::readOnlyFileGoesToSaveAs() {
  const QString path = data_->FilePath("ro.txt");
  QVERIFY(WriteBytes(path, "kept\r\n"));
  QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  TEditForm* form = frame_->NewChild();
  form->Open(path);
  form->AppendLine("change");
  {
    ModalScript script;
    // Two dialogs in turn: the warning is confirmed, then the Save As dialog that follows it is
    // cancelled, which makes the whole save count as not done.
    script.Press(QMessageBox::Ok).Cancel();
    QVERIFY(!form->Save1Click());
    QCOMPARE(script.Seen().size(), 2);
    QCOMPARE(script.Seen()[0].title, QString("Warning"));
    QCOMPARE(script.Seen()[0].text, QString("ro.txt is read only."));
    QCOMPARE(script.Seen()[1].className, QString("QFileDialog"));
  }
  QCOMPARE(ReadBytes(path), QByteArray("kept\r\n"));
  QVERIFY(form->Memo1->document()->isModified());
  // Choosing the read-only file again in Save As is refused; another name is
  // taken.
  const QString other = data_->FilePath("rw.txt");
  {
    ModalScript script;
    // The order is warning, Save As with the read-only file, the same warning again, and Save As
    // with a free name. The second warning is therefore the third dialog, Seen()[2].
    script.Press(QMessageBox::Ok).ChooseFile(path).Press(QMessageBox::Ok).ChooseFile(other);
    QVERIFY(form->Save1Click());
    QVERIFY(script.Unexpected().isEmpty());
    QCOMPARE(script.Seen().size(), 4);
    QCOMPARE(script.Seen()[2].text, QString("ro.txt is read only."));
  }
  QCOMPARE(ReadBytes(path), QByteArray("kept\r\n"));
  QCOMPARE(ReadBytes(other), QByteArray("kept\r\nchange\r\n"));
  // After Save As the window belongs to the new file, and its title follows.
  QCOMPARE(form->windowTitle(), QString("rw.txt"));
}

void FileTest::closeQuestion_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("chooseFile");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<bool>("written");
  QTest::newRow("yes") << int(QMessageBox::Yes) << true << true << true;
  // A cancelled Save As also calls off the closing, so the window and its text stay although the
  // answer was Yes.
  QTest::newRow("yes, save as cancelled") << int(QMessageBox::Yes) << false << false << false;
  QTest::newRow("no") << int(QMessageBox::No) << false << true << false;
  QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false << false;
}

void FileTest::closeQuestion() {
  QFETCH(int, answer);
  QFETCH(bool, chooseFile);
  QFETCH(bool, closes);
  QFETCH(bool, written);
  TEditForm* form = frame_->NewChild();
  form->calculclick();
  const QStringList lines = form->Lines();
  const QString path = data_->FilePath("closing.txt");
  ModalScript script;
  script.Press(QMessageBox::StandardButton(answer));
  // The window has no file yet, so Yes leads on to Save As and needs a second answer. The other
  // two answers end the matter with the question.
  if (answer == QMessageBox::Yes) {
    if (chooseFile)
      script.ChooseFile(path);
    else
      script.Cancel();
  }
  // Becomes null when the window is deleted. `form` itself must not be used any more in the rows
  // where the window closes.
  QPointer<TEditForm> watch(form);
  form->Close1Click();
  QCOMPARE(script.Seen().first().text, QString("Save Changes to 'Untitled'?"));
  QCOMPARE(script.StepsLeft(), 0);
  QVERIFY(script.Unexpected().isEmpty());
  if (closes) {
    // The window is deleted through the event loop and not within Close1Click, so the check is
    // repeated while events run.
    QTRY_VERIFY(watch.isNull());
  } else {
    ProcessPendingEvents();
    QVERIFY(!watch.isNull());
    QCOMPARE(form->Lines(), lines);
  }
  QCOMPARE(QFile::exists(path), written);
  if (written) QCOMPARE(ReadBytes(path), WithCrLf(lines));
  // An unmodified window closes without a question.
  TEditForm* clean = frame_->NewChild();
  clean->Memo1->document()->setModified(false);
  QPointer<TEditForm> cleanWatch(clean);
  // A script without steps: a question that came up all the same would be recorded as unexpected.
  ModalScript none;
  clean->Close1Click();
  QTRY_VERIFY(cleanWatch.isNull());
  QVERIFY(none.Unexpected().isEmpty());
}

void FileTest::editCommandsFollowSelectionAndClipboard() {
  TEditForm* form = frame_->NewChild();
  // Whether Paste is enabled depends on the clipboard, which may still hold a text from an earlier
  // test or another program.
  QApplication::clipboard()->clear();
  form->SetEditItems();
  for (QAction* a : {form->Cut1, form->Copy1, form->Delete1, form->Cut2, form->Copy2, form->Paste1, form->Paste2})
    QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
  QVERIFY(form->SelectAll1->isEnabled());
  // Selects from the start of the text to the end of its first word. The first line is ten blanks
  // and that word, so the selection covers the whole line without its line end.
  QTextCursor cursor = form->Memo1->textCursor();
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
  cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  form->Memo1->setTextCursor(cursor);
  form->SetPopUpItems();
  // The Paste items are left out because the clipboard is still empty at this point. They are
  // checked once Copy has filled it and the items are set again.
  for (QAction* a : {form->Cut1, form->Copy1, form->Delete1, form->Cut2, form->Copy2}) QVERIFY(a->isEnabled());
  form->Copy1->trigger();
  QCOMPARE(QApplication::clipboard()->text(), QString("          Orvane"));
  form->SetEditItems();
  QVERIFY(form->Paste1->isEnabled() && form->Paste2->isEnabled());
  // Unlike Cut, Delete must leave the clipboard alone, which the text read back just below and the
  // Paste after it both confirm.
  form->Delete1->trigger();
  QCOMPARE(form->Lines().first(), QString());
  QCOMPARE(QApplication::clipboard()->text(), QString("          Orvane"));
  form->Paste1->trigger();
  QCOMPARE(form->Lines().first(), QString("          Orvane"));
  form->SelectAll1->trigger();
  // The lengths are compared and not the texts, because selectedText gives a paragraph separator
  // (U+2029) where toPlainText gives a newline. Each is one character, so the sizes agree.
  QCOMPARE(form->Memo1->textCursor().selectedText().size(), form->Memo1->toPlainText().size());
}

void FileTest::wordWrapAndAlignment() {
  TEditForm* form = frame_->NewChild();
  QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  form->WordWrap1->trigger();
  QVERIFY(form->WordWrap1->isChecked());
  QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QCOMPARE(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // Switching the wrapping must not lose the inner margins of the text. With wrapping on, the
  // horizontal scroll bar goes and the vertical one stays.
  QCOMPARE(form->Memo1->FormattingMargins(), QMargins(3, 2, 3, 2));
  form->WordWrap1->trigger();
  QVERIFY(!form->WordWrap1->isChecked());
  QCOMPARE(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QVERIFY(form->Left1->isChecked());
  // Left is the setting at the start, so it comes last: each trigger then makes a real change, and
  // the return to Left is tested too.
  const QList<QPair<QAction*, Qt::Alignment>> cases{
      {form->Right1, Qt::AlignRight}, {form->Center1, Qt::AlignHCenter}, {form->Left1, Qt::AlignLeft}};
  for (const auto& [item, alignment] : cases) {
    item->trigger();
    QCOMPARE(form->Memo1->document()->defaultTextOption().alignment(), alignment);
    // The three items exclude each other: exactly the one just triggered may be checked.
    for (QAction* a : {form->Left1, form->Right1, form->Center1}) QCOMPARE(a->isChecked(), a == item);
  }
}

void FileTest::fontAndPrinterSetupDialogs() {
  TEditForm* form = frame_->NewChild();
  const QFont before = form->Memo1->font();
  {
    ModalScript script;
    script.Cancel();
    form->Font1->trigger();
    QCOMPARE(script.Seen().size(), 1);
  }
  QCOMPARE(form->Memo1->font(), before);
  QCOMPARE(form->Memo1->FormattingMargins(), QMargins(3, 2, 3, 2));  // applied in either case
  QFont chosen("DejaVu Sans Mono");
  chosen.setPointSize(20);
  {
    ModalScript script;
    // The step gets the open dialog as a widget and works it from inside, since the call that
    // opened it is still waiting for it to close.
    script.Then([&chosen](QWidget* w) {
      auto* dialog = qobject_cast<QFontDialog*>(w);
      if (!dialog) return;
      dialog->setCurrentFont(chosen);
      dialog->accept();
    });
    form->Font1->trigger();
    QCOMPARE(script.Seen().size(), 1);
  }
  QCOMPARE(form->Memo1->font().family(), chosen.family());
  QCOMPARE(form->Memo1->font().pointSize(), 20);
  ModalScript script;
  script.Cancel();
  form->PrintSetup1->trigger();
  QCOMPARE(script.Seen().size(), 1);
  QVERIFY(script.Unexpected().isEmpty());
}

void FileTest::printToPdf() {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
  TEditForm* form = frame_->NewChild();
  form->calculclick();
  const QString pdf = data_->FilePath("table.pdf");
  // A reference to the printer that Print1Click uses as well, so the format and file name set here
  // decide where the window prints.
  QPrinter& printer = platform::ApplicationPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  {
    ModalScript script;
    script.Accept();
    form->Print1Click();
    QCOMPARE(script.Seen().size(), 1);
    QVERIFY(script.Unexpected().isEmpty());
  }
  bool ok = false;
  const QList<QStringList> printed = PdfLines(pdf, &ok);
  QVERIFY(ok);
  // The characters of the text in order, blanks aside (a table line wider
  // than the page goes on on the next output line, maybe inside a number).
  QString expected;
  // Blanks are removed on both sides, so that the comparison does not depend on where a long line
  // was broken or how wide the gaps came out.
  for (const QString& line : form->Lines()) expected += line.split(' ', Qt::SkipEmptyParts).join(QString());
  QString characters;
  for (const QStringList& line : printed) characters += line.join(QString());
  QCOMPARE(characters, expected);
  int textLines = 0;
  for (const QString& line : form->Lines()) textLines += !line.trimmed().isEmpty();
  // A long line may take several printed rows, so there can be more rows than lines of text but
  // not fewer.
  QVERIFY(printed.size() >= textLines);
  QCOMPARE(PdfPages(pdf), 1);
  // Cancel prints nothing.
  QVERIFY(QFile::remove(pdf));
  ModalScript script;
  script.Cancel();
  form->Print1Click();
  QVERIFY(!QFile::exists(pdf));
}

namespace {
// A message handler is a plain function and cannot carry an object with it, so the warnings are
// gathered in a variable of the file.
QStringList g_warnings;
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << message;
}

// What a print dialog shows: its caption, its printers, the one chosen, the
// file of the PDF printer and the text of its OK button.
struct PrintDialogView {
  QString title;
  QStringList printers;
  QString printer;
  QString file;
  QString ok;
  bool properties = false;
};

// Looks for the parts of the dialog by object name. A part that is not found leaves its field
// empty or false, so the test fails on a comparison and does not follow a null pointer.
PrintDialogView View(QWidget* w) {
  PrintDialogView view;
  view.title = w->windowTitle();
  if (auto* combo = w->findChild<QComboBox*>("printers")) {
    for (int i = 0; i < combo->count(); ++i) view.printers << combo->itemText(i);
    view.printer = combo->currentText();
  }
  if (auto* file = w->findChild<QLineEdit*>("filename")) view.file = file->text();
  if (auto* box = w->findChild<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) view.ok = ok->text();
  // isVisible is true only while the dialog is on the screen, so the view has to be taken inside a
  // script step and not after the dialog has closed.
  if (auto* properties = w->findChild<QPushButton*>("properties")) view.properties = properties->isVisible();
  return view;
}
}  // namespace

void FileTest::printerSetupChoosesThePrinterForPrint() {
  TEditForm* form = frame_->NewChild();
  QPrinter& printer = platform::ApplicationPrinter();
  // The printer is shared by the whole program and may still be set to a PDF file by an earlier
  // test, so file name and printer are set back first.
  printer.setOutputFileName(QString());
  printer.setPrinterName(QPrinterInfo::defaultPrinterName());
  const QString pdf = data_->FilePath("chosen.pdf");
  g_warnings.clear();
  QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
  PrintDialogView setup;
  {
    ModalScript script;
    script.Then([&](QWidget* w) {
      setup = View(w);
      auto* combo = w->findChild<QComboBox*>("printers");
      auto* file = w->findChild<QLineEdit*>("filename");
      // Closing the dialog lets the waiting call return, so the test goes on to fail in its checks
      // instead of hanging.
      if (!combo || !file) return static_cast<QDialog*>(w)->reject();
      // The PDF printer, writing to a file of ours: a printer every machine has.
      combo->setCurrentIndex(combo->count() - 1);
      file->setText(pdf);
      static_cast<QDialog*>(w)->accept();
    });
    form->PrintSetup1->trigger();
    QCOMPARE(script.Seen().size(), 1);
    QVERIFY(script.Unexpected().isEmpty());
  }
  QCOMPARE(setup.title, QString("Print Setup"));
  QCOMPARE(setup.ok, QString("OK"));
  QVERIFY(setup.properties);
  // Every printer installed is offered, and the PDF printer after them.
  QCOMPARE(setup.printers, QPrinterInfo::availablePrinterNames() << setup.printers.value(setup.printers.size() - 1));
  // The entry chosen in the dialog was the last one, so this confirms that it was the PDF printer
  // and not one of the installed ones.
  QVERIFY(setup.printers.last().contains("PDF"));
  // The choice must have reached the shared printer, from which the later Print takes its
  // settings.
  QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
  QCOMPARE(printer.outputFileName(), pdf);
  QVERIFY(!QFile::exists(pdf));  // setting up prints nothing

  // Print starts on the printer chosen.
  form->calculclick();
  PrintDialogView print;
  {
    ModalScript script;
    script.Then([&](QWidget* w) {
      print = View(w);
      static_cast<QDialog*>(w)->accept();
    });
    form->Print1Click();
    QVERIFY(script.Unexpected().isEmpty());
  }
  qInstallMessageHandler(previous);
  QCOMPARE(print.printer, setup.printers.last());
  QCOMPARE(print.file, pdf);
  QVERIFY(QFile::exists(pdf));
  // Any warning that names QPageSetupDialog fails the test; other warnings gathered on the way are
  // let through.
  for (const QString& warning : g_warnings) QVERIFY2(!warning.contains("QPageSetupDialog"), qPrintable(warning));
}

void FileTest::printedTableLinesStayWhole_data() {
  QTest::addColumn<int>("pageSize");
  QTest::addColumn<bool>("landscape");
  QTest::newRow("A4 portrait") << int(QPageSize::A4) << false;
  QTest::newRow("A4 landscape") << int(QPageSize::A4) << true;
  QTest::newRow("Letter portrait") << int(QPageSize::Letter) << false;
  QTest::newRow("A5 portrait") << int(QPageSize::A5) << false;
}

// Every line of a table is printed on one line of its own, whole, inside the
// printable area of the paper.
void FileTest::printedTableLinesStayWhole() {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
  QFETCH(int, pageSize);
  QFETCH(bool, landscape);
  // calculclick works from these global settings. From 1 January 0h to 11 January 20h there are 10
  // * 24 + 20 = 260 steps of one hour, which is the number of table lines expected below.
  RunState.IntervalMode = true;
  RunState.StartDate = {2000, 1, 1};
  RunState.StartTime = {0, 0, 0.0};
  RunState.EndDate = {2000, 1, 11};
  RunState.EndTime = {20, 0, 0.0};
  RunState.StepDays = 0;
  RunState.StepTime = {1, 0, 0.0};
  TEditForm* form = frame_->NewChild();
  form->calculclick();
  const QStringList lines = form->Lines();
  QCOMPARE(lines.size(), 3 + 9 + 260);
  // Counts the lines with the full width of 84 characters. The checks on the paper rest on that
  // width, so it is made certain before printing.
  int full = 0;
  for (const QString& line : lines) full += line.size() == 84;
  QCOMPARE(full, 260);

  const QString pdf = data_->FilePath("whole.pdf");
  // A printer of its own, so that paper size and margins do not carry over to the program's shared
  // printer.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::PageSizeId(pageSize)));
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // With the printer's own margins at zero, the distance from the edges that is checked below has
  // to come from PrintTextLines.
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QVERIFY(platform::PrintTextLines(printer, form->Memo1->font(), lines));

  bool ok = false;
  const QList<QStringList> printed = PdfLines(pdf, &ok);
  QVERIFY(ok);
  QList<QStringList> expected;
  for (const QString& line : lines)
    if (!line.trimmed().isEmpty()) expected << line.split(' ', Qt::SkipEmptyParts);
  // The counts are compared first, which also keeps the index into `printed` within range in the
  // loop. A wrapped line would give one row too many.
  QCOMPARE(printed.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i)
    QVERIFY2(printed[i] == expected[i], qPrintable(QString("line %1: %2").arg(i).arg(printed[i].join(' '))));

  // Inside the paper, clear of its edges.
  QSizeF page;
  QList<PdfWord> words = PdfWords(pdf, &page, &ok);
  QVERIFY(ok);
  QVERIFY(!words.isEmpty());
  // Millimetres become PDF points at 72 to the inch, less half a point of tolerance. An edge of 10
  // mm, for example, is 28.3 points, so words must keep 27.8 clear.
  const double edge = platform::PrintEdgeMillimetres / 25.4 * 72.0 - 0.5;
  const QRectF inside(QPointF(edge, edge), QPointF(page.width() - edge, page.height() - edge));
  for (const PdfWord& word : words)
    QVERIFY2(inside.contains(word.box), qPrintable(QString("%1 at %2,%3-%4,%5 on %6 x %7").arg(word.text)
                                                       .arg(word.box.left()).arg(word.box.top()).arg(word.box.right())
                                                       .arg(word.box.bottom()).arg(page.width()).arg(page.height())));
  // The width of a character, from the extent of each full table line: the
  // 84 columns fill the printable width when the screen's size would not fit
  // (the font is not made smaller than needed), and keep the screen's size
  // when it fits.
  const double printable = page.width() - 2 * (edge + 0.5);
  // Measures a digit in dots of the printer and turns it into points: at 1200 dots to the inch, a
  // width of 100 dots is 6 points.
  const double screenAdvance = QFontMetricsF(platform::PrinterFont(form->Memo1->font()), &printer)
                                   .horizontalAdvance(QLatin1Char('0')) * 72.0 / printer.resolution();
  const bool screenSizeFits = 84 * screenAdvance <= printable;
  // In reading order: pdftotext gives the columns of a table one by one.
  std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
    if (a.page != b.page) return a.page < b.page;
    // Tops less than half a point apart count as the same row, since words of one row may differ
    // by a rounding. Within a row the order is from left to right.
    if (qAbs(a.box.top() - b.box.top()) >= 0.5) return a.box.top() < b.box.top();
    return a.box.left() < b.box.left();
  });
  int measured = 0;
  for (int i = 0; i < words.size();) {
    int j = i;
    // Collects one printed row: the words from i up to but not including j. The next round starts
    // at j.
    while (j < words.size() && words[j].page == words[i].page && qAbs(words[j].box.top() - words[i].box.top()) < 0.5)
      ++j;
    // Table lines end in a distance of 12 characters.
    if (words[j - 1].text.size() == 11 && words[i].text.contains('/')) {
      const QString first = words[i].text;
      // A slash at index 1 means a day of one digit, as in "1/", whose blank in column 0 is not
      // part of the word. A day of two digits, as in "10/", starts in column 0.
      const int firstColumn = first.indexOf('/') == 1 ? 1 : 0;  // " 1/ 1/2000": the day's blank
      // From the left of the first word to the right of the last there are 83 or 84 characters, so
      // the division gives the width of one.
      const double advance = (words[j - 1].box.right() - words[i].box.left()) / (84 - firstColumn);
      QVERIFY2(84 * advance <= printable + 0.5, qPrintable(QString::number(84 * advance)));
      if (screenSizeFits)
        QVERIFY2(qAbs(advance - screenAdvance) < 0.02 * screenAdvance, qPrintable(QString::number(advance)));
      else
        QVERIFY2(84 * advance >= 0.97 * printable, qPrintable(QString::number(84 * advance)));
      // Counted so that the test cannot pass by recognising no table row at all; the total must be
      // the 260 lines of the table.
      ++measured;
    }
    i = j;
  }
  QCOMPARE(measured, 260);
  // Of the papers in the table, just the landscape one is wide enough for the screen's size, so
  // the rows together go through both branches above.
  QCOMPARE(screenSizeFits, landscape);
}

void FileTest::printerLaysOutPages() {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
  const QString pdf = data_->FilePath("pages.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QFont font("Courier New");
  font.setPixelSize(17);
  // The form feed must start a new page and not be printed, and the tab must keep "a" and "b"
  // apart as two words.
  QStringList lines{"page one", "\fpage two", "a\tb"};
  for (int i = 0; i < 120; ++i) lines << QString("line %1").arg(i);
  // The 400 letters have no blank between them, so the line can be broken only inside the word.
  lines << QString(400, 'w');
  QVERIFY(platform::PrintTextLines(printer, font, lines));
  bool ok = false;
  const QList<QStringList> printed = PdfLines(pdf, &ok);
  QVERIFY(ok);
  // PdfLines does not show page breaks, so these checks cover the text and its order. That pages
  // were really started is left to the page count below.
  QCOMPARE(printed[0], QStringList{"page"} << "one");
  QCOMPARE(printed[1], QStringList{"page"} << "two");
  QCOMPARE(printed[2], QStringList{"a"} << "b");
  // 120 lines do not fit on the second page; the long line wraps.
  QVERIFY(PdfPages(pdf) >= 3);
  int wLines = 0;
  int wChars = 0;
  for (const QStringList& words : printed)
    if (words.size() == 1 && words[0].count('w') == words[0].size() && words[0].startsWith("ww")) {
      ++wLines;
      wChars += words[0].size();
    }
  // At least two rows show that the line was broken, and the sum of 400 shows that no letter was
  // lost or printed twice at a break.
  QVERIFY(wLines >= 2);
  QCOMPARE(wChars, 400);
  // An empty text is one job with nothing on it.
  QVERIFY(platform::PrintTextLines(printer, font, {}));
  // The same file name is used again, so finding no words also proves that the earlier pages were
  // replaced. `ok` shows that the file is still a readable PDF.
  const QList<QStringList> empty = PdfLines(pdf, &ok);
  QVERIFY(ok);
  QVERIFY(empty.isEmpty());
}

// Makes the QApplication that the windows need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(FileTest)
#include "file_test.moc"
