// The site dialog "Data Base Set Location": browses and edits the table of
// observing sites, and Select takes the current record as the chosen site.
// Created once at start-up, when it opens the table; shown modally by the
// document windows' Location > Data Base.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace orvane {

namespace sites {
class RecordNavigator;
class SiteTable;
}  // namespace sites

class TBase1 : public QDialog {
  Q_OBJECT

 public:
  // Builds the form and runs FormCreate, which opens the table.
  explicit TBase1(QWidget* parent = nullptr);
  ~TBase1() override;

  // Opens Table1 on "coorsat.db" where SiteTablePath finds it; when it cannot
  // be opened its message is shown and the dialog goes on without the table.
  void FormCreate();
  // Select: copies the texts shown for the current record (posted or not)
  // into the run state's site texts and closes the dialog with OK.
  void OK();
  // Help: the user guide at the sites' help context.
  void help();

  // The form's components.
  QFrame* Panel1 = nullptr;
  sites::RecordNavigator* DBNavigator = nullptr;
  QPushButton* fermeture = nullptr;
  QFrame* Panel2 = nullptr;
  QScrollArea* ScrollBox = nullptr;
  sites::SiteTable* Table1 = nullptr;  // with its data link to the navigator and edit fields
  QLabel* labelcode = nullptr;
  QLineEdit* EditCode = nullptr;
  QLabel* Labelnom = nullptr;
  QLineEdit* EditNom = nullptr;
  QLabel* Labellongitude = nullptr;
  QLineEdit* EditLongitude = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* textsin = nullptr;
  QLabel* labelphi = nullptr;
  QLineEdit* EditRosinphi = nullptr;
  QLabel* Labelrosin = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* EditRocosphi = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label6 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

// The site dialog of the program, created by the start-up sequence.
extern TBase1* Base1;

// The site table to open: "coorsat.db" in the run state's data directory
// when one is set, otherwise as sites::LocateSiteTable finds it (the current
// directory, $ORVANE_DATA, the user's copy of the installed table). Empty
// when there is none; `error` then says why.
QString SiteTablePath(QString* error = nullptr);

}  // namespace orvane
