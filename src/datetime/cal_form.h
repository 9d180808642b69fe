// The popup month calendar of the date field, and the two dates it shares
// with the field: the date the next popup opens on and the date last chosen.
#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

#include "platform/date_values.h"

class QCalendarWidget;
class QFrame;
class QLabel;
class QToolButton;

namespace orvane {

class TCalForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCalForm(QWidget* parent = nullptr);

  QFrame* BorderEdge = nullptr;
  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;     // previous year
  QToolButton* PrevMonthBtn = nullptr;
  QLabel* MonthYear = nullptr;
  QToolButton* NextMonthBtn = nullptr;
  QToolButton* SpeedButtonadd1 = nullptr;  // next year
  QCalendarWidget* CalGrid = nullptr;

  // The grid's date.
  QDate GridDate() const;
  void SetGridDate(const QDate& date);

  void ShowMonth();
  void FormCreate();
  void PrevMonthBtnClick();
  void NextMonthBtnClick();
  void AnMoins();
  void Anplus();
  void CalGridDblClick();
  void MonthYearDblClick();
  // Returns true when the key was one of the popup's own.
  bool FormKeyUp(QKeyEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  static bool IsFormKey(const QKeyEvent* event);
  void FitToFont();
};

// The captions the month and year caption can take (each month of a year).
QStringList CalendarCaptionTexts();
// The width a column of the grid needs for the longest day name of its
// heading and the day numbers.
int CalendarColumnWidth(const QCalendarWidget* grid);

// The current popup form; a fresh one for every double click on a date field.
extern TCalForm* CalForm;
// The date the next popup opens on (0: today) and the date chosen in the last one.
extern platform::TDateTime CalendarStartDate;
extern platform::TDateTime CalendarChosenDate;

}  // namespace orvane
