// The frame window: the multiple-document main window that creates the
// document windows and carries the File, Window, About and Help menus.
#pragma once

#include <QList>
#include <QMainWindow>

#include "platform/mdi.h"

class QAction;
class QMdiArea;
class QMenu;

namespace orvane {

class TChartForm;
class TObservationsForm;
class TPlanForm;
class TEditForm;

class TFrameForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFrameForm(QWidget* parent = nullptr);
  ~TFrameForm() override;

  QMdiArea* MdiClient() const { return mdiArea_; }
  // The document windows, in the order they were created.
  QList<TEditForm*> EditForms() const;
  // The document window whose menus the bar shows, or null.
  TEditForm* ActiveEditForm() const;
  // Rebuilds the menu bar for the active document window.
  void MergeMenus();

  QMenu* File1 = nullptr;
  QAction *New1 = nullptr, *Open1 = nullptr, *OpenObservations1 = nullptr, *DataFolder1 = nullptr, *Exit1 = nullptr;
  QMenu* Window1 = nullptr;
  QAction *Tile1 = nullptr, *Cascade1 = nullptr, *ArrangeIcons1 = nullptr;
  QAction* About1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Index1 = nullptr;

 public slots:
  // Opens an empty document window; returns it.
  TEditForm* NewChild();
  // Asks for a file and opens it in a new document window; returns the
  // window, or null when nothing was opened.
  TEditForm* OpenChild();
  // Opens the file at the path in a new document window (the dialog's part
  // of OpenChild done); null when the file cannot be read.
  TEditForm* OpenChildFile(const QString& path);
  void Exit1Click();
  // Takes a chart window made by a document window among the frame's
  // windows, active. While it is active the bar shows the chart's File menu
  // and its document window's other menus, which act on that window.
  void AddChart(TChartForm* chart);
  void AddPlan(TPlanForm* plan);
  // Asks for a file of observations (MPC 80-column or catalogue lines) and
  // opens it in an Observations window over the program's data folder;
  // returns the window, or null when nothing was chosen.
  TObservationsForm* OpenObservations();
  TObservationsForm* OpenObservationsFile(const QString& path);
  // Asks for the folder the windows read their position files from, and
  // uses it (ChooseDataFolder).
  void DataFolder1Click();
  // Makes `directory` the data folder of the windows, remembered for the
  // next start: refused, with a message saying why, when its position files
  // are not all there and readable, or while a Go runs. True when used. An
  // empty `directory`: the data search path again, nothing remembered.
  bool ChooseDataFolder(const QString& directory);
  void Tile1Click();
  void Cascade1Click();
  void ArrangeIcons1Click();
  void About1Click();
  void help();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TEditForm* CreateChild();
  void FillWindowMenu();

  QMdiArea* mdiArea_;
  QList<platform::MenuBarItem> frameMenu_;
};

// The frame, created first at start-up; the main window.
extern TFrameForm* FrameForm;

// The three lines that begin the text of every new document window.
extern const char* const BannerLines[3];

}  // namespace orvane
