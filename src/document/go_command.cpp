// The Go command: the window's parameters into the core's ephemeris run, its
// lines appended to the text.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <new>

#include "document/edit_form.h"
#include "core/state/go_run.h"
#include "core/table/ephemeris_table.h"
#include "core/ephemeris/errors.h"
#include "platform/message_box.h"

namespace orvane {

namespace {

std::string Latin1(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Appends each line of the run to the window's text as it comes, so that the
// lines written before an error stay in the text. The whole run is one edit
// of the text: laid out once, undone at once.
class MemoSink : public EphemerisSink {
 public:
  explicit MemoSink(TEditForm& form) : cursor_(form.Memo1->document()) { cursor_.beginEditBlock(); }
  ~MemoSink() override { cursor_.endEditBlock(); }
  void AppendLine(const std::string& line) override {
    TEditForm::AppendLine(cursor_, QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  }

 private:
  QTextCursor cursor_;
};

// The wait cursor while a run blocks the program.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void TEditForm::calculclick() {
  GoParameters p;
  p.Satellite = CheckedSatellite();
  p.UniversalTime = UniversalTime1->isChecked();
  p.Topocentric = Topocentric1->isChecked();
  p.SiteName = Latin1(name->text());
  p.SiteLongitude = Latin1(longt->text());
  p.SiteRhoSinPhi = Latin1(sinro->text());
  p.SiteRhoCosPhi = Latin1(cosro->text());
  p.LabelDeb = Latin1(LabelDeb->text());
  p.LabelFin = Latin1(LabelFin->text());
  p.Labelpas = Latin1(Labelpas->text());

  QString failure;
  {
    WaitCursor wait;
    try {
      MemoSink sink(*this);
      RunEphemeris(p, sink);
    } catch (const ValidityError& e) {
      // The position files do not reach the instant: this run ends here,
      // the program and its texts go on.
      failure = QString::fromUtf8(e.what());
    } catch (const Error& e) {
      failure = QString::fromLatin1(e.what());
    } catch (const std::bad_alloc&) {
      failure = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
      failure = QString::fromLocal8Bit(e.what());
    }
  }
  Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
  if (!failure.isEmpty()) platform::CommandErrorReport(this, failure);
}

void TEditForm::WaitForGo() {}

}  // namespace orvane
