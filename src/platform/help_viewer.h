// The program's own help viewer: a window that shows the user guide, an
// HTML file, at a topic identifier or at a help context number.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/help.h"

class QTextBrowser;

namespace orvane::platform {

// Where a help file named by a bare name is found, as every data file: the
// current directory, then $ORVANE_DATA, then the installed data directory.
// Empty when it is in none; `searched` then lists them.
QString FindHelpFile(const QString& name, QString* searched = nullptr);

// The anchor of the guide that a help context number stands for.
QString HelpContextAnchor(int context);

class HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  // Shows the file at the request's topic or context. Returns false, after
  // telling the user, when the file or the topic cannot be found.
  bool Show(const HelpRequest& request);

  QTextBrowser* Browser() const { return browser_; }
  // The file shown, and the anchor it was last opened at.
  QString CurrentFile() const { return file_; }
  QString CurrentAnchor() const { return anchor_; }

 private:
  bool GoToAnchor(const QString& anchor);

  QTextBrowser* browser_;
  QString file_;
  QString anchor_;
};

// Installs a viewer (created on the first request) as the help handler.
void InstallHelpViewer();
// The viewer installed by InstallHelpViewer, once it was created.
HelpViewer* InstalledHelpViewer();

}  // namespace orvane::platform
