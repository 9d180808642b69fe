// The program's own help viewer: a window that shows the user guide, an
// HTML file, at a topic identifier or at a help context number, with Back,
// Forward and Contents as a help viewer has them. One window serves every
// request; it stays usable while a dialog of the program is open, as the
// old platform's help program, which ran on its own, was.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/help.h"

class QAction;
class QTextBrowser;
class QToolBar;
class QUrl;

namespace orvane::platform {

// Where a help file named by a bare name is found, as every data file: the
// current directory, then $ORVANE_DATA, then the installed data directory.
// Empty when it is in none; `searched` then lists them.
QString FindHelpFile(const QString& name, QString* searched = nullptr);

// The anchor of the guide that a help context number stands for.
QString HelpContextAnchor(int context);

// The topic identifier of the guide's contents.
inline const char* const HelpContentsTopic = "Contenu";

class HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  // Shows the file at the request's topic or context. Returns false, after
  // telling the user, when the file or the topic cannot be found.
  bool Show(const HelpRequest& request);

  QTextBrowser* Browser() const { return browser_; }
  QToolBar* ToolBar() const { return toolBar_; }
  // Back (Alt+Left), Forward (Alt+Right) and Contents.
  QAction* BackAction() const { return back_; }
  QAction* ForwardAction() const { return forward_; }
  QAction* ContentsAction() const { return contents_; }
  // The file shown, and the anchor it shows.
  QString CurrentFile() const { return file_; }
  QString CurrentAnchor() const { return anchor_; }
  // The topics visited, oldest first.
  QStringList History() const { return history_; }

 public slots:
  void Back();
  void Forward();
  void Contents();

 private:
  bool GoToAnchor(const QString& anchor);
  // Shows a topic of the file shown; a new step of the history.
  bool Navigate(const QString& anchor);
  void LinkClicked(const QUrl& url);
  void UpdateActions();

  QToolBar* toolBar_;
  QTextBrowser* browser_;
  QAction* back_;
  QAction* forward_;
  QAction* contents_;
  QString file_;
  QString anchor_;
  QStringList history_;
  int position_ = -1;
};

// Installs a viewer (created on the first request) as the help handler.
void InstallHelpViewer();
// The viewer installed by InstallHelpViewer, once it was created.
HelpViewer* InstalledHelpViewer();

// Makes every modal window of the program modal for the windows it belongs
// to (its parent, or the window active when it opened, and theirs in turn)
// rather than for the whole application, so that the help viewer, which
// belongs to none, answers while a dialog waits. Installed once, on the
// application; returns at once when it is already.
void InstallModalityPolicy();

}  // namespace orvane::platform
