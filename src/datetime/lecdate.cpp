#include "datetime/lecdate.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/run_state.h"
#include "datetime/date_edit.h"
#include "datetime/date_fields.h"
#include "platform/help.h"
#include "platform/mask_edit.h"
#include "platform/message_box.h"

namespace orvane {

TLecdate* Lecdate = nullptr;

TLecdate::TLecdate(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Lecdate"));
  setWindowTitle(QStringLiteral("Date"));
  setFixedSize(390, 226);
  setFont(DialogFont());

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setGeometry(11, 10, 369, 143);
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);

  auto label = [this](const char* name, const char* caption, int x, int y) {
    auto* l = new QLabel(QString::fromLatin1(caption), this);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->adjustSize();
    return l;
  };
  Label1 = label("Label1", "Date :", 32, 35);
  DateEdit1 = new TDateEdit(this);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  DateEdit1->setGeometry(88, 32, 81, 25);
  SetUpDateField(DateEdit1, QStringLiteral("Enter the date"));
  Label3 = label("Label3", "Julian date", 186, 37);
  juliend1 = label("juliend1", "", 275, 37);
  Label2 = label("Label2", "Time :", 29, 84);
  Instant = new platform::TMaskEdit(this);
  Instant->setObjectName(QStringLiteral("Instant"));
  Instant->setGeometry(88, 80, 81, 24);
  SetUpTimeField(Instant, QStringLiteral("Enter the time"));

  OKBtn = new QPushButton(QStringLiteral("Select"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(79, 174, 95, 33);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(182, 174, 95, 33);
  HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  HelpBtn->setGeometry(286, 174, 94, 33);

  // Tab order: Instant, OKBtn, CancelBtn, HelpBtn, DateEdit1.
  setTabOrder(Instant, OKBtn);
  setTabOrder(OKBtn, CancelBtn);
  setTabOrder(CancelBtn, HelpBtn);
  setTabOrder(HelpBtn, DateEdit1);

  connect(DateEdit1, &platform::TMaskEdit::exited, this, &TLecdate::DateEdit1Exit);
  connect(Instant, &platform::TMaskEdit::changed, this, &TLecdate::InstantChange);
  connect(Instant, &platform::TMaskEdit::exited, this, &TLecdate::InstantExit);
  connect(OKBtn, &QPushButton::clicked, this, &TLecdate::OK);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, &TLecdate::help);
}

void TLecdate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  OKBtn->setFocus(Qt::OtherFocusReason);
}

void TLecdate::DateEdit1Exit() { DateFieldExit(DateEdit1, juliend1, StartDate, StartDateValid); }

void TLecdate::InstantChange() { TimeFieldChange(Instant, StartTime, StartTimeValid); }

void TLecdate::InstantExit() { TimeFieldExit(Instant, StartTime, StartTimeValid); }

void TLecdate::OK() {
  uint8_t code = 0;
  StartTimeValid = TextToTime(FieldText(Instant), StartTime, code);
  StartDateValid = TextToDate(FieldText(DateEdit1), StartDate, code);
  if (!StartDateValid) {
    RefuseField(DateEdit1, QStringLiteral("Error : Invalid starting date "), 1);
  } else if (!StartTimeValid) {
    RefuseField(Instant, QStringLiteral("Error : Invalid starting time "), 1);
  } else {
    RunState.StartDate = StartDate;
    RunState.StartTime = StartTime;
    accept();
  }
}

void TLecdate::help() {
  platform::ShowHelpContext(QString::fromLatin1(platform::HelpFileName), platform::HelpContextDates);
}

}  // namespace orvane
