#include "datetime/cal_form.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QLayout>
#include <QLocale>
#include <QStyle>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTextCharFormat>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/fonts.h"
#include "platform/form_fit.h"

namespace orvane {

TCalForm* CalForm = nullptr;
platform::TDateTime CalendarStartDate = 0;
platform::TDateTime CalendarChosenDate = 0;

namespace {

QToolButton* NavigationButton(QWidget* parent, const QRect& geometry, Qt::ArrowType arrow, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setGeometry(geometry);
  button->setArrowType(arrow);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
  return button;
}

QFont SansSerif13() { return platform::FormFont(QStringLiteral("MS Sans Serif"), 13); }

}  // namespace

TCalForm::TCalForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("CalForm"));
  setFixedSize(238, 279);

  BorderEdge = new QFrame(this);
  BorderEdge->setObjectName(QStringLiteral("BorderEdge"));
  BorderEdge->setGeometry(0, 0, 206, 155);
  BorderEdge->setFrameShape(QFrame::Box);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(1, 0, 237, 276);
  Panel1->setAutoFillBackground(true);
  Panel1->setBackgroundRole(QPalette::Dark);  // the button-shadow colour
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);

  Panel2 = new QFrame(Panel1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setGeometry(5, 5, 230, 39);
  Panel2->setFrameShape(QFrame::Box);
  Panel2->setFrameShadow(QFrame::Sunken);
  Panel2->setAutoFillBackground(true);
  Panel2->setBackgroundRole(QPalette::Button);

  SpeedButton1 = NavigationButton(Panel2, QRect(5, 4, 29, 26), Qt::LeftArrow, QStringLiteral("previous year"));
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("<<"));
  SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  PrevMonthBtn = NavigationButton(Panel2, QRect(35, 8, 19, 18), Qt::LeftArrow, QStringLiteral("previous month"));
  PrevMonthBtn->setObjectName(QStringLiteral("PrevMonthBtn"));

  MonthYear = new QLabel(QStringLiteral("Month Year"), Panel2);
  MonthYear->setObjectName(QStringLiteral("MonthYear"));
  MonthYear->setGeometry(60, 5, 109, 29);
  MonthYear->setAlignment(Qt::AlignCenter);
  MonthYear->setFrameShape(QFrame::Panel);
  MonthYear->setFrameShadow(QFrame::Sunken);
  MonthYear->setFont(SansSerif13());
  {
    QPalette palette = MonthYear->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    MonthYear->setPalette(palette);
  }

  NextMonthBtn = NavigationButton(Panel2, QRect(174, 8, 19, 18), Qt::RightArrow, QStringLiteral("next month"));
  NextMonthBtn->setObjectName(QStringLiteral("NextMonthBtn"));
  SpeedButtonadd1 = NavigationButton(Panel2, QRect(193, 4, 28, 26), Qt::RightArrow, QStringLiteral("next year"));
  SpeedButtonadd1->setObjectName(QStringLiteral("SpeedButtonadd1"));
  SpeedButtonadd1->setText(QStringLiteral(">>"));
  SpeedButtonadd1->setToolButtonStyle(Qt::ToolButtonTextOnly);

  CalGrid = new QCalendarWidget(Panel1);
  CalGrid->setObjectName(QStringLiteral("CalGrid"));
  CalGrid->setGeometry(6, 46, 235, 227);
  CalGrid->setFirstDayOfWeek(Qt::Sunday);
  CalGrid->setNavigationBarVisible(false);
  CalGrid->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  CalGrid->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  CalGrid->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
  CalGrid->setFont(SansSerif13());
  {
    // The month grid draws every day of the month alike, week-ends
    // included, in black on aqua; the days of the months before and after
    // it in grey.
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    CalGrid->setWeekdayTextFormat(Qt::Saturday, plain);
    CalGrid->setWeekdayTextFormat(Qt::Sunday, plain);
    QPalette palette = CalGrid->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, QPalette::Base, QColor(0, 255, 255));
      palette.setColor(group, QPalette::AlternateBase, QColor(0, 255, 255));
      palette.setColor(group, QPalette::Text, group == QPalette::Disabled ? QColor(128, 128, 128) : QColor(Qt::black));
    }
    CalGrid->setPalette(palette);
  }

  FitToFont();

  connect(SpeedButton1, &QToolButton::clicked, this, &TCalForm::AnMoins);
  connect(PrevMonthBtn, &QToolButton::clicked, this, &TCalForm::PrevMonthBtnClick);
  connect(NextMonthBtn, &QToolButton::clicked, this, &TCalForm::NextMonthBtnClick);
  connect(SpeedButtonadd1, &QToolButton::clicked, this, &TCalForm::Anplus);
  // The caption follows the grid when the user moves in it with the keys or
  // clicks a day of the next or previous month.
  connect(CalGrid, &QCalendarWidget::selectionChanged, this, &TCalForm::ShowMonth);

  // The form sees the keys before its controls, and the grid's and the
  // caption's double clicks.
  MonthYear->installEventFilter(this);
  for (QWidget* child : CalGrid->findChildren<QWidget*>()) child->installEventFilter(this);
  CalGrid->installEventFilter(this);

  FormCreate();
}

QStringList CalendarCaptionTexts() {
  QStringList texts;
  for (int month = 1; month <= 12; ++month)
    texts << platform::FormatDate(QStringLiteral("mmmm yyyy"), platform::DateToValue(QDate(2000, month, 1)));
  return texts;
}

int CalendarColumnWidth(const QCalendarWidget* grid) {
  // The grid lays a cell's text out inside the focus frame's margin and one
  // pixel more on each side, and shortens a text wider than that.
  const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
  const QFontMetricsF metrics(grid->headerTextFormat().font().resolve(grid->font()));
  double widest = QFontMetricsF(grid->font()).horizontalAdvance(QStringLiteral("00"));
  for (int day = 1; day <= 7; ++day)
    widest = std::max(widest, metrics.horizontalAdvance(grid->locale().dayName(day, QLocale::ShortFormat)));
  return static_cast<int>(std::ceil(widest)) + 2 * margin;
}

void TCalForm::FitToFont() {
  // The places are those of the old platform's fonts: the caption holds the
  // longest month name, the grid seven columns of the longest day name; the
  // form grows when they need more room.
  QAbstractItemView* view = CalGrid->findChild<QAbstractItemView*>();
  const int frame = view ? 2 * view->frameWidth() : 0;
  platform::FormFit fit(this);
  fit.Hold(MonthYear, CalendarCaptionTexts());
  const int gridWidth = 7 * CalendarColumnWidth(CalGrid) + frame;
  // Within Panel1 the grid shows as far as the panel's edge.
  const int inside = Panel1->width() - CalGrid->x();
  if (gridWidth > inside) fit.Need(CalGrid, gridWidth + CalGrid->width() - inside);
  fit.Apply();
  // The grid's columns lie inside the part of it that the panel shows.
  const int hidden = std::max(0, CalGrid->x() + CalGrid->width() - Panel1->width());
  if (CalGrid->layout()) CalGrid->layout()->setContentsMargins(0, 0, hidden, 0);
}

QDate TCalForm::GridDate() const { return CalGrid->selectedDate(); }

void TCalForm::SetGridDate(const QDate& date) {
  if (!date.isValid()) return;
  CalGrid->setSelectedDate(date);
  CalGrid->setCurrentPage(date.year(), date.month());
}

void TCalForm::ShowMonth() {
  MonthYear->setText(platform::FormatDate(QStringLiteral("mmmm yyyy"), platform::DateToValue(GridDate())));
}

void TCalForm::FormCreate() {
  SetGridDate(platform::ValueToDate(CalendarStartDate > 0 ? CalendarStartDate : platform::Now()));
  ShowMonth();
}

void TCalForm::PrevMonthBtnClick() {
  SetGridDate(GridDate().addMonths(-1));
  ShowMonth();
}

void TCalForm::NextMonthBtnClick() {
  SetGridDate(GridDate().addMonths(1));
  ShowMonth();
}

void TCalForm::AnMoins() {
  SetGridDate(GridDate().addYears(-1));
  ShowMonth();
}

void TCalForm::Anplus() {
  SetGridDate(GridDate().addYears(1));
  ShowMonth();
}

void TCalForm::CalGridDblClick() {
  CalendarChosenDate = platform::DateToValue(GridDate());
  accept();
}

void TCalForm::MonthYearDblClick() {
  SetGridDate(platform::ValueToDate(platform::Now()));
  ShowMonth();
}

bool TCalForm::IsFormKey(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
      return (event->modifiers() & Qt::KeypadModifier) != 0;
    default:
      return false;
  }
}

bool TCalForm::FormKeyUp(QKeyEvent* event) {
  if (!IsFormKey(event)) return false;
  if (event->isAutoRepeat()) return true;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      CalendarChosenDate = platform::DateToValue(GridDate());
      accept();
      break;
    case Qt::Key_Escape:
      reject();
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (modifiers == Qt::ShiftModifier) SetGridDate(GridDate().addMonths(-1));
      else SetGridDate(GridDate().addMonths(1));
      ShowMonth();
      break;
    case Qt::Key_Plus:
      SetGridDate(GridDate().addDays(1));
      ShowMonth();
      break;
    case Qt::Key_Minus:
      SetGridDate(GridDate().addDays(-1));
      ShowMonth();
      break;
    default:
      break;
  }
  return true;
}

bool TCalForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      // The popup's own keys act when released; their presses go no further
      // (the grid would take Enter, the dialog Escape, the focus chain Tab).
      return IsFormKey(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      return FormKeyUp(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonDblClick:
      if (watched == MonthYear) {
        MonthYearDblClick();
        return true;
      }
      if (auto* view = CalGrid->findChild<QAbstractItemView*>(); view && watched == view->viewport()) {
        CalGridDblClick();
        return true;
      }
      return false;
    default:
      return QDialog::eventFilter(watched, event);
  }
}

void TCalForm::keyPressEvent(QKeyEvent* event) {
  if (IsFormKey(event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace orvane

namespace orvane {

void TCalForm::keyReleaseEvent(QKeyEvent* event) {
  if (!FormKeyUp(event)) QDialog::keyReleaseEvent(event);
}

}  // namespace orvane
