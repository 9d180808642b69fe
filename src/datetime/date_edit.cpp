#include "datetime/date_edit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "datetime/cal_form.h"
#include "platform/message_box.h"

namespace orvane {

using platform::ReadDate;
using platform::TDateTime;

QPoint PopupTopLeft(TPlacement placement, const QSize& popup, const QSize& edit, const QPoint& editOrigin,
                    const QPoint& offsets, bool ctl3d, const QRect& screen) {
  const int w = popup.width(), h = popup.height(), W = edit.width(), H = edit.height();
  QPoint offset;
  switch (placement) {
    case cpAbove: offset = QPoint(0, -h); break;
    case cpBelow: offset = QPoint(0, H); break;
    case cpLeft: offset = QPoint(-w, 0); break;
    case cpRight: offset = QPoint(W, 0); break;
    case cpOnTop: offset = QPoint(-((w - W) / 2), -((h - H) / 2)); break;  // centred on the edit
    case cpOffsets: offset = offsets; break;
    case cpAuto: offset = QPoint(0, H); break;
  }
  QPoint p = editOrigin + offset;
  if (ctl3d && placement != cpOffsets) p -= QPoint(1, 1);
  // Held inside the screen.
  if (p.x() < screen.left()) p.setX(screen.left());
  if (p.y() < screen.top()) p.setY(screen.top());
  if (p.x() + w > screen.left() + screen.width()) p.setX(screen.left() + screen.width() - w);
  if (p.y() + h > screen.top() + screen.height()) p.setY(screen.top() + screen.height() - h);
  return p;
}

TDateEdit::TDateEdit(QWidget* parent) : platform::TMaskEdit(parent) {
  OffsetX = 0;
  OffsetY = 0;
  Placement = cpOnTop;
  DateFormat = QStringLiteral("dd/mm/yyyy");
  platform::ShortDateFormat() = DateFormat;
  ValidateInput = true;
  RequiredField = false;
  IntervalInput = false;
  SetSupDatetext(QStringLiteral("01/01/2100"));
  SetInfDatetext(QStringLiteral("01/01/1900"));
}

void TDateEdit::SetSupDatetext(const QString& text) {
  supDatetext_ = text;
  supDate_ = 0;
  ReadDate(text, supDate_);
}

void TDateEdit::SetInfDatetext(const QString& text) {
  infDatetext_ = text;
  infDate_ = 0;
  ReadDate(text, infDate_);
}

bool TDateEdit::CheckDate() {
  TDateTime value = 0;
  if (!ReadDate(Text(), value)) {
    dateValue_ = 0;
    errorCode_ = 3;
    return false;
  }
  errorCode_ = 0;
  dateValue_ = value;
  bool ok = true;
  if (IntervalInput) {
    if (dateValue_ < infDate_) {
      dateValue_ = 0;
      ok = false;
      errorCode_ = 1;
    }
    if (dateValue_ > supDate_) {
      dateValue_ = 0;
      ok = false;
      errorCode_ = 2;
    }
  }
  return ok;
}

bool TDateEdit::ValidateDate() {
  if (Text().isEmpty() && !RequiredField) return true;
  // Without the check the text is left as typed: there is no date read
  // from it to write back.
  if (!ValidateInput) return true;
  if (!CheckDate()) {
    QString message;
    switch (errorCode_) {
      case 1: message = QStringLiteral("Error : the date must be after ") + infDatetext_; break;
      case 2: message = QStringLiteral("Error : the date must be before ") + supDatetext_; break;
      default: message = QStringLiteral("Error : Invalid date"); break;
    }
    platform::ErrorBox(this, message);
    SetFocus();
    return false;
  }
  SetText(platform::FormatDate(DateFormat, dateValue_));
  return true;
}

bool TDateEdit::ExitCheck() {
  if (!ValidateDate()) return false;
  return ValidateEdit();
}

// Escape on a changed date field stays with the field, which drops it.
bool TDateEdit::WantsEscape() const { return Modified(); }

void TDateEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_F1) {
    platform::TMaskEdit::keyPressEvent(event);
    return;
  }
  if (key == Qt::Key_Escape) {
    if (WantsEscape()) event->accept();
    else event->ignore();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // The dialog's default button takes Enter before the field sees it.
    for (QPushButton* button : window()->findChildren<QPushButton*>()) {
      if (button->isDefault() && button->isVisible() && button->isEnabled()) {
        event->ignore();
        return;
      }
    }
    if (ValidateDate() && AutoSelect) SelectAll();
    event->accept();
    return;
  }
  const QString text = event->text();
  if (text == QLatin1String("+") || text == QLatin1String("-")) {
    TDateTime value = 0;
    if (ReadDate(Text(), value)) {
      dateValue_ = value;
      SetText(platform::FormatDate(DateFormat, dateValue_ + (text == QLatin1String("+") ? 1 : -1)));
      if (AutoSelect) SelectAll();
    }
    event->accept();
    return;
  }
  if (key == Qt::Key_Backspace) {
    platform::TMaskEdit::keyPressEvent(event);
    return;
  }
  // Only digits and "/" reach the masked edit; keys without a character
  // (caret movement, Delete) keep their editing meaning.
  if (!text.isEmpty()) {
    const QChar c = text.at(0);
    const bool digit = c.unicode() >= '0' && c.unicode() <= '9';
    if (text.size() != 1 || !(digit || c == QLatin1Char('/'))) {
      event->accept();
      return;
    }
  }
  platform::TMaskEdit::keyPressEvent(event);
}

void TDateEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  platform::TMaskEdit::mouseDoubleClickEvent(event);
  OpenCalendar();
}

void TDateEdit::OpenCalendar() {
  TDateTime start = 0;
  CalendarStartDate = ReadDate(Text(), start) ? start : 0;
  auto* form = new TCalForm();
  CalForm = form;
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
  form->move(PopupTopLeft(Placement, form->size(), size(), mapToGlobal(QPoint(0, 0)), QPoint(OffsetX, OffsetY),
                          Ctl3D, area));
  if (form->exec() == QDialog::Accepted) SetText(platform::FormatDate(DateFormat, CalendarChosenDate));
  // Released once this event is over.
  form->deleteLater();
  if (CalForm == form) CalForm = nullptr;
  SelectAll();
}

}  // namespace orvane
