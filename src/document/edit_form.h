// The ephemeris document window: the text area Memo1 with the ephemeris text,
// the parameter menus whose check marks hold the window's choices, and the
// status panels whose captions hold its dates, step and site.
#pragma once

#include <QList>
#include <QMdiSubWindow>
#include <QString>
#include <QStringList>

#include "core/datetime/dates.h"
#include "document/go_input.h"
#include "platform/mdi.h"
#include "platform/memo.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;

namespace orvane {

class GoCommand;
class TChartForm;
class TPlanForm;

class TEditForm : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit TEditForm(QWidget* parent = nullptr);
  ~TEditForm() override;

  // The window's menus for the frame's menu bar, with their group indexes:
  // File (0); Edit, Character, Go, Satellite, Parameters, Location (1).
  QList<platform::MenuBarItem> MainMenu1() const { return mainMenu1_; }

  // --- Parameters (check marks and status labels) ---
  // Seeds the window's parameters from the run state.
  void ShowRunState();
  // A date label: prefix + date + " at " + time + " UT" or " TT" as the
  // Universal Time item is checked.
  QString BuildDateLabel(const char* prefix, const TDateRec& date, const TTimeRec& time) const;
  // The step label "Tab interval  : " + days in 3 columns + " days and " + time.
  QString BuildStepLabel(int16_t days, const TTimeRec& time) const;
  // The labels of one date from the run state: LabelDeb from StartDate and
  // StartTime, LabelFin and Labelpas empty.
  void ShowOneDateLabels();
  // The labels of an interval from the run state: start, end and step.
  void ShowIntervalLabels();
  // Checks One date or Interval and unchecks the other.
  void CheckDateMode(bool interval);
  // Sets the four site labels.
  void ShowSite(const QString& siteName, const QString& longitude, const QString& rhoSinPhi,
                const QString& rhoCosPhi);
  // The checked satellite, 1 (J6) to 8 (J13); 0 when none is checked.
  int CheckedSatellite() const;
  // Checks satellite n (1..8), unchecks the others, sets the Affsat caption.
  void CheckSatellite(int n);
  // The window's parameters as Go reads them: its check marks and the
  // captions of its site and parameter labels.
  WindowParameters Parameters() const;

  // --- Text ---
  // Appends one line at the end of the text, as a new last line.
  void AppendLine(const QString& line);
  // The lines of the text (a line end at the very end starts no new line).
  QStringList Lines() const;
  // Loads a file into the window. Throws platform::FileError.
  void Open(const QString& path);
  // The close query: true when the window may close (saved, or the user
  // chose not to save). Asks at most once per close.
  bool FormCloseQuery();
  // The close query was answered already (by the frame closing): the next
  // close does not ask again.
  void AllowClose() { closeAllowed_ = true; }
  // Path of the file the window was loaded from or saved to.
  QString FilePath;

  // --- Components ---
  platform::Memo* Memo1 = nullptr;
  // The window's Go: its parameters into a table appended to Memo1; its
  // status panel under the status area.
  GoCommand* Go = nullptr;
  // The box that holds Panel1 under the text and scrolls it in a small window.
  QScrollArea* StatusArea = nullptr;
  QFrame* Panel1 = nullptr;
  QFrame* Affsat = nullptr;
  QLabel* AffsatCaption = nullptr;
  QFrame* Panel2 = nullptr;
  QLabel* LabelDeb = nullptr;
  QLabel* LabelFin = nullptr;
  QLabel* Labelpas = nullptr;
  QFrame* paneltopo = nullptr;
  QLabel* name = nullptr;
  QLabel* longt = nullptr;
  QLabel* sinro = nullptr;
  QLabel* cosro = nullptr;

  QMenu* File1 = nullptr;
  QAction *New1 = nullptr, *Open1 = nullptr, *OpenObservations1 = nullptr, *Close1 = nullptr, *Save1 = nullptr,
          *SaveAs1 = nullptr, *Print1 = nullptr, *PrintSetup1 = nullptr, *DataFolder1 = nullptr, *Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr, *Delete1 = nullptr, *SelectAll1 = nullptr;
  QMenu* Character1 = nullptr;
  QAction *Left1 = nullptr, *Right1 = nullptr, *Center1 = nullptr, *WordWrap1 = nullptr, *Font1 = nullptr;
  QAction* Go1 = nullptr;
  QAction* Chart1 = nullptr;  // "Chart", beside Go
  QAction* Plan1 = nullptr;   // "Pla&n" (Alt+N, the letter the bar leaves free), beside Chart
  QMenu* Satellite1 = nullptr;
  QAction* SatelliteItems[9] = {};  // 1..8: J61 ... J131
  QMenu* N4 = nullptr;              // Parameters
  QMenu* Time1 = nullptr;
  QAction *UniversalTime1 = nullptr, *TerrestrialDynamicalTime1 = nullptr;
  QMenu* AstrometricPositions1 = nullptr;
  QAction *Geocentric1 = nullptr, *Topocentric1 = nullptr;
  QMenu* Date1 = nullptr;
  QAction *N1Onedate1 = nullptr, *Interval1 = nullptr;
  QMenu* Location1 = nullptr;
  QAction* DataBase1 = nullptr;
  QMenu* MemoPopUp = nullptr;
  QAction *Cut2 = nullptr, *Copy2 = nullptr, *Paste2 = nullptr;

 public slots:
  // File
  void New1Click();
  void Open1Click();
  void Close1Click();
  // Saves to FilePath, or through Save As; true when the text was written.
  bool Save1Click();
  bool SaveAs1Click();
  void Print1Click();
  void PrintSetup1Click();
  void Exit1Click();
  // Edit
  void SetEditItems();
  void SetPopUpItems();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void Delete();
  void SelectAll();
  // Character
  void AlignClick();
  void SetWordWrap();
  void SetFont();
  // Go
  void calculclick();
  // Chart: opens a chart window of the window's parameters.
  void ChartClick();
  void PlanClick();
  // Satellite
  void J61Click();
  void J71Click();
  void J81Click();
  void J91Click();
  void J101Click();
  void J111Click();
  void J121Click();
  void J131Click();
  // Parameters
  void UniversalTime1Click();
  void TerrestrialDynamicalTime1Click();
  void Geocentric1Click();
  void Topocentric1Click();
  void N1Onedate1Click();  // date commands
  void Interval1Click();
  // Location
  void ouvrebase();

 signals:
  // The File menu's New, Open and Exit, and a chart window made by Chart,
  // for the frame, which connects them when it creates the window.
  void NewRequested();
  void OpenRequested();
  void OpenObservationsRequested();
  void DataFolderRequested();
  void ExitRequested();
  void ChartOpened(TChartForm* chart);
  void PlanOpened(TPlanForm* plan);
  // The window's satellite, dates, time scale, site or kind of position
  // changed: once after a command, however many of them it changed.
  void ParametersChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildFileMenu();
  void BuildEditMenus();
  void BuildCharacterMenu();
  void BuildSatelliteMenu();
  void BuildParametersMenu();
  void BuildPanels();
  void FitStatusArea();
  void UpdateEditCommands();
  void ApplyTextMargins();
  // The name the previous version of `path` takes when the window saves
  // over it: the path with its extension replaced by .BAK; empty when that
  // is the path itself (a .BAK file is saved in place, without backup).
  QString MakeBackup(const QString& path);
  bool CheckReadOnly(const QString& path);
  void SetCaptionFromPath();
  // Raises ParametersChanged once the command under way is over.
  void NoteParametersChanged();

  QList<platform::MenuBarItem> mainMenu1_;
  bool parametersNoted_ = false;
  bool closeAllowed_ = false;  // the close query has been answered for this close
};

// The lines of text a document window keeps in sight however low it is.
inline constexpr int MinimumTextLines = 3;

// The Affsat caption of satellite n (1..8): "Sat. J VI" ...
QString SatelliteCaption(int n);

}  // namespace orvane
