#include "platform/help_viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/ephemeris/data_search.h"
#include "core/ephemeris/errors.h"
#include "platform/message_box.h"

namespace orvane::platform {

QString FindHelpFile(const QString& name, QString* searched) {
  try {
    return QDir::cleanPath(QString::fromLocal8Bit(FindDataFile(name.toLocal8Bit().toStdString())));
  } catch (const IoError& e) {
    if (searched) {
      QStringList directories;
      for (const std::string& d : e.searched()) directories << QString::fromLocal8Bit(d);
      *searched = directories.join(QStringLiteral(", "));
    }
    return {};
  }
}

QString HelpContextAnchor(int context) { return QStringLiteral("context-%1").arg(context); }

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpViewer"));
  setWindowTitle(QStringLiteral("Orvane Help"));
  // The help window does not keep the program alive once the frame closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  browser_->setOpenLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(640, 520);
}

bool HelpViewer::GoToAnchor(const QString& anchor) {
  QTextDocument* doc = browser_->document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid() && fragment.charFormat().anchorNames().contains(anchor)) {
        QTextCursor cursor(doc);
        cursor.setPosition(fragment.position());
        browser_->setTextCursor(cursor);
        browser_->scrollToAnchor(anchor);
        anchor_ = anchor;
        return true;
      }
    }
  }
  return false;
}

bool HelpViewer::Show(const HelpRequest& request) {
  const QString name = request.file.isEmpty() ? file_ : request.file;
  QString searched;
  const QString path = FindHelpFile(QFileInfo(name).fileName().isEmpty() ? QString::fromLatin1(HelpFileName)
                                                                          : name,
                                    &searched);
  if (path.isEmpty()) {
    ErrorBox(nullptr, QStringLiteral("Cannot find the help file %1. Looked in: %2.").arg(name, searched));
    return false;
  }
  if (path != file_ || browser_->document()->isEmpty()) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      ErrorBox(nullptr, QStringLiteral("Cannot open the help file %1.").arg(name));
      return false;
    }
    browser_->setSearchPaths({QFileInfo(path).absolutePath()});
    browser_->setHtml(QString::fromUtf8(file.readAll()));
    file_ = path;
  }
  const QString anchor = request.topic.isEmpty() ? HelpContextAnchor(request.context) : request.topic;
  show();
  raise();
  activateWindow();
  if (!GoToAnchor(anchor)) {
    ErrorBox(this, QStringLiteral("The help topic %1 does not exist.").arg(anchor));
    return false;
  }
  return true;
}

namespace {
QPointer<HelpViewer>& Installed() {
  static QPointer<HelpViewer> viewer;
  return viewer;
}
}  // namespace

void InstallHelpViewer() {
  SetHelpHandler([](const HelpRequest& request) {
    if (!Installed()) Installed() = new HelpViewer;
    Installed()->Show(request);
  });
}

HelpViewer* InstalledHelpViewer() { return Installed(); }

}  // namespace orvane::platform
